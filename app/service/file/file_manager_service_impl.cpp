#include "app/service/file/file_manager_service_impl.h"

#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/file/file_direct_scan.h"
#include "app/service/file/file_reference_scan_helper.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/utils/space_util.h"
#include "base/background.h"
#include "base/console.h"
#include "base/instance_map.h"
#include "base/safe_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavrio {

using local_store::ZoltFileInfo;

FileManagerService::~FileManagerService() = default;

FileManagerService &FileManagerService::forSpace(const std::optional<QString> &spaceId)
{
    return FileManagerServiceImpl::getInstance(spaceId.value_or(SpaceUtil::getCurrentSpaceId()));
}

FileManagerServiceImpl &FileManagerServiceImpl::getInstance(const QString &spaceId)
{
    return base::InstanceMap<FileManagerServiceImpl>::get(spaceId, [&] { return new FileManagerServiceImpl(spaceId); });
}

void FileManagerServiceImpl::resetForTesting()
{
    base::InstanceMap<FileManagerServiceImpl>::reset();
}

FileManagerServiceImpl::FileManagerServiceImpl(QString spaceId)
    : _spaceId(std::move(spaceId))
{
}

FileManagerServiceImpl::~FileManagerServiceImpl() = default;

FileReferenceScanHelper &FileManagerServiceImpl::helper()
{
    if (!_helper)
        _helper = &FileReferenceScanHelper::getInstance(_spaceId);
    return *_helper;
}

QCoro::Task<QList<ZoltFileInfo>> FileManagerServiceImpl::getLocalFiles()
{
    const auto all = co_await ZoltFileServiceImpl::getInstance(_spaceId).queryAllFiles();
    QList<ZoltFileInfo> live;
    live.reserve(all.size());
    for (const ZoltFileInfo &file : all)
        if (!file.deleted)
            live.append(file);
    co_return live;
}

QCoro::Task<FileManagerResult> FileManagerServiceImpl::scanReferencedFiles()
{
    FileDirectScan scan(_spaceId, co_await getLocalFiles());
    co_return co_await scan.run();
}

QCoro::Task<SpaceUsageInfo> FileManagerServiceImpl::calculateSpaceUsage()
{
    const FileManagerResult result = co_await scanReferencedFiles();
    SpaceUsageInfo usage;
    usage.usedSpace = result.totalSize;
    usage.referencedFileCount = int(result.referencedFiles.size());
    usage.unreferencedFileCount = int(result.unreferencedFiles.size());
    usage.totalFileCount = usage.referencedFileCount + usage.unreferencedFileCount;
    co_return usage;
}

QCoro::Task<void> FileManagerServiceImpl::deleteFile(QString fileUuid)
{
    const auto files = [&]() -> ZoltFileServiceImpl & { return ZoltFileServiceImpl::getInstance(_spaceId); };
    const auto record = co_await files().queryFile(fileUuid);
    if (!record)
        co_return;
    const QString path = record->path.value_or(QString());
    if (!path.isEmpty() && QDir::isAbsolutePath(path)) {
        try {
            const QString assets = co_await ZoltWebAssetsFileManager(_spaceId).getRootDir() + QStringLiteral("/assets");
            const bool removed = co_await base::runInBackground([assets, path] {
                // isInside follows links, so a link inside the folder that
                // points out of it is not a file of ours.
                if (!base::isInside(assets, path) || !QFileInfo(path).isFile())
                    return false;
                return QFile::remove(path);
            });
            if (!removed && QFileInfo::exists(path))
                base::printLine(QString(QStringLiteral("FileManagerService: 未删除资源目录之外的文件或删除失败: ") + path));
        } catch (const std::exception &) {
            // The disk side is best effort; the record still goes.
        }
    }
    co_await files().deleteFile(fileUuid);
    co_await helper().deleteFileReference(fileUuid);
}

QCoro::Task<FileReferenceScanResult> FileManagerServiceImpl::scanLocalFiles(Progress progress)
{
    co_return co_await helper().scanAllDataReferences(std::move(progress));
}

QCoro::Task<FileManagerResult> FileManagerServiceImpl::scanCloudFiles()
{
    throw NotImplementedError(kCloudScanMissing);
    co_return FileManagerResult{};
}

} // namespace tavrio
