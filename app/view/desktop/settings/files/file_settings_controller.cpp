#include "app/view/desktop/settings/files/file_settings_controller.h"

#include "app/service/file/file_manager_scan_notifier.h"
#include "app/service/file/file_manager_service.h"
#include "app/service/file/file_reference_scan_helper.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/settings/files/file_management_view.h"
#include "app/widgets/app/toast.h"
#include "base/error.h"

#include <QDebug>
#include <QPointer>

namespace tavrio {

FileManagerScanNotifier &FileSettingsController::scanNotifier()
{
    if (!_notifier)
        _notifier = &FileManagerScanNotifier::getInstance(SpaceUtil::getCurrentSpaceId());
    return *_notifier;
}

void FileSettingsController::onInit(QWidget *context, ui_kit::MvcViewBase *state)
{
    SettingsPaneController::onInit(context, state);
    loadSpaceUsage(true);
    subscribe(&scanNotifier(), &FileManagerScanNotifier::changed, [this] { onScanStatusChanged(); });
}

void FileSettingsController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    if (auto *previous = qobject_cast<FileSettingsController *>(old))
        _usage = previous->_usage;
}

void FileSettingsController::onScanStatusChanged()
{
    const FileManagerScanNotifier &notifier = scanNotifier();
    if (notifier.status() == ScanStatus::completed)
        loadSpaceUsage(true);
    else if (notifier.status() == ScanStatus::failed)
        Toast::show(context(), kScanFailed + notifier.error().value_or(QString()));
}

QCoro::Task<void> FileSettingsController::loadSpaceUsage(bool silent)
{
    QPointer<FileSettingsController> self(this);
    if (!silent) {
        setLoading(true);
        updateView();
    }
    try {
        const QString space = SpaceUtil::getCurrentSpaceId();
        const auto cached = co_await FileReferenceScanHelper::getInstance(space).calculateSpaceUsageFromCache();
        if (!self)
            co_return;
        if (!cached) {
            const SpaceUsageInfo counted = co_await FileManagerService::forSpace().calculateSpaceUsage();
            if (!self)
                co_return;
            _usage = counted;
        } else {
            SpaceUsageInfo usage;
            usage.usedSpace = cached->usedSpace;
            usage.totalFileCount = cached->totalFileCount;
            usage.referencedFileCount = cached->referencedFileCount;
            usage.unreferencedFileCount = cached->unreferencedFileCount;
            _usage = usage;
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        qDebug().noquote() << QStringLiteral("读取空间占用失败: ") + base::errorMessage(e);
    }
    setLoading(false);
    updateView();
}

QCoro::Task<void> FileSettingsController::refresh()
{
    co_await loadSpaceUsage(false);
}

QCoro::Task<void> FileSettingsController::openFileManager(QWidget *context)
{
    QPointer<FileSettingsController> self(this);
    co_await FileManagementView::show(context);
    if (self)
        co_await refresh();
}

} // namespace tavrio
