#include "app/view/desktop/settings/about/about_settings_controller.h"

#include "app/service/version/app_version_service.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/update_dialog.h"
#include "ui_kit/utils/link_opener.h"

#include <QDebug>
#include <QDesktopServices>
#include <QPointer>

namespace tavrio {

bool AboutSettingsController::hasUpdate() const
{
    return AppVersionService::instance().hasUpdate();
}

std::optional<AppVersion> AboutSettingsController::latestVersion() const
{
    return AppVersionService::instance().latestVersion();
}

void AboutSettingsController::onInit(QWidget *context, ui_kit::MvcViewBase *state)
{
    SettingsPaneController::onInit(context, state);
    subscribe(&AppVersionService::instance(), &AppVersionService::hasUpdateChanged, [this] { updateView(); });
}

void AboutSettingsController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    if (auto *previous = qobject_cast<AboutSettingsController *>(old)) {
        _checking = previous->_checking;
        _checkNote = previous->_checkNote;
    }
}

QCoro::Task<void> AboutSettingsController::checkUpdate()
{
    if (_checking)
        co_return;
    QPointer<AboutSettingsController> self(this);
    _checking = true;
    _checkNote.reset();
    updateView();
    // Looked up again after each wait, never held across one.
    const auto service = [&]() -> auto &
    {
        return AppVersionService::instance();
    };
    co_await service().forceCheckUpdate();
    if (!self)
        co_return;
    _checking = false;
    // A fetch that gave no answer is a failure, not "no update". It stays in
    // the update panel, as a toast is gone before it can be read; a build
    // without a version service says so there alone, as no retry helps.
    const std::optional<QString> error = service().lastCheckError();
    const bool configured = service().isConfigured();
    if (error)
        _checkNote = configured ? kCheckFailed + *error : kCheckUnavailable;
    updateView();
    if (error) {
        if (configured)
            Toast::show(context(), *_checkNote);
    } else if (service().hasUpdate() && service().latestVersion() && mounted() && context())
        co_await UpdateDialog::show(context(), *service().latestVersion());
    else if (!service().hasUpdate())
        Toast::show(context(), kUpToDate);
}

void AboutSettingsController::openOfficialWebsite()
{
    bool launched = false;
    ui_kit::LinkOpener opener;
    opener.launch = [&launched](const QUrl &url) { launched = QDesktopServices::openUrl(url); };
    if (opener.open(kWebsite, context()) && launched)
        return;
    qDebug().noquote() << QStringLiteral("无法打开官网: ") + kWebsite;
    Toast::show(context(), kNoBrowser);
}

} // namespace tavrio
