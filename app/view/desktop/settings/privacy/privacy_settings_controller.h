#pragma once

#include "app/view/desktop/settings/pane/settings_pane_controller.h"

#include <qcoro/qcorotask.h>

namespace tavrio {

// 隐私: clearing the local cache.
class PrivacySettingsController final : public SettingsPaneController
{
    Q_OBJECT

public:
    static inline const QString kCleared = QStringLiteral("缓存已清除，释放 ");
    static inline const QString kFailed = QStringLiteral("清除缓存失败: ");

    using SettingsPaneController::SettingsPaneController;

    bool isClearing() const { return _clearing; }
    // Clears the cache folders and tells the user how much was freed.
    QCoro::Task<void> clearCache();

private:
    bool _clearing = false;
};

} // namespace tavrio
