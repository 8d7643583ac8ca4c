#pragma once

#include "backup/src/config/zoltbak_config.h"

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>

namespace backup {

// Where an upload left a file, and whether it sent it: not when the storage
// held it with the same digest already.
struct ZoltbakAssetUpload
{
    QString remote;
    bool sent = true;
};

// Attachment files beside the block data, with ".sha256" digests; encrypted
// (".enc") in private spaces.
class ZoltbakFileServiceImpl final
{
public:
    explicit ZoltbakFileServiceImpl(ZoltbakConfig config);

    QString getAssetsPath(const QString &name) const;
    // The names of every object in the remote assets folder (digests
    // included), from one listing; none stored yet gives an empty list.
    QCoro::Task<QStringList> storedNames();
    // Sends the file unless the storage holds it with the same digest;
    // `askStored` false for one the storage's listing did not hold, whose
    // digest there is not asked for.
    QCoro::Task<ZoltbakAssetUpload> uploadFile(QString localPath, bool askStored = true);
    QCoro::Task<QString> downloadFile(QString remotePath);

private:
    QCoro::Task<void> _downloadFile(QString remotePath, QString localPath, QString digestPath);
    bool uploadEncrypted() const;
    bool downloadEncrypted() const;

    ZoltbakConfig _config;
};

} // namespace backup
