#include "app/view/desktop/settings/files/file_management_controller.h"

#include "app/service/file/file_manager_scan_notifier.h"
#include "app/service/file/file_manager_service_impl.h"
#include "app/service/file/file_reference_scan_helper.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/settings/files/file_date_groups.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/file/file_opener.h"
#include "base/background.h"
#include "base/clock.h"
#include "base/error.h"

#include <QDebug>
#include <QFileInfo>
#include <QPointer>

namespace tavrio {

namespace {

QString currentSpace()
{
    return SpaceUtil::getCurrentSpaceId();
}

std::optional<qint64> fileTime(const local_store::ZoltFileInfo &file)
{
    return file.modifiedOn ? file.modifiedOn : file.createdOn;
}

ReferenceType typeOf(const FileReferenceInfo &info)
{
    switch (info.sourceType) {
    case ZoltbakDataType::taskNodeFile: return ReferenceType::taskFile;
    case ZoltbakDataType::taskNodeNote: return ReferenceType::taskNote;
    case ZoltbakDataType::docNodeContent: return ReferenceType::document;
    default: return ReferenceType::note;
    }
}

SpaceUsageInfo usageOf(const CachedSpaceUsage &cached)
{
    SpaceUsageInfo usage;
    usage.usedSpace = cached.usedSpace;
    usage.totalFileCount = cached.totalFileCount;
    usage.referencedFileCount = cached.referencedFileCount;
    usage.unreferencedFileCount = cached.unreferencedFileCount;
    return usage;
}

} // namespace

FileManagementController::FileManagementController(QObject *parent) : MvcContextController(parent) {}

FileManagementController::~FileManagementController()
{
    QObject::disconnect(_listener);
}

QString FileManagementController::deleteQuestion(const QString &name)
{
    return QStringLiteral("确定要删除文件 \"") + name + QStringLiteral("\" 吗？\n\n此操作将永久删除文件，无法恢复。");
}

QString FileManagementController::bulkQuestion(int count)
{
    return QStringLiteral("确定要删除 ") + QString::number(count)
           + QStringLiteral(" 个未关联的文件吗？\n\n此操作将永久删除这些文件，无法恢复。");
}

QString FileManagementController::deletedCount(int count)
{
    return QStringLiteral("已删除 ") + QString::number(count) + QStringLiteral(" 个文件");
}

void FileManagementController::setCurrentTab(FileTab tab)
{
    _tab = tab;
    updateView();
}

FileManagerScanNotifier &FileManagementController::scanNotifier()
{
    if (!_notifier)
        _notifier = &FileManagerScanNotifier::getInstance(currentSpace());
    return *_notifier;
}

FileManagementController::Groups<ReferencedFile> FileManagementController::filteredReferencedFilesByDate() const
{
    const QList<ReferencedFile> files = _result ? _result->referencedFiles : QList<ReferencedFile>();
    return file_date_groups::group<ReferencedFile>(
        files, [](const ReferencedFile &f) { return fileTime(f.fileInfo); }, base::Clock::current().nowLocal());
}

FileManagementController::Groups<local_store::ZoltFileInfo> FileManagementController::filteredUnreferencedFilesByDate()
    const
{
    const QList<local_store::ZoltFileInfo> files = _result ? _result->unreferencedFiles
                                                           : QList<local_store::ZoltFileInfo>();
    return file_date_groups::group<local_store::ZoltFileInfo>(files, fileTime, base::Clock::current().nowLocal());
}

void FileManagementController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    loadFromCache();
    QObject::disconnect(_listener);
    _listener = connect(&scanNotifier(), &FileManagerScanNotifier::changed, this, [this] { onScanStatusChanged(); });
}

void FileManagementController::onDispose()
{
    QObject::disconnect(_listener);
    MvcContextController::onDispose();
}

