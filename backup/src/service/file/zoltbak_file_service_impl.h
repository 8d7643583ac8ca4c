#pragma once

#include "backup/src/config/zoltbak_config.h"

#include <qcoro/qcorotask.h>

#include <QString>

namespace backup {

// Attachment files beside the block data, with ".sha256" digests; encrypted
// (".enc") in private spaces.
class ZoltbakFileServiceImpl final
{
public:
    explicit ZoltbakFileServiceImpl(ZoltbakConfig config);

    QString getAssetsPath(const QString &name) const;
    QCoro::Task<QString> uploadFile(QString localPath);
    QCoro::Task<QString> downloadFile(QString remotePath);

private:
    QCoro::Task<void> _downloadFile(QString remotePath, QString localPath, QString digestPath);
    bool uploadEncrypted() const;
    bool downloadEncrypted() const;

    ZoltbakConfig _config;
};

} // namespace backup
