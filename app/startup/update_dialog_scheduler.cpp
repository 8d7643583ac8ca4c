/*
 * Waits for the version service to report an update, then opens the dialog through a replaceable
 * callback after a delay. The flag is set when the timer starts and is not cleared, so later
 * reports are ignored.
 */
#include "app/startup/update_dialog_scheduler.h"

#include "app/service/version/app_version_service.h"
#include "app/widgets/dialog/update_dialog.h"

#include <QTimer>

namespace tavrio {

UpdateDialogScheduler::UpdateDialogScheduler(QWidget *root, AppVersionService &versions, Opener opener, int delayMs)
    : QObject(&versions), _root(root), _versions(versions), _opener(std::move(opener)), _delayMs(delayMs)
{
    if (!_opener) {
        _opener = [](QWidget *context, const AppVersion &version) { UpdateDialog::show(context, version); };
    }
    connect(&versions, &AppVersionService::hasUpdateChanged, this, &UpdateDialogScheduler::showUpdateDialogIfNeeded);
}

void UpdateDialogScheduler::showUpdateDialogIfNeeded()
{
    if (_scheduled || !_versions.hasUpdate())
        return;
    // An update without a version leaves the flag unset, so a later report can still schedule the
    // dialog.
    const auto version = _versions.latestVersion();
    if (!version)
        return;
    _scheduled = true;
    // The version is copied now; the root is checked again when the timer fires.
    QTimer::singleShot(_delayMs, this, [this, version = *version] {
        if (_root)
            _opener(_root->window(), version);
    });
}

} // namespace tavrio
