#include "app/view/desktop/settings/pane/settings_pane_view.h"

#include "app/view/desktop/settings/pane/settings_pane_controller.h"

namespace tavrio {

SettingsPaneView::SettingsPaneView(SettingsPaneController *controller, QWidget *parent)
    : MvcViewBase(controller, {}, parent)
{
    // The base adopts its controller; this one stays with the settings window.
    controller->setParent(controller->owner());
}

SettingsPaneController *SettingsPaneView::paneController() const
{
    return static_cast<SettingsPaneController *>(controllerBase());
}

void SettingsPaneView::rebuild()
{
    refresh();
    update();
}

} // namespace tavrio
