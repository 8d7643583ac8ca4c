#pragma once

#include "app/service/file/file_manager_records.h"
#include "app/view/desktop/settings/pane/settings_pane_controller.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

class FileManagerScanNotifier;

// 文件: the space's attachment figures, from the scan cache or a full count.
class FileSettingsController final : public SettingsPaneController
{
    Q_OBJECT

public:
    static inline const QString kScanFailed = QStringLiteral("扫描失败: ");

    using SettingsPaneController::SettingsPaneController;

    const std::optional<SpaceUsageInfo> &spaceUsage() const { return _usage; }
    FileManagerScanNotifier &scanNotifier();

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

    QCoro::Task<void> refresh();
    QCoro::Task<void> openFileManager(QWidget *context);

private:
    QCoro::Task<void> loadSpaceUsage(bool silent = false);
    void onScanStatusChanged();

    std::optional<SpaceUsageInfo> _usage;
    FileManagerScanNotifier *_notifier = nullptr;
};

} // namespace tavrio
