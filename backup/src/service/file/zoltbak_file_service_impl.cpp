/*
 * Moves asset files between this device and the remote asset folder, each accompanied by a
 * ".sha256" sidecar holding the digest of the bytes as stored. An upload encrypts into a temporary
 * copy if the config asks for it, compares digests with the sidecar, and sends the file before the
 * sidecar. A download goes the other way: sidecar first, then the file, then the digest check, and
 * decryption last. Hashing and encryption run as background jobs.
 */
#include "backup/src/service/file/zoltbak_file_service_impl.h"

#include "backup/src/service/storage/storage_failure.h"
#include "backup/src/service/storage/storage_http.h"
#include "backup/src/service/storage/zoltbak_storage_client_service.h"
#include "backup/src/utils/backup_error.h"
#include "backup/src/utils/file_utils.h"
#include "backup/src/utils/sha256_util.h"
#include "backup/src/utils/zoltbak_crypt_util.h"
#include "base/background.h"
#include "base/safe_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace backup {

namespace {

QCoro::Task<QString> digestOf(QString path)
{
    auto job1 = [path] { return Sha256Util::sha256File(path); };
    co_return co_await base::runInBackground(job1);
}

// What the listing of the files' folder met, without the folder's key or the
// request's address, which can carry a password; a failed connection stays one.
std::exception_ptr listingFailure(const std::exception_ptr &failure)
{
    const QString text = QString(QStringLiteral("文件列表：") + failureCause(failure));
    try {
        // An exception_ptr reveals its type only by being thrown again. A stop passes through
        // unchanged and a network error keeps its type and timeout flag, so callers can still tell
        // them from other failures, which become a BackupError.
        std::rethrow_exception(failure);
    } catch (const SyncStoppedError &) {
        return failure;
    } catch (const StorageNetworkError &e) {
        return std::make_exception_ptr(StorageNetworkError(text, e.timedOut(), text));
    } catch (...) {
    }
    return std::make_exception_ptr(BackupError(text));
}

} // namespace

ZoltbakFileServiceImpl::ZoltbakFileServiceImpl(ZoltbakConfig config) : _config(std::move(config)) {}

// Both keys are required because uploadFile dereferences secretKey and secret without a further
// check.
bool ZoltbakFileServiceImpl::uploadEncrypted() const
{
    return _config.isPrivate && _config.hasBothKeys();
}

// Asks only for hasSecretKey(), so _downloadFile does not count on both optionals being set and
// reads them with value_or.
bool ZoltbakFileServiceImpl::downloadEncrypted() const
{
    return _config.isPrivate && _config.hasSecretKey();
}

QString ZoltbakFileServiceImpl::getAssetsPath(const QString &name) const
{
    // The client is not used; asking for one only tells whether a storage is configured.
    if (!ZoltbakStorageClientService::getInstance(_config))
        throw BackupError(QStringLiteral("未配置存储服务"));
    return QString(_config.getRemoteAssetPath() + u'/' + FileUtils::getFileName(name));
}

