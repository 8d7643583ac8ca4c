#pragma once

#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QPointer>

namespace tavrio {

class MobileTabFilters;

// The drawer's controller: the notes and documents tabs' filters, whose
// changes (and those of the notes tab's task sub-tab) rebuild the drawer.
class MobileDrawerController final : public ui_kit::MvcController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    MobileDrawerController(MobileTabFilters *notes, MobileTabFilters *docs, QObject *parent = nullptr);

    // The filters the panel of a tab acts on: the notes tab's task sub-tab
    // when it shows; none on the messages and me tabs.
    MobileTabFilters *filtersFor(int tabIndex) const;
    bool showsTasks(int tabIndex) const;

    // Closes are the view's; navigation runs after the next frame: a push on
    // top of the current page, or a replacement of the whole stack.
    void navigate(QObject *context, const QString &route, bool replace);

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

private:
    MobileTabFilters *_notes;
    MobileTabFilters *_docs;
};

} // namespace tavrio
