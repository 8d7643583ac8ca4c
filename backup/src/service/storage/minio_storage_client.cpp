/*
 * Turns storage calls into S3 object requests on one bucket, with folders imitated by key
 * prefixes. Paths go through normalizePath or folderPrefix, then to the shared S3Client, whose
 * S3Error answers are sorted here into "missing", "not implemented" and real failures. Listing
 * starts with the V1 request and reading with a plain GET; when the service answers that these are
 * not implemented, _listFilesFallbackV2 and _readFileFallback try another request. Failures passed
 * on mostly gain the operation and the key in their message, while their code stays readable for
 * callers.
 */
#include "backup/src/service/storage/minio_storage_client.h"

#include "backup/src/service/storage/s3_client.h"
#include "backup/src/service/storage/storage_http.h"
#include "backup/src/utils/file_utils.h"
#include "base/protected_store.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>

namespace backup {

namespace {

// Object keys have no leading slash here: "/dev\a.txt" becomes "dev/a.txt". Just one slash is
// taken off.
QString normalizePath(const QString &path)
{
    QString out = path;
    out.replace(u'\\', u'/');
    if (out.startsWith(u'/'))
        out.remove(0, 1);
    return out;
}

// The closing slash keeps neighbours out: "dev" as a bare prefix would also match "dev2/a.txt",
// "dev/" does not. An empty path stays empty, which as a prefix matches the whole bucket.
QString folderPrefix(const QString &path)
{
    QString prefix = normalizePath(path);
    if (!prefix.isEmpty() && !prefix.endsWith(u'/'))
        prefix += u'/';
    return prefix;
}

// "NotFound" is what S3Client reports for a 404 whose body names no code, as after a HEAD. Other
// codes, such as that of a missing bucket, do not count as a missing object.
bool isMissing(const S3Error &error)
{
    return error.code() == u"NoSuchKey" || error.code() == u"NotFound";
}

// A listing answer that is no listing names the folder asked for; a
// failure of the network says so itself.
[[noreturn]] void rethrowListing(const std::exception_ptr &failure, const QString &prefix)
{
    const QString operation = QStringLiteral("列出文件失败: ");
    try {
        // S3Error derives from BackupError, so its handler has to come first or the code and
        // status would be lost. A page that parseListPage rejects arrives as a plain BackupError
        // and takes the last handler. An exception of another type passes through unchanged.
        std::rethrow_exception(failure);
    } catch (const S3Error &e) {
        throw S3Error(e, operation, prefix);
    } catch (const StorageNetworkError &) {
        throw;
    } catch (const BackupError &e) {
        throw StorageAnswerError(QString(operation + e.message() + QStringLiteral(": ") + prefix), e.message());
    }
}

QString text(const base::Json &settings, const char *key)
{
    return base::fromStd(settings.at(key).get<std::string>());
}

void addListEntry(QList<ZoltbakStorageFile> &entries, QSet<QString> &seen, const QString &rawKey, const QString &prefix,
                  const QString &path)
{
    QString key = normalizePath(rawKey);
    // The folder's own marker object is not an entry of the folder.
    if (key == prefix || key == path)
        return;
    const QString rest = key.startsWith(prefix) ? key.mid(prefix.size()) : key;
    const bool isDir = key.endsWith(u'/') || rest.contains(u'/');
    // A service may ignore the delimiter and send deep keys. With prefix "dev/", the key
    // "dev/a/b.txt" leaves "a/b.txt", so it is reported as the folder "dev/a".
    if (isDir && !key.endsWith(u'/'))
        key = QString(prefix + rest.section(u'/', 0, 0));
    if (key.size() > 1 && key.endsWith(u'/'))
        key.chop(1);
    // Many deep keys, or a key and a common prefix, can shrink to the same name; the first one
    // wins. The caller keeps the set across pages, so a repeat on a later page is dropped too.
    if (seen.contains(key))
        return;
    seen.insert(key);
    entries.append(ZoltbakStorageFile{key, isDir});
}

// Adds one listing page, keys and common prefixes alike. Answers false when
// listing must stop: the last page, or a marker that does not move (which
// would page forever).
bool addListPage(QList<ZoltbakStorageFile> &entries, QSet<QString> &seen, const S3ListPage &page, const QString &marker,
                 const QString &prefix, const QString &path)
{
    for (const QString &key : page.keys)
        addListEntry(entries, seen, key, prefix, path);
    for (const QString &common : page.commonPrefixes)
        addListEntry(entries, seen, common, prefix, path);
    return page.truncated && !page.nextMarker.isEmpty() && page.nextMarker != marker;
}

} // namespace

MinioStorageClient::MinioStorageClient(const QString &endpoint, const QString &accessKey, const QString &secretKey,
                                       const QString &bucket, const std::optional<QString> &region)
    : _client(std::make_shared<S3Client>(
        StorageClientUtil::createMinioClient(endpoint, accessKey, secretKey, bucket, region))),
      _bucket(bucket)
{
}

MinioStorageClient::~MinioStorageClient() = default;

std::shared_ptr<ZoltbakStorageClientService> MinioStorageClient::fromSettings(const base::Json &settings)
{
    auto &store = base::ProtectedStore::instance();
    std::optional<QString> region;
    // The region is optional: if it is absent or not a string it stays unset, and the request
    // signing then picks its default.
    if (const auto it = settings.find("region"); it != settings.end() && it->is_string())
        region = base::fromStd(it->get<std::string>());
    return std::make_shared<MinioStorageClient>(
        text(settings, "endpoint"), store.unprotect(text(settings, "accessKey")),
        store.unprotect(text(settings, "secretKey")), text(settings, "bucket"), region);
}

bool MinioStorageClient::_isNotImplementedError(const S3Error &error)
{
    if (error.code() == u"NotImplemented" || error.code() == u"NotImplementedException")
        return true;
    // Some services answer with another code and say it only in words, so the text is searched as
    // well, without regard to case. The service's own message is preferred; the composed one
    // serves when that is empty.
    const QString message = error.s3Message().isEmpty() ? error.message() : error.s3Message();
    return message.contains(u"not implemented", Qt::CaseInsensitive);
}

QCoro::Task<void> MinioStorageClient::createFolder(QString path)
{
    QString key = normalizePath(path);
    if (!key.endsWith(u'/'))
        key += u'/';
    const auto client = _client;
    try {
        // An empty object whose key ends in "/" stands for the folder. A service that does not
        // implement this is no failure, since a prefix exists as soon as an object lies under it.
        const QByteArray marker;
        co_await client->putObject(key, marker);
    } catch (const S3Error &e) {
        if (!_isNotImplementedError(e))
            throw S3Error(e, QStringLiteral("创建文件夹失败: "), key);
    }
}

QCoro::Task<void> MinioStorageClient::deleteFile(QString path)
{
    const QString key = normalizePath(path);
    // This copy of the pointer keeps the S3Client alive while the coroutine is suspended.
    const auto client = _client;
    try {
        co_await client->removeObject(key);
    } catch (const S3Error &e) {
        if (e.code() != u"NoSuchKey")
            throw S3Error(e, QStringLiteral("删除文件失败: "), key);
    }
}

QCoro::Task<void> MinioStorageClient::deleteFolder(QString path)
{
    const QString prefix = folderPrefix(path);
    const auto client = _client;
    // All keys are gathered before the first delete, so removals cannot shift the pages still to
    // be read. The listing has no delimiter and therefore reaches every depth.
    QStringList keys;
    try {
        QString token;
        for (;;) {
            const QString none;
            const S3ListPage page = co_await client->listObjectsV2(prefix, none, token);
            keys += page.keys;
            // A token that repeats would fetch the same page forever, so it ends the loop like the
            // last page does.
            if (!page.truncated || page.nextMarker.isEmpty() || page.nextMarker == token)
                break;
            token = page.nextMarker;
        }
    } catch (const S3Error &e) {
        if (!isMissing(e))
            throw;
    }
    // One request per key, in sequence; a failure throws and leaves the remaining keys in place.
    for (const QString &key : std::as_const(keys))
        co_await deleteFile(key);
    // Removes the marker object in case the listing did not name it. An empty prefix has no
    // marker.
    if (!prefix.isEmpty()) {
        try {
            co_await client->removeObject(prefix);
        } catch (const S3Error &e) {
            if (!isMissing(e))
                throw;
        }
    }
}

QCoro::Task<QList<ZoltbakStorageFile>> MinioStorageClient::listFiles(QString path)
{
    const QString prefix = folderPrefix(path);
    const auto client = _client;
    QList<ZoltbakStorageFile> entries;
    QSet<QString> seen;
    // C++ forbids co_await inside a catch block, so the handlers only note the outcome and the
    // work goes on below them.
    bool fallback = false;
    std::exception_ptr failure;
    try {
        QString marker;
        for (;;) {
            const QString delimiter = QStringLiteral("/");
            const S3ListPage page = co_await client->listObjectsV1(prefix, delimiter, marker);
            if (!addListPage(entries, seen, page, marker, prefix, path))
                break;
            marker = page.nextMarker;
        }
    } catch (const S3Error &e) {
        if (_isNotImplementedError(e))
            fallback = true;
        else
            failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        rethrowListing(failure, prefix);
    // The fallback starts with its own empty list, so entries from V1 pages read before the
    // refusal are not doubled.
    if (fallback)
        co_return co_await _listFilesFallbackV2(prefix, path);
    co_return entries;
}

QCoro::Task<QList<ZoltbakStorageFile>> MinioStorageClient::_listFilesFallbackV2(QString prefix, QString path)
{
    const auto client = _client;
    QList<ZoltbakStorageFile> entries;
    QSet<QString> seen;
    std::exception_ptr failure;
    try {
        QString token;
        for (;;) {
            const QString delimiter = QStringLiteral("/");
            const S3ListPage page = co_await client->listObjectsV2(prefix, delimiter, token);
            if (!addListPage(entries, seen, page, token, prefix, path))
                break;
            token = page.nextMarker;
        }
    } catch (const S3Error &e) {
        // Missing means an empty folder here, and entries from earlier pages are dropped with it.
        if (isMissing(e))
            entries.clear();
        else
            failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        rethrowListing(failure, prefix);
    co_return entries;
}

QCoro::Task<std::optional<QByteArray>> MinioStorageClient::readFile(QString path)
{
    const QString key = normalizePath(path);
    const auto client = _client;
    bool fallback = false;
    try {
        QByteArray bytes = co_await client->getObject(key);
        co_return std::optional<QByteArray>(std::move(bytes));
    } catch (const S3Error &e) {
        if (isMissing(e))
            co_return std::nullopt;
        if (!_isNotImplementedError(e))
            throw S3Error(e, QStringLiteral("读取文件失败: "), key);
        // Leaving the handler normally is what leads to the fallback, as the other outcomes have
        // returned or thrown.
        fallback = true;
    }
    Q_UNUSED(fallback);
    co_return co_await _readFileFallback(key);
}

QCoro::Task<std::optional<QByteArray>> MinioStorageClient::_readFileFallback(QString key)
{
    const auto client = _client;
    try {
        // Asks for the size with a HEAD, then fetches that many bytes as a range, for services
        // that refuse the plain GET.
        const qint64 size = co_await client->statObject(key);
        // An empty object cannot be asked for as a range: length 0 would give "bytes=0--1".
        if (size == 0)
            co_return std::optional<QByteArray>(QByteArray());
        QByteArray bytes = co_await client->getPartialObject(key, 0, size);
        co_return std::optional<QByteArray>(std::move(bytes));
    } catch (const S3Error &e) {
        if (!isMissing(e))
            throw S3Error(e, QStringLiteral("读取文件失败: "), key);
    }
    co_return std::nullopt;
}

QCoro::Task<void> MinioStorageClient::downloadFile(QString remotePath, QString localPath)
{
    // The whole object is held in memory, and the local file is not touched until it has arrived.
    const auto bytes = co_await readFile(remotePath);
    // Missing reads as the storage's "not found", as a WebDAV download's 404 does.
    if (!bytes)
        throw S3Error(S3Error(QStringLiteral("NoSuchKey"), QString(), 404), QStringLiteral("下载文件失败: "),
                      normalizePath(remotePath));
    FileUtils::createParentDir(localPath);
    QSaveFile out(localPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(*bytes) != bytes->size() || !out.commit())
        throw fileSystemError(out.errorString(), localPath);
}

QCoro::Task<void> MinioStorageClient::uploadFile(QString remotePath, QString localPath)
{
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        throw fileSystemError(file.errorString(), localPath);
    QByteArray bytes = file.readAll();
    // Closed before the transfer, so the local file is not held open while the request runs.
    file.close();
    QString failure = QStringLiteral("上传文件失败: ");
    co_await _put(std::move(remotePath), std::move(bytes), std::move(failure));
}

QCoro::Task<void> MinioStorageClient::writeFile(QString path, QByteArray bytes)
{
    QString failure = QStringLiteral("写入文件失败: ");
    co_await _put(std::move(path), std::move(bytes), std::move(failure));
}

QCoro::Task<void> MinioStorageClient::_put(QString path, QByteArray bytes, QString failure)
{
    const QString key = normalizePath(path);
    const auto client = _client;
    try {
        co_await client->putObject(key, std::move(bytes));
    } catch (const S3Error &e) {
        if (!_isNotImplementedError(e))
            throw S3Error(e, failure, key);
        // Unlike in createFolder this must not be swallowed, or the caller would take unsaved
        // bytes for stored. It is a plain BackupError, so handlers for S3Error do not see it.
        throw BackupError(QString(QStringLiteral("当前存储服务不支持此操作(写入文件): ") + e.s3Message()));
    }
}

} // namespace backup
