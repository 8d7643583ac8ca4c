/*
 * Tests a space's key against encrypted objects that other devices left in the storage. run()
 * collects candidate paths, message files first and blocks second, reads each one and has
 * judgeObject decide in the background, stopping at the first that reads. Failed reads and
 * listings pass through noteFailure into _firstFailure, which run() clears at its start and
 * reports at its end, so one instance serves one run at a time. Separately, a local marker file
 * remembers a key already verified; run() neither reads nor writes it.
 */
#include "backup/src/service/key/zoltbak_key_check.h"

#include "backup/src/service/storage/storage_activity.h"
#include "backup/src/service/storage/storage_failure.h"
#include "backup/src/service/storage/storage_http.h"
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

// Needs at least four bytes. They are read as unsigned, so a high byte does not extend its sign:
// 00 00 01 10 gives 272.
quint32 bigEndian32(const QByteArray &bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

} // namespace

ZoltbakKeyCheck::ZoltbakKeyCheck(ZoltbakConfig config) : _config(std::move(config)) {}

ZoltbakKeyCheck::ObjectVerdict ZoltbakKeyCheck::judgeObject(const ZoltbakCryptUtil &crypt, const QByteArray &object)
{
    // Its writer frames every record as a length, an IV and whole AES blocks:
    // bytes that are no such frame were damaged, and say nothing of the key.
    if (object.size() < 4)
        return ObjectVerdict::damaged;
    const qint64 length = bigEndian32(object.left(4));
    // A 100-byte object that announces a length of 112 is damaged, since 4 + 112 exceeds 100. The
    // 64-bit length keeps that sum from wrapping for a prefix near the 32-bit limit.
    if (length < ZoltbakCryptUtil::ivSize + 16 || length % 16 != 0 || 4 + length > object.size())
        return ObjectVerdict::damaged;
    try {
        const QByteArray plain = crypt.decrypt(object.mid(4, length));
        // Decryption that does not throw is no proof by itself, so the plain bytes must also start
        // with the gzip magic. A throw and a missing magic both end as wrongKey.
        if (plain.size() >= 2 && quint8(plain[0]) == 0x1f && quint8(plain[1]) == 0x8b)
            return ObjectVerdict::reads;
    } catch (const std::exception &) {
    }
    return ObjectVerdict::wrongKey;
}

bool ZoltbakKeyCheck::readsObject(const ZoltbakCryptUtil &crypt, const QByteArray &object)
{
    return judgeObject(crypt, object) == ObjectVerdict::reads;
}

// An unreachable storage throws out of the whole check, since further reads would fail alike.
// Other failures return, and the caller goes on to its next object.
void ZoltbakKeyCheck::noteFailure(const QString &path, const std::exception_ptr &failure)
{
    if (isUnreachable(failure)) {
        const QString text = QString(storedObjectText(path) + QStringLiteral("：") + failureCause(failure));
        throw BackupError(QString(QStringLiteral("无法核对空间密钥：") + text));
    }
    if (_firstFailure.isEmpty())
        _firstFailure = QString(storedObjectText(path) + QStringLiteral("：") + failureCause(failure));
}

QCoro::Task<QList<ZoltbakStorageFile>> ZoltbakKeyCheck::list(QString path, bool named)
{
    // Not tested for null here: run() has done so before it asks for candidates.
    auto storage = ZoltbakStorageClientService::getInstance(_config, StorageStep::keyCheck);
    QList<ZoltbakStorageFile> listed;
    std::exception_ptr failure;
    try {
        listed = co_await storage->listFiles(path);
    } catch (...) {
        failure = std::current_exception();
    }
    // A folder nobody wrote yet: WebDAV answers 404 where S3 lists nothing;
    // one another listing named is no such folder.
    if (failure && (named || !isNotFound(failure)))
        noteFailure(path, failure);
    // Empty after a noted failure, so the callers' loops simply find nothing there.
    co_return listed;
}

