#pragma once

#include "app/view/desktop/search/global_search_openers.h"

#include <QWidget>

#include <functional>

namespace tavrio {

class GlobalSearchView;
class TagLinkController;

// The global search view within one tag: a picked hit hands on its source
// record (a note, a document content, a task map; nothing for a task item).
class TagLinkDialog final : public QWidget
{
    Q_OBJECT

public:
    using PickCallback = std::function<void(const SearchPickRecord &)>;

    TagLinkDialog(TagLinkController *controller, std::function<void()> onClose, PickCallback onPick,
                  QWidget *parent = nullptr);

    // Opens the dialog over `context` for `tag` and returns; a pick closes it
    // and opens the record's page.
    static void show(QWidget *context, const QString &tag);
    // The widget's own show stays reachable beside the opener.
    using QWidget::show;

    GlobalSearchView *searchView() const { return _view; }

private:
    GlobalSearchView *_view;
};

} // namespace tavrio
