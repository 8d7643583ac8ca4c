#include "backup/src/service/key/zoltbak_key_check.h"

#include "backup/src/service/storage/zoltbak_storage_client_service.h"
#include "backup/src/utils/backup_error.h"
#include "backup/src/utils/file_utils.h"
#include "backup/src/utils/gzip_util.h"
#include "backup/src/utils/index_util.h"
#include "backup/src/utils/sha256_util.h"
#include "backup/src/utils/zoltbak_crypt_util.h"
#include "base/background.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace backup {

namespace {

quint32 bigEndian32(const QByteArray &bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

// A folder nobody wrote yet: WebDAV answers 404 where S3 lists nothing.
QCoro::Task<QList<ZoltbakStorageFile>> listIfThere(std::shared_ptr<ZoltbakStorageClientService> storage, QString path)
{
    std::optional<QList<ZoltbakStorageFile>> listed;
    try {
        listed = co_await storage->listFiles(path);
    } catch (const HttpStatusError &e) {
        if (e.statusCode() != 404)
            throw;
    }
    co_return listed.value_or(QList<ZoltbakStorageFile>());
}

} // namespace

ZoltbakKeyCheck::ZoltbakKeyCheck(ZoltbakConfig config) : _config(std::move(config)) {}

bool ZoltbakKeyCheck::readsObject(const ZoltbakCryptUtil &crypt, const QByteArray &object)
{
    if (object.size() < 4)
        return false;
    const qint64 length = bigEndian32(object.left(4));
    if (length <= 0 || 4 + length > object.size())
        return false;
    try {
        const QByteArray plain = crypt.decrypt(object.mid(4, length));
        return plain.size() >= 2 && quint8(plain[0]) == 0x1f && quint8(plain[1]) == 0x8b;
    } catch (const std::exception &) {
        return false;
    }
}

QCoro::Task<QStringList> ZoltbakKeyCheck::messageCandidates()
{
    auto storage = ZoltbakStorageClientService::getInstance(_config);
    QStringList found;
    for (const ZoltbakStorageFile &device : co_await listIfThere(storage, _config.getRemoteMessageRootPath())) {
        if (!device.isDir.value_or(false) || !device.path || FileUtils::getFileName(*device.path) == _config.id)
            continue;
        int taken = 0;
        for (const ZoltbakStorageFile &file : co_await listIfThere(storage, *device.path)) {
            if (!file.isDir.value_or(false) && file.path && file.path->endsWith(QStringLiteral(".gz.enc"))) {
                found << *file.path;
                if (++taken == kMessagesPerDevice)
                    break;
            }
        }
    }
    co_return found;
}

QCoro::Task<QStringList> ZoltbakKeyCheck::blockCandidates()
{
    auto storage = ZoltbakStorageClientService::getInstance(_config);
    QStringList found;
    for (const ZoltbakStorageFile &index : co_await listIfThere(storage, _config.getRemoteBlockIndexDir())) {
        if (index.isDir.value_or(false) || !index.path || FileUtils::getFileName(*index.path) == _config.id)
            continue;
        const auto bytes = co_await storage->readFile(*index.path);
        if (!bytes || bytes->isEmpty())
            continue;
        QString text;
        try {
            text = QString::fromUtf8(GZipUtil::decompressBytes(*bytes));
        } catch (const std::exception &) {
            continue;
        }
        const IndexEntries entries = IndexUtil::readIndexMap(text);
        if (!entries.isEmpty())
            found << entries.first().first;
    }
    co_return found;
}

QCoro::Task<ZoltbakKeyVerdict> ZoltbakKeyCheck::run()
{
    if (!_config.hasSecretKey())
        co_return ZoltbakKeyVerdict::nothingToRead;
    auto storage = ZoltbakStorageClientService::getInstance(_config);
    if (!storage)
        throw BackupError(QStringLiteral("未配置存储服务"));
    const QString secretKey = *_config.secretKey;
    const QString secret = _config.secret.value_or(QString());
    int tried = 0;
    // Message files are small and every writing device leaves them; blocks,
    // encrypted only where a secret is set, are read only when no message did.
    for (int round = 0; round < 2; ++round) {
        if (round == 1 && !_config.hasBothKeys())
            break;
        QStringList candidates;
        if (round == 0)
            candidates = co_await messageCandidates();
        else
            candidates = co_await blockCandidates();
        for (const QString &path : candidates) {
            const auto object = co_await storage->readFile(path);
            if (!object || object->isEmpty())
                continue;
            ++tried;
            const QByteArray bytes = *object;
            const bool reads = co_await base::runInBackground(
                [secretKey, secret, bytes] { return readsObject(ZoltbakCryptUtil(secretKey, secret), bytes); });
            if (reads)
                co_return ZoltbakKeyVerdict::readable;
        }
    }
    co_return tried == 0 ? ZoltbakKeyVerdict::nothingToRead : ZoltbakKeyVerdict::unreadable;
}

QString ZoltbakKeyCheck::markerPath() const
{
    return QFileInfo(_config.getLocalMessageRootPath()).path() + QStringLiteral("/key_verified");
}

QString ZoltbakKeyCheck::keyDigest() const
{
    const ZoltbakCryptUtil crypt(_config.secretKey.value_or(QString()), _config.secret.value_or(QString()));
    return Sha256Util::sha256Bytes(crypt.key());
}

bool ZoltbakKeyCheck::verifiedBefore() const
{
    QFile file(markerPath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return QString::fromLatin1(file.readAll()).trimmed() == keyDigest();
}

void ZoltbakKeyCheck::markVerified() const
{
    const QString path = markerPath();
    FileUtils::createParentDir(path);
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(keyDigest().toLatin1());
        file.commit();
    }
}

} // namespace backup
