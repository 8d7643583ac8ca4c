#include "app/service/file/file_manager_scan_notifier.h"

#include "base/instance_map.h"

#include <QPointer>

namespace tavrio {

FileManagerScanNotifier &FileManagerScanNotifier::getInstance(const QString &spaceId)
{
    return base::InstanceMap<FileManagerScanNotifier>::get(spaceId, [] { return new FileManagerScanNotifier(); });
}

void FileManagerScanNotifier::resetForTesting()
{
    base::InstanceMap<FileManagerScanNotifier>::reset();
}

FileManagerScanNotifier::~FileManagerScanNotifier() = default;

void FileManagerScanNotifier::begin(ScanType type)
{
    if (isScanning())
        throw ScanInProgressError(kAlreadyScanning);
    _status = type == ScanType::local ? ScanStatus::scanningLocal : ScanStatus::scanningCloud;
    _progress = 0;
    _message = kScanning;
    _error.reset();
    emit changed();
}

FileManagerScanNotifier::Progress FileManagerScanNotifier::progressCallback()
{
    // A test reset may drop the notifier while a scan still reports.
    QPointer<FileManagerScanNotifier> self(this);
    return [self](const QString &stage, int percent) {
        if (!self)
            return;
        self->_progress = percent;
        self->_message = QString(QStringLiteral("正在扫描 ") + stage + QStringLiteral("..."));
        emit self->changed();
    };
}

void FileManagerScanNotifier::complete()
{
    _status = ScanStatus::completed;
    _progress = 100;
    _message = kCompleted;
    emit changed();
}

void FileManagerScanNotifier::fail(const std::exception &error)
{
    const QString text = base::errorMessage(error);
    _status = ScanStatus::failed;
    _error = text;
    _message = QString(QStringLiteral("扫描失败: ") + text);
    emit changed();
}

} // namespace tavrio