QCoro::Task<QStringList> ZoltbakFileServiceImpl::storedNames()
{
    auto storage = ZoltbakStorageClientService::getInstance(_config);
    if (!storage)
        throw BackupError(QStringLiteral("未配置存储服务"));
    QList<ZoltbakStorageFile> listed;
    std::exception_ptr failure;
    try {
        listed = co_await storage->listFiles(_config.getRemoteAssetPath());
    } catch (const HttpStatusError &e) {
        // Nothing uploaded yet: WebDAV answers 404 where S3 lists nothing.
        if (e.statusCode() != 404)
            failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(listingFailure(failure));
    QStringList names;
    names.reserve(listed.size());
    for (const ZoltbakStorageFile &file : listed) {
        // An entry that does not say whether it is a folder counts as a file. Names are returned
        // as stored, so an ".enc" ending stays on.
        if (!file.isDir.value_or(false) && file.path)
            names << FileUtils::getFileName(*file.path);
    }
    co_return names;
}

// Returns the remote path and whether anything was sent. With encryption on, "photo.jpg" is stored
// as "photo.jpg.enc" with its digest in "photo.jpg.enc.sha256"; otherwise as "photo.jpg" and
// "photo.jpg.sha256".
QCoro::Task<ZoltbakAssetUpload> ZoltbakFileServiceImpl::uploadFile(QString localPath, bool askStored)
{
    if (!QFile::exists(localPath))
        throw BackupError(QString(QStringLiteral("本地文件不存在: ") + localPath));
    auto storage = ZoltbakStorageClientService::getInstance(_config);
    if (!storage)
        throw BackupError(QStringLiteral("未配置存储服务"));
    const QString name = FileUtils::getFileName(localPath);
    QString remotePath = QString(_config.getRemoteAssetPath() + u'/' + name);
    QString encryptedCopy;
    bool sent = false;
    std::exception_ptr failure;
    try {
        QString toSend = localPath;
        if (uploadEncrypted()) {
            const QString dir = _config.getLocalSecretAssetPath();
            if (!QDir(dir).exists() && !QDir().mkpath(dir))
                throw fileSystemError(QStringLiteral("无法创建文件夹"), dir);
            encryptedCopy = QString(dir + u'/' + name + QStringLiteral(".enc"));
            const QString secretKey = *_config.secretKey;
            const QString secret = *_config.secret;
            const QString target = encryptedCopy;
            // The job captures copies of the keys and paths, so it does not reach into this object
            // from the background.
            auto job2 = [=] { ZoltbakCryptUtil(secretKey, secret).encryptFile(localPath, target); };
            co_await base::runInBackground(job2);
            remotePath += QStringLiteral(".enc");
            toSend = encryptedCopy;
        }
        // Taken over the bytes that are sent, encrypted or not, so a reader can check them before
        // decrypting.
        const QString digest = co_await digestOf(toSend);
        std::optional<QString> stored;
        try {
            if (askStored) {
                if (auto bytes = co_await storage->readFile(QString(remotePath + QStringLiteral(".sha256"))))
                    stored = QString::fromUtf8(*bytes).trimmed();
            }
        } catch (...) {
            // A sidecar that cannot be read counts as no stored copy. An empty optional never
            // equals the digest, so the file is sent, just as when askStored is false.
            stored.reset();
        }
        if (stored != digest) {
            sent = true;
            // The file goes before its sidecar: the new digest is written only once the bytes it
            // describes are up. If the sidecar then fails, the whole upload is reported as failed.
            co_await storage->uploadFile(remotePath, toSend);
            const QString sidecar = QString(remotePath + QStringLiteral(".sha256"));
            std::exception_ptr sidecarFailure;
            try {
                co_await storage->writeFile(sidecar, digest.toUtf8());
            } catch (...) {
                sidecarFailure = sidecarUnwritable(std::current_exception(), sidecar);
            }
            if (sidecarFailure)
                std::rethrow_exception(sidecarFailure);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached after success and failure alike, which is why the exception waits in a variable: the
    // encrypted copy is deleted before it is thrown on.
    FileUtils::deleteFile(encryptedCopy);
    if (failure)
        std::rethrow_exception(failure);
    co_return ZoltbakAssetUpload{remotePath, sent};
}

QCoro::Task<QString> ZoltbakFileServiceImpl::downloadFile(QString remotePath)
{
    const QString name = FileUtils::getFileName(remotePath);
    // The name becomes a local file: it must not climb out of the assets folder.
    if (!base::isSafeName(name))
        throw BackupError(QString(QStringLiteral("非法的文件名: ") + name));
    QString localPath = _config.getLocalFileSavePath(name);
    FileUtils::createParentDir(localPath);
    // The local file carries the plain name: "photo.jpg.enc" loses 4 characters and becomes
    // "photo.jpg", with "photo.jpg.sha256" beside it as the digest file.
    if (localPath.endsWith(QStringLiteral(".enc")))
        localPath.chop(4);
    const QString digestPath = QString(localPath + QStringLiteral(".sha256"));
    // The existence checks come first, so neither the read nor the hash runs on a missing file.
    if (QFile::exists(digestPath) && QFile::exists(localPath)
        && FileUtils::readText(digestPath) == co_await digestOf(localPath))
        co_return localPath;
    co_await _downloadFile(remotePath, localPath, digestPath);
    co_return localPath;
}

// Fetches the sidecar into digestPath before the file itself, so without a usable checksum the
// larger transfer does not start. Throws unless localPath ends up holding content whose stored
// bytes matched.
QCoro::Task<void> ZoltbakFileServiceImpl::_downloadFile(QString remotePath, QString localPath, QString digestPath)
{
    auto storage = ZoltbakStorageClientService::getInstance(_config);
    if (!storage)
        throw BackupError(QStringLiteral("未配置存储服务"));
    QDir().mkpath(_config.getLocalAssetPath());
    const QString sidecarPath = QString(remotePath + QStringLiteral(".sha256"));
    std::exception_ptr failure;
    try {
        co_await storage->downloadFile(sidecarPath, digestPath);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (isNotFound(failure))
            sidecarDigest(std::nullopt, true); // throws: the checksum is not there
        std::rethrow_exception(sidecarUnreadable(failure, sidecarPath));
    }
    QString expected;
    try {
        QFile digest(digestPath);
        expected = sidecarDigest(digest.open(QIODevice::ReadOnly) ? std::optional(digest.readAll()) : std::nullopt,
                                 true);
    } catch (...) {
        // An unusable digest must not stay on disk, where the next downloadFile would compare the
        // local file against it.
        FileUtils::deleteFile(digestPath);
        throw;
    }
    // Encrypted bytes land beside the target under ".enc", so localPath is written only by the
    // decryption, after the digest has matched.
    const QString downloaded = downloadEncrypted() ? QString(localPath + QStringLiteral(".enc")) : localPath;
    co_await storage->downloadFile(remotePath, downloaded);
    if (co_await digestOf(downloaded) == expected) {
        if (downloadEncrypted()) {
            const QString secretKey = _config.secretKey.value_or(QString());
            const QString secret = _config.secret.value_or(QString());
            auto job3 = [=] { ZoltbakCryptUtil(secretKey, secret).decryptFile(downloaded, localPath); };
            co_await base::runInBackground(job3);
            FileUtils::deleteFile(downloaded);
        }
        co_return;
    }
    // The size goes into the error message, so it is read before the file is deleted. Dropping
    // both the file and its digest makes the next call fetch them anew.
    const qint64 size = QFileInfo(downloaded).size();
    FileUtils::deleteFile(downloaded);
    FileUtils::deleteFile(digestPath);
    throw BackupError(digestMismatch(size));
}

} // namespace backup
