#pragma once

#include "app/entity/space_config.h"

#include <qcoro/qcorotask.h>

class QWidget;

namespace tavrio {

class DesktopDialogHost;

// The pane's two questions. Each host closes with true for its confirm
// button and with none for 取消, the close button or a press outside.
class SpaceAlerts final
{
public:
    // 切换工作空间: the name and the storage path.
    static DesktopDialogHost *createSwitchHost(QWidget *context, const SpaceConfig &space);
    // 确认删除: the question, the red warning and the folder path when there is one.
    static DesktopDialogHost *createDeleteHost(QWidget *context, const SpaceConfig &space);

    static QCoro::Task<bool> confirmSwitch(QWidget *context, SpaceConfig space);
    static QCoro::Task<bool> confirmDelete(QWidget *context, SpaceConfig space);
};

} // namespace tavrio
