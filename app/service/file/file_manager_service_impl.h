#pragma once

#include "app/service/file/file_manager_service.h"

namespace tavrio {

class FileReferenceScanHelper;

class FileManagerServiceImpl final : public FileManagerService
{
public:
    static inline const QString kCloudScanMissing = QStringLiteral("网盘文件扫描功能待实现，需要网盘 API 支持");

    static FileManagerServiceImpl &getInstance(const QString &spaceId);
    static void resetForTesting();

    ~FileManagerServiceImpl() override;

    const QString &spaceId() const { return _spaceId; }

    QCoro::Task<QList<local_store::ZoltFileInfo>> getLocalFiles() override;
    QCoro::Task<FileManagerResult> scanReferencedFiles() override;
    QCoro::Task<SpaceUsageInfo> calculateSpaceUsage() override;
    // Removes the disk file only when it lies inside this space's asset
    // folder (links resolved): records arrive from other devices, so their
    // path may name any file of the user.
    QCoro::Task<void> deleteFile(QString fileUuid) override;
    QCoro::Task<FileReferenceScanResult> scanLocalFiles(Progress progress = {}) override;
    QCoro::Task<FileManagerResult> scanCloudFiles() override;

private:
    explicit FileManagerServiceImpl(QString spaceId);

    FileReferenceScanHelper &helper();

    QString _spaceId;
    FileReferenceScanHelper *_helper = nullptr;
};

} // namespace tavrio
