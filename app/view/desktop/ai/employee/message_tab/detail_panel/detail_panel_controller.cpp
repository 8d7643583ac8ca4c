#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_panel_controller.h"

namespace tavrio {

DetailPanelController::DetailPanelController(QObject *parent) : QObject(parent) {}

void DetailPanelController::clearAllControllers()
{
    ++clearCount;
    Q_EMIT changed();
}

} // namespace tavrio
