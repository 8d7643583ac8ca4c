#pragma once

#include "app/view/desktop/search/global_search_options.h"

#include <QWidget>

namespace tavrio {

// The global search dialog: keyword, type tabs, day and tag filters over the
// current space's notes, documents, tasks and task items.
class GlobalSearchView final : public QWidget
{
    Q_OBJECT

public:
    // Opens the dialog over `context`; returns once it is open (it is modal
    // to the window and closes itself).
    static void show(QWidget *context, const GlobalSearchOptions &options = {});
};

} // namespace tavrio