QCoro::Task<void> FileManagementController::loadFromCache()
{
    QPointer<FileManagementController> self(this);
    const QString space = currentSpace();
    try {
        // The three reads are started at once: each waits on its own store, none on the others.
        auto cachedRead = FileReferenceScanHelper::getInstance(space).calculateSpaceUsageFromCache();
        auto referencesRead = FileReferenceScanHelper::getInstance(space).queryDataReferences();
        auto filesRead = readFileRecords(space);
        const auto cached = co_await std::move(cachedRead);
        FileReferenceScanResult scan = co_await std::move(referencesRead);
        QList<local_store::ZoltFileInfo> files = co_await std::move(filesRead);
        if (!self)
            co_return;
        if (!cached) {
            _result.reset();
            _spaceUsage.reset();
        } else {
            const SpaceUsageInfo usage = usageOf(*cached);
            // Joining 10,000 records with their references is plain data work: off the UI thread.
            FileManagerResult result = co_await base::runInBackground(
                [scan = std::move(scan), files = std::move(files)]() mutable {
                return convertCacheResult(std::move(scan), files);
            });
            if (!self)
                co_return;
            _spaceUsage = usage;
            _result = std::move(result);
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        qDebug().noquote() << QStringLiteral("读取文件缓存失败: ") + base::errorMessage(e);
        _result.reset();
        _spaceUsage.reset();
    }
    updateView();
}

QCoro::Task<QList<local_store::ZoltFileInfo>> FileManagementController::readFileRecords(QString space)
{
    try {
        co_return co_await ZoltFileServiceImpl::getInstance(space).queryAllFiles();
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("读取文件记录失败: ") + base::errorMessage(e);
        co_return QList<local_store::ZoltFileInfo>{};
    }
}

FileManagerResult FileManagementController::convertCacheResult(FileReferenceScanResult scan,
                                                               const QList<local_store::ZoltFileInfo> &files)
{
    QHash<QString, local_store::ZoltFileInfo> byUuid;
    byUuid.reserve(files.size());
    for (const auto &file : files)
        byUuid.insert(file.uuid, file);
    FileManagerResult result;
    for (const QString &uuid : scan.referenceMap.fileUuids()) {
        const auto it = byUuid.constFind(uuid);
        if (it == byUuid.constEnd())
            continue;
        ReferencedFile file{it.value(), {}};
        for (const FileReferenceInfo &info : scan.referenceMap.referencesOf(uuid))
            file.references.append({typeOf(info), info.sourceUuid, info.sourceName});
        result.referencedFiles.append(std::move(file));
    }
    result.unreferencedFiles = scan.unreferencedFiles;
    for (const auto &file : result.referencedFiles)
        result.totalSize += file.fileInfo.size.value_or(0);
    for (const auto &file : result.unreferencedFiles)
        result.totalSize += file.size.value_or(0);
    return result;
}

void FileManagementController::onScanStatusChanged()
{
    FileManagerScanNotifier &notifier = scanNotifier();
    _scanMessage = notifier.message();
    _scanning = notifier.isScanning();
    if (notifier.status() == ScanStatus::completed)
        loadFromCache();
    else if (notifier.status() == ScanStatus::failed) {
        _scanning = false;
        Toast::show(context(), kScanFailed + notifier.error().value_or(QString()));
    }
    updateView();
}

QCoro::Task<void> FileManagementController::startLocalScan()
{
    QPointer<FileManagementController> self(this);
    QPointer<QWidget> where = context();
    // Looked up again after each wait, never held across one.
    const auto service = [&]() -> auto &
    {
        return FileManagerServiceImpl::getInstance(currentSpace());
    };
    try {
        co_await scanNotifier().startScan<FileReferenceScanResult>(
            [&service](FileManagerScanNotifier::Progress progress) -> QCoro::Task<FileReferenceScanResult> {
                co_return co_await service().scanLocalFiles(std::move(progress));
            },
            ScanType::local);
    } catch (const std::exception &e) {
        qDebug().noquote() << kScanFailed + base::errorMessage(e);
        Toast::show(where, kScanFailed + base::errorMessage(e));
    }
}

QCoro::Task<void> FileManagementController::scanFiles()
{
    QPointer<FileManagementController> self(this);
    _scanning = true;
    updateView();
    // Looked up again after each wait, never held across one.
    const auto service = [&]() -> auto &
    {
        return FileManagerServiceImpl::getInstance(currentSpace());
    };
    try {
        FileManagerResult result = co_await service().scanReferencedFiles();
        if (!self)
            co_return;
        _result = std::move(result);
        const SpaceUsageInfo usage = co_await service().calculateSpaceUsage();
        if (!self)
            co_return;
        _spaceUsage = usage;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        Toast::show(context(), kRescanFailed + base::errorMessage(e));
    }
    _scanning = false;
    updateView();
}

QCoro::Task<void> FileManagementController::deleteFile(QString uuid, QString name)
{
    QPointer<FileManagementController> self(this);
    const auto yes = co_await DesktopConfirmDialog::show(context(), kDeleteTitle, deleteQuestion(name),
                                                         QStringLiteral("删除"), QStringLiteral("取消"), true);
    if (!self || yes != true)
        co_return;
    _deleting = true;
    updateView();
    try {
        co_await FileManagerServiceImpl::getInstance(currentSpace()).deleteFile(uuid);
        if (!self)
            co_return;
        if (_result) {
            FileManagerResult next = *_result;
            next.referencedFiles.removeIf([&](const ReferencedFile &f) { return f.fileInfo.uuid == uuid; });
            next.unreferencedFiles.removeIf([&](const local_store::ZoltFileInfo &f) { return f.uuid == uuid; });
            _result = std::move(next);
        }
        Toast::show(context(), kDeleted);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        Toast::show(context(), kDeleteFailed + base::errorMessage(e));
    }
    _deleting = false;
    updateView();
}

QCoro::Task<void> FileManagementController::deleteAllUnreferencedFiles()
{
    QPointer<FileManagementController> self(this);
    const QList<local_store::ZoltFileInfo> files = _result ? _result->unreferencedFiles
                                                           : QList<local_store::ZoltFileInfo>();
    if (files.isEmpty()) {
        Toast::show(context(), kNoneUnreferenced);
        co_return;
    }
    const auto yes = co_await DesktopConfirmDialog::show(context(), kBulkTitle, bulkQuestion(int(files.size())),
                                                         QStringLiteral("删除全部"), QStringLiteral("取消"), true);
    if (!self || yes != true)
        co_return;
    _deleting = true;
    updateView();
    try {
        int deleted = 0;
        // Looked up again after each wait, never held across one.
        const auto service = [&]() -> auto &
        {
            return FileManagerServiceImpl::getInstance(currentSpace());
        };
        for (const auto &file : files) {
            try {
                co_await service().deleteFile(file.uuid);
                ++deleted;
            } catch (const std::exception &e) {
                qDebug().noquote() << kDeleteFailed + file.uuid + QStringLiteral(": ") + base::errorMessage(e);
            }
            if (!self)
                co_return;
        }
        co_await scanFiles();
        if (!self)
            co_return;
        Toast::show(context(), deletedCount(deleted));
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        Toast::show(context(), kBulkFailed + base::errorMessage(e));
    }
    _deleting = false;
    updateView();
}

QCoro::Task<void> FileManagementController::openFilePath(QString path)
{
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        Toast::show(context(), kFileMissing);
        co_return;
    }
    if (!FileOpener::showInFolder(path))
        Toast::show(context(), kOpenFailed + FileOpener::lastError());
}

QCoro::Task<void> FileManagementController::downloadFile(QString uuid)
{
    QPointer<QWidget> where = context();
    try {
        co_await ZoltFileServiceImpl::getInstance(currentSpace()).downloadFile(uuid);
        Toast::show(where, kDownloaded);
    } catch (const std::exception &e) {
        Toast::show(where, kDownloadFailed + base::errorMessage(e));
    }
}

} // namespace tavrio
