#include "app/view/desktop/settings/settings_pane_kind.h"

#include "app/view/desktop/settings/about/about_settings_controller.h"
#include "app/view/desktop/settings/about/about_settings_view.h"
#include "app/view/desktop/settings/ai/ai_settings_controller.h"
#include "app/view/desktop/settings/ai/ai_settings_view.h"
#include "app/view/desktop/settings/appearance/appearance_settings_controller.h"
#include "app/view/desktop/settings/appearance/appearance_settings_view.h"
#include "app/view/desktop/settings/devices/device_list_controller.h"
#include "app/view/desktop/settings/devices/device_list_view.h"
#include "app/view/desktop/settings/files/file_settings_controller.h"
#include "app/view/desktop/settings/files/file_settings_view.h"
#include "app/view/desktop/settings/general/general_settings_controller.h"
#include "app/view/desktop/settings/general/general_settings_view.h"
#include "app/view/desktop/settings/lan/lan_settings_controller.h"
#include "app/view/desktop/settings/lan/lan_settings_view.h"
#include "app/view/desktop/settings/logs/logs_controller.h"
#include "app/view/desktop/settings/logs/logs_view.h"
#include "app/view/desktop/settings/privacy/privacy_settings_controller.h"
#include "app/view/desktop/settings/privacy/privacy_settings_view.h"
#include "app/view/desktop/settings/space/pane/space_settings_controller.h"
#include "app/view/desktop/settings/space/pane/space_settings_view.h"
#include "app/view/desktop/settings/sync/sync_settings_controller.h"
#include "app/view/desktop/settings/sync/sync_settings_view.h"

namespace tavrio {

namespace {

template <typename Controller, typename View>
SettingsPaneKind paneOf(bool fillsArea = false)
{
    SettingsPaneKind kind;
    kind.makeController = [](QObject *owner, const QString &) -> SettingsPaneController * {
        return new Controller(owner);
    };
    kind.makeView = [](SettingsPaneController *controller, QWidget *parent) -> SettingsPaneView * {
        return new View(static_cast<Controller *>(controller), parent);
    };
    kind.fillsArea = fillsArea;
    return kind;
}

} // namespace

SettingsPaneKind settingsPaneKind(const QString &category)
{
    if (category == QStringLiteral("外观"))
        return paneOf<AppearanceSettingsController, AppearanceSettingsView>();
    if (category == QStringLiteral("通用"))
        return paneOf<GeneralSettingsController, GeneralSettingsView>();
    if (category == QStringLiteral("同步"))
        return paneOf<SyncSettingsController, SyncSettingsView>();
    if (category == QStringLiteral("隐私"))
        return paneOf<PrivacySettingsController, PrivacySettingsView>();
    if (category == QStringLiteral("关于"))
        return paneOf<AboutSettingsController, AboutSettingsView>();
    // The AI pane carries its own "新建配置" on both of its states: a floating button beside it
    // would be a second control for the same dialog.
    if (category == QStringLiteral("AI"))
        return paneOf<AISettingsController, AISettingsView>(true);
    if (category == QStringLiteral("空间")) {
        SettingsPaneKind kind = paneOf<SpaceSettingsController, SpaceSettingsView>();
        kind.create = [](SettingsPaneController *pane, QWidget *context) -> QCoro::Task<void> {
            co_await static_cast<SpaceSettingsController *>(pane)->showCreateSpaceDialog(context);
        };
        return kind;
    }
    // 日志, 局域网 and 设备管理 fill the content area and scroll themselves.
    if (category == QStringLiteral("文件"))
        return paneOf<FileSettingsController, FileSettingsView>();
    if (category == QStringLiteral("日志"))
        return paneOf<LogsController, LogsView>(true);
    if (category == QStringLiteral("设备管理"))
        return paneOf<DeviceListController, DeviceListView>(true);
    if (category == QStringLiteral("局域网"))
        return paneOf<LanSettingsController, LanSettingsView>(true);
    return {};
}

} // namespace tavrio
