/*
 * Connects the about page to the version service: it passes on the service's state, runs a check
 * on request and opens the website. The version itself is not stored here, so each question gets
 * the service's present answer, and updateView() tells the page to read again.
 */
#include "app/view/mobile/about/mobile_about_controller.h"

#include "app/service/version/app_version_service.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/update_dialog.h"
#include "ui_kit/utils/link_opener.h"

#include <QDebug>
#include <QDesktopServices>
#include <QPointer>

namespace tavrio {

MobileAboutController::MobileAboutController(QObject *parent) : MvcContextController(parent) {}

void MobileAboutController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    // Undone by the base when the page goes.
    listen(&AppVersionService::instance(), &AppVersionService::hasUpdateChanged, [this] { updateView(); });
}

void MobileAboutController::onReplace(QWidget *, ui_kit::MvcController *)
{
    // One controller lives as long as its page; nothing is handed over.
}

bool MobileAboutController::hasUpdate() const
{
    return AppVersionService::instance().hasUpdate();
}

const std::optional<AppVersion> &MobileAboutController::latestVersion() const
{
    return AppVersionService::instance().latestVersion();
}

QCoro::Task<void> MobileAboutController::checkUpdate()
{
    if (isChecking)
        co_return;
    QPointer<MobileAboutController> self(this);
    // Set and shown before the wait, so the button reacts at once and a second tap returns above.
    isChecking = true;
    updateView();
    try {
        co_await AppVersionService::instance().forceCheckUpdate();
        // The page may have gone during the check. No update gives the toast, an update with a
        // known version opens the sheet, and an update without one shows nothing.
        if (self && self->context()) {
            if (!self->hasUpdate())
                Toast::show(self->context(), kUpToDate);
            else if (self->latestVersion())
                self->showUpdateSheet();
        }
    } catch (const std::exception &e) {
        // The failure is logged and goes no further, so the code below still ends the checking
        // state.
        qWarning().noquote() << "[MobileAbout] update check failed:" << e.what();
    }
    if (!self)
        co_return;
    isChecking = false;
    updateView();
}

void MobileAboutController::showUpdateSheet()
{
    if (!latestVersion() || !context())
        return;
    // The dialog runs on its own; the check's spinner does not wait for it.
    UpdateDialog::show(context(), *latestVersion());
}

bool MobileAboutController::openOfficialWebsite()
{
    // Set by the callback, because open() alone does not tell whether the desktop accepted the
    // address; both have to be true.
    bool launched = false;
    const ui_kit::LinkOpener opener{{}, [&launched](const QUrl &url) { launched = QDesktopServices::openUrl(url); }};
    const bool ok = opener.open(kWebsite, context()) && launched;
    if (!ok)
        qDebug().noquote() << QStringLiteral("无法打开官网: ") + kWebsite;
    return ok;
}

} // namespace tavrio