QCoro::Task<QStringList> ZoltbakKeyCheck::messageCandidates()
{
    QStringList found;
    for (const ZoltbakStorageFile &device : co_await list(_config.getRemoteMessageRootPath(), false)) {
        // An entry with no directory flag counts as a file, and is therefore no device folder.
        if (!device.isDir.value_or(false) || !device.path || FileUtils::getFileName(*device.path) == _config.id)
            continue;
        int taken = 0;
        for (const ZoltbakStorageFile &file : co_await list(*device.path, true)) {
            // The suffix test also leaves out checksums, whose names end in ".sha256", and the
            // lock.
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
    auto storage = ZoltbakStorageClientService::getInstance(_config, StorageStep::keyCheck);
    QStringList found;
    for (const ZoltbakStorageFile &index : co_await list(_config.getRemoteBlockIndexDir(), false)) {
        if (index.isDir.value_or(false) || !index.path || FileUtils::getFileName(*index.path) == _config.id)
            continue;
        std::optional<QByteArray> bytes;
        std::exception_ptr failure;
        try {
            bytes = co_await storage->readFile(*index.path);
            // Listed a moment ago: gone now, it could not be read.
            if (!bytes)
                throw MissingObjectError(storageStatusText(404));
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            noteFailure(*index.path, failure);
            continue;
        }
        // A damaged index names no block to judge by; the reads of the
        // blocks say what is wrong with it.
        QString text;
        try {
            text = QString::fromUtf8(GZipUtil::decompressBytes(*bytes));
        } catch (const std::exception &) {
            continue;
        }
        const IndexEntries entries = IndexUtil::readIndexMap(text);
        // One block for each index is enough of a sample, and an empty index adds none.
        if (!entries.isEmpty())
            found << entries.first().first;
    }
    co_return found;
}

QCoro::Task<ZoltbakKeyVerdict> ZoltbakKeyCheck::run()
{
    // Comes before the storage lookup: a space without a secret key gets its verdict even when no
    // storage is configured.
    if (!_config.hasSecretKey())
        co_return ZoltbakKeyVerdict::nothingToRead;
    auto storage = ZoltbakStorageClientService::getInstance(_config, StorageStep::keyCheck);
    if (!storage)
        throw BackupError(QStringLiteral("未配置存储服务"));
    const QString secretKey = *_config.secretKey;
    const QString secret = _config.secret.value_or(QString());
    _firstFailure.clear();
    int wrongKey = 0;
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
            std::optional<QByteArray> object;
            std::exception_ptr failure;
            try {
                object = co_await storage->readFile(path);
                if (!object)
                    throw MissingObjectError(storageStatusText(404));
            } catch (...) {
                failure = std::current_exception();
            }
            if (failure) {
                noteFailure(path, failure);
                // Not the end of the check: a later candidate that reads still settles it, and the
                // noted failure is then dropped.
                continue;
            }
            const QByteArray bytes = *object;
            // The job owns copies of the keys and bytes and uses nothing of this object while it
            // runs elsewhere.
            const ObjectVerdict verdict = co_await base::runInBackground(
                [secretKey, secret, bytes] { return judgeObject(ZoltbakCryptUtil(secretKey, secret), bytes); });
            if (verdict == ObjectVerdict::reads)
                co_return ZoltbakKeyVerdict::readable;
            if (verdict == ObjectVerdict::wrongKey)
                ++wrongKey;
        }
    }
    // An object that could not be read might have been the one the key reads:
    // without one that reads, the key is neither taken nor refused.
    if (!_firstFailure.isEmpty())
        throw BackupError(QString(QStringLiteral("无法核对空间密钥：") + _firstFailure));
    // Damaged objects are not counted: two damaged and none wrong give nothingToRead, one damaged
    // and one wrong give unreadable.
    co_return wrongKey == 0 ? ZoltbakKeyVerdict::nothingToRead : ZoltbakKeyVerdict::unreadable;
}

QString ZoltbakKeyCheck::markerPath() const
{
    // One level above the message root: a root of "/a/b" puts the marker at "/a/key_verified".
    return QFileInfo(_config.getLocalMessageRootPath()).path() + QStringLiteral("/key_verified");
}

QString ZoltbakKeyCheck::keyDigest() const
{
    // Derived from both secrets, so changing either one makes the stored digest stop matching and
    // verifiedBefore() answer false.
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
    // Replaces the old marker only at commit, so an interrupted write leaves no half digest
    // behind.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(keyDigest().toLatin1());
        file.commit();
    }
}

} // namespace backup
