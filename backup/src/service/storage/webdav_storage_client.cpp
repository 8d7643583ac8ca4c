/*
 * Turns storage operations into WebDAV requests and reads the answers: MKCOL, PUT, GET, DELETE,
 * and PROPFIND with its XML listing. A path passes through normalize() and fullUrl() into a
 * request from _request(), and an unexpected status becomes an HttpStatusError. Uploads meet in
 * _put(), which first makes the parent folders and may send the bytes a second time. What ties the
 * calls together is _knownFolders: creating and listing fill it, deleting and a failed PUT empty
 * part of it, and uploads use it to avoid asking for each ancestor again.
 */
#include "backup/src/service/storage/webdav_storage_client.h"

#include "backup/src/service/storage/storage_failure.h"
#include "backup/src/service/storage/storage_http.h"
#include "backup/src/utils/file_utils.h"
#include "base/protected_store.h"

#include <qcoro/qcorotimer.h>

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>

namespace backup {

namespace {

// Elements are matched by this namespace and their local name, so an answer may use "d:", "D:" or
// a default namespace alike.
constexpr auto davNs = u"DAV:";

// Gives the form in which paths are sent and remembered: "\a\b" and "/a/b" both become "a/b". One
// leading slash goes and a trailing one stays, so code that compares folders has to deal with the
// end itself.
QString normalize(const QString &path)
{
    QString out = path;
    out.replace(u'\\', u'/');
    if (out.startsWith(u'/'))
        out.remove(0, 1);
    return out;
}

// "读取文件失败: 无权访问（403）: a/b.txt": what was asked, what the answer
// means, of which object; what happened first, so a reason cut short for
// its two lines still says it.
QString statusFailure(const QString &what, const QString &path, int status)
{
    return QString(what + storageStatusText(status) + QStringLiteral(": ") + normalize(path));
}

// "scheme://host[:port]" cut off as text, before any decoding: a decoded "%23"
// or "%3F" in the path would otherwise read as the start of a fragment or query.
QString withoutOrigin(const QString &href)
{
    static const QRegularExpression origin(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://[^/]*"));
    const QRegularExpressionMatch match = origin.match(href);
    if (!match.hasMatch())
        return href;
    const QString path = href.mid(match.capturedLength());
    return path.isEmpty() ? QStringLiteral("/") : path;
}

// A missing or non-text value gives nullopt, not an error. _request() then leaves out the
// Authorization header, so a server without login needs no special setting.
std::optional<QString> optionalSecret(const base::Json &settings, const char *key)
{
    const auto it = settings.find(key);
    if (it == settings.end() || !it->is_string())
        return std::nullopt;
    return base::ProtectedStore::instance().unprotect(base::fromStd(it->get<std::string>()));
}

// Children of the current element, read to its end; `visit` sees each child start
// and must consume it (readElementText / skipCurrentElement / nested loop).
template <typename Visit>
void forEachChild(QXmlStreamReader &xml, Visit visit)
{
    // readNextStartElement() stops at the end tag of the element the reader stands in. That works
    // only while `visit` leaves the reader at the end of its child; otherwise the next call would
    // go down into that child and the nesting would be lost.
    while (xml.readNextStartElement())
        visit();
}

// What one DAV "response" element says about one resource. `collection` has three states: true,
// false for a resourcetype without a collection in it, and nullopt when the server gave no usable
// resourcetype.
struct DavResponse
{
    QString href;
    bool hasHref = false;
    std::optional<bool> collection; // from the first 200 propstat with a resourcetype
};

// Expects the reader on the start tag of a "response" and leaves it at the matching end tag, so
// the loops in parseListing() and _folderExists() can go on from there.
DavResponse readResponse(QXmlStreamReader &xml)
{
    DavResponse out;
    forEachChild(xml, [&] {
        if (xml.namespaceUri() == davNs && xml.name() == u"href" && !out.hasHref) {
            out.href = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            out.hasHref = true;
        } else if (xml.namespaceUri() == davNs && xml.name() == u"propstat") {
            // Status and property are kept until the propstat ends, because the order of "prop"
            // and "status" inside it must not matter.
            QString status;
            std::optional<bool> collection;
            forEachChild(xml, [&] {
                if (xml.namespaceUri() == davNs && xml.name() == u"status") {
                    status = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                } else if (xml.namespaceUri() == davNs && xml.name() == u"prop") {
                    forEachChild(xml, [&] {
                        if (xml.namespaceUri() == davNs && xml.name() == u"resourcetype" && !collection) {
                            bool isCollection = false;
                            forEachChild(xml, [&] {
                                if (xml.namespaceUri() == davNs && xml.name() == u"collection")
                                    isCollection = true;
                                xml.skipCurrentElement();
                            });
                            collection = isCollection;
                        } else {
                            xml.skipCurrentElement();
                        }
                    });
                } else {
                    xml.skipCurrentElement();
                }
            });
            // A propstat for properties the server could not give may also carry an empty
            // resourcetype, under a status such as 404. Taking that one would turn a folder into a
            // file, so only a block with 200 counts, and the first such block wins.
            if (!out.collection && collection && status.contains(u"200"))
                out.collection = collection;
        } else {
            xml.skipCurrentElement();
        }
    });
    return out;
}

} // namespace

// The timeout starts at the default of StorageHttp; setTransferTimeoutMs() changes it for requests
// sent afterwards.
WebDAVStorageClient::WebDAVStorageClient(QString url, std::optional<QString> username, std::optional<QString> password)
    : _url(std::move(url)), _username(std::move(username)), _password(std::move(password)),
      _transferTimeoutMs(StorageHttp::defaultTransferTimeoutMs)
{
}

WebDAVStorageClient::~WebDAVStorageClient() = default;

// "url" must be present and a string, since at() and get() throw otherwise. build() in the client
// service checks this before it calls here.
std::shared_ptr<ZoltbakStorageClientService> WebDAVStorageClient::fromSettings(const base::Json &settings)
{
    return std::make_shared<WebDAVStorageClient>(base::fromStd(settings.at("url").get<std::string>()),
                                                 optionalSecret(settings, "username"),
                                                 optionalSecret(settings, "password"));
}

// Encodes segment by segment, so the slashes between them stay separators: "a b\c#.txt" becomes
// "a%20b/c%23.txt" below the base URL. An empty path gives the base URL itself, ending in a slash.
QUrl WebDAVStorageClient::fullUrl(const QString &path, bool asCollection) const
{
    QByteArray encoded;
    const QStringList segments = normalize(path).split(u'/');
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (i > 0)
            encoded += '/';
        encoded += QUrl::toPercentEncoding(segments[i]);
    }
    QString text = _url;
    if (!text.endsWith(u'/'))
        text += u'/';
    text += QString::fromLatin1(encoded);
    // Collections are addressed with a trailing slash. A path that already ends in one does not
    // get a second.
    if (asCollection && !text.endsWith(u'/'))
        text += u'/';
    return QUrl(text, QUrl::TolerantMode);
}

StorageHttpRequest WebDAVStorageClient::_request(const QUrl &url) const
{
    StorageHttpRequest request(url);
    // Credentials go out with the first request, without waiting for a 401, and only when both
    // parts are set. The pair is joined as UTF-8 before base64: user "a" and password "b" give
    // "a:b", sent as "YTpi".
    if (_username && _password) {
        const QByteArray pair = QString(*_username + u':' + *_password).toUtf8();
        request.setRawHeader("Authorization", "Basic " + pair.toBase64());
    }
    return request;
}

// Makes one folder; its parent must exist already, which is why _ensureParentDirsExist() calls
// this from the top down. Success means the folder is there, not that this call made it.
QCoro::Task<void> WebDAVStorageClient::createFolder(QString path)
{
    const StorageHttpRequest request = _request(fullUrl(path, true));
    const QByteArray none;
    // Servers answer an existing collection, or one another upload is creating
    // right now, with 403, 405, 409 or 423; whether it is there decides. 423
    // (locked) passes once the other create is done, so it is asked again.
    for (int attempt = 0;; ++attempt) {
        const auto response = co_await StorageHttp::send(request, "MKCOL", none, _transferTimeoutMs);
        // The order saves requests: 201 and 405 settle it at once, and only another status costs a
        // PROPFIND.
        if (response.status == 201 || response.status == 405 || co_await _folderExists(path))
            break;
        if (response.status != 423 || attempt >= 4)
            throw HttpStatusError(statusFailure(QStringLiteral("创建文件夹失败: "), path, response.status),
                                  response.status);
        // The wait doubles from 25 ms: 25, 50, 100 and 200 after attempts 0 to 3. A 423 on attempt
        // 4 is thrown, so there are at most five MKCOLs and 375 ms of waiting.
        co_await QCoro::sleepFor(std::chrono::milliseconds(25 << attempt));
    }
    _knownFolders.insert(normalize(path));
}

// Asks about the folder alone (Depth 0). Another status than 207, unreadable XML and a missing
// resourcetype count as "no", so createFolder() reports its own MKCOL status instead of a failure
// from here.
QCoro::Task<bool> WebDAVStorageClient::_folderExists(QString path)
{
    static const QByteArray body = QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:resourcetype/></d:prop></d:propfind>");
    const QUrl url = fullUrl(path, true);
    StorageHttpRequest request = _request(url);
    request.setRawHeader("Depth", "0");
    request.setRawHeader("Content-Type", "application/xml; charset=utf-8");
    const auto response = co_await StorageHttp::send(request, "PROPFIND", body, _transferTimeoutMs);
    if (response.status != 207)
        co_return false;
    QXmlStreamReader xml(response.body);
    while (!xml.atEnd()) {
        xml.readNext();
        // With Depth 0 the first response describes the folder itself, so nothing after it is
        // read. A plain file of that name gives false.
        if (xml.isStartElement() && xml.namespaceUri() == davNs && xml.name() == u"response")
            co_return readResponse(xml).collection.value_or(false);
    }
    co_return false;
}

// For the listed path "a/b" this adds "a" and "a/b", then the subfolders found. Later uploads
// below them start without any MKCOL.
void WebDAVStorageClient::_rememberListed(const QString &path, const QList<ZoltbakStorageFile> &entries)
{
    QString prefix;
    for (const QString &part : normalize(path).split(u'/', Qt::SkipEmptyParts)) {
        prefix = prefix.isEmpty() ? part : QString(prefix + u'/' + part);
        _knownFolders.insert(prefix);
    }
    for (const ZoltbakStorageFile &entry : entries) {
        if (entry.isDir.value_or(false) && entry.path && !entry.path->isEmpty())
            _knownFolders.insert(normalize(*entry.path));
    }
}

void WebDAVStorageClient::_forgetFolders(const QString &path)
{
    const QString folder = normalize(path);
    const QString below = QString(folder + u'/');
    // The slash in `below` keeps neighbours apart: forgetting "a" drops "a" and "a/b" but not
    // "ab".
    _knownFolders.removeIf([&](const QString &known) { return known == folder || known.startsWith(below); });
}

QCoro::Task<void> WebDAVStorageClient::deleteFile(QString path)
{
    // Forgotten before the request goes out, so an upload that starts while the DELETE is under
    // way does not rely on the folder. If the delete fails, the cost is only a repeated MKCOL.
    _forgetFolders(path);
    const StorageHttpRequest request = _request(fullUrl(path));
    const QByteArray none;
    const auto response = co_await StorageHttp::send(request, "DELETE", none, _transferTimeoutMs);
    // 404 counts as success: the object is gone either way, so a delete can be repeated.
    if (response.status != 200 && response.status != 204 && response.status != 404)
        throw HttpStatusError(statusFailure(QStringLiteral("删除文件失败: "), path, response.status), response.status);
}

QCoro::Task<void> WebDAVStorageClient::deleteFolder(QString path)
{
    // WebDAV's DELETE on a collection takes its contents along, so no walk over the children is
    // needed.
    co_await deleteFile(std::move(path));
}

QCoro::Task<QList<ZoltbakStorageFile>> WebDAVStorageClient::listFiles(QString path)
{
    static const QByteArray body = QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:resourcetype/><d:displayname/><d:getcontentlength/></d:prop>"
        "</d:propfind>");
    const QUrl url = fullUrl(path, true);
    StorageHttpRequest request = _request(url);
    request.setRawHeader("Depth", "1");
    request.setRawHeader("Content-Type", "application/xml; charset=utf-8");
    const auto response = co_await StorageHttp::send(request, "PROPFIND", body, _transferTimeoutMs);
    // The URL in the message is stripped of user info, since a configured URL may carry a name and
    // password.
    if (response.status != 207)
        throw HttpStatusError(QString(statusFailure(QStringLiteral("列出文件失败: "), path, response.status)
                                      + QStringLiteral(", URL: ") + url.toString(QUrl::RemoveUserInfo)
                                      + QStringLiteral(", 响应: ") + StorageHttp::excerpt(response.body)),
                              response.status);
    // Parsing comes first: a broken listing throws here and adds nothing to the remembered
    // folders.
    auto entries = parseListing(response.body, url, path);
    _rememberListed(path, entries);
    co_return entries;
}

QList<ZoltbakStorageFile> WebDAVStorageClient::parseListing(const QByteArray &body, const QUrl &requested,
                                                            const QString &listedPath)
{
    // Hrefs and the requested path are compared decoded, because a server may escape characters
    // differently from fullUrl(). A request for "/dav/a%20b/" gives the prefix "/dav/a b/" and the
    // bare form "/dav/a b"; for the server root the prefix is "/" and the bare form is empty.
    QString folder = requested.path(QUrl::FullyDecoded);
    if (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    if (folder.startsWith(u'/'))
        folder.remove(0, 1);
    const QString prefix = folder.isEmpty() ? QStringLiteral("/") : QString(u'/' + folder + u'/');
    const QString prefixBare = prefix.size() > 1 ? prefix.left(prefix.size() - 1) : QString();

    // Entry paths are rebuilt from the path the caller listed, not from the href, so the base
    // URL's own path stays out of them. Listing "x" under "/dav/" turns "/dav/x/c.txt" into
    // "x/c.txt".
    QString listed = normalize(listedPath);
    if (!listed.isEmpty() && !listed.endsWith(u'/'))
        listed += u'/';

    QList<ZoltbakStorageFile> entries;
    QSet<QString> seen;
    QXmlStreamReader xml(body);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.namespaceUri() != davNs || xml.name() != u"response")
            continue;
        const DavResponse response = readResponse(xml);
        if (response.href.isEmpty())
            continue;
        // Origin first, decoding second: the other way round, an escaped character could change
        // where the path begins.
        QString href = QUrl::fromPercentEncoding(withoutOrigin(response.href).toUtf8());
        if (href.isEmpty())
            continue;
        if (!href.startsWith(u'/'))
            href.prepend(u'/');
        // A Depth 1 answer contains the listed folder too, with or without its final slash. It
        // must not appear as its own child.
        if (href == prefix || href == prefixBare || !href.startsWith(prefix))
            continue;
        const QString relative = href.mid(prefix.size());
        if (relative.isEmpty())
            continue;
        const QStringList pieces = relative.split(u'/');
        if (pieces.size() >= 2 && !pieces.last().isEmpty())
            continue;
        // Either sign is enough: a collection resourcetype or a trailing slash. Without a
        // resourcetype the slash alone decides.
        const bool isDir = response.collection ? (*response.collection || href.endsWith(u'/')) : href.endsWith(u'/');
        // "/dav/a" and "/dav/a/" are one resource, so the key drops the slash and the first of
        // them is kept.
        QString key = href;
        if (key.size() > 1 && key.endsWith(u'/'))
            key.chop(1);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        QString entryPath = QString(listed + relative);
        if (entryPath.endsWith(u'/'))
            entryPath.chop(1);
        entries.append(ZoltbakStorageFile{entryPath, isDir});
    }
    // A parse error also ends the loop above, so it has to be checked here; entries read before it
    // are discarded rather than returned as a short list. An empty body is tested first because
    // the XML reader would report it as a premature end as well.
    if (xml.hasError()) {
        const QString what = body.isEmpty() ? QStringLiteral("存储服务的回答为空，不是文件列表")
                             : xml.error() == QXmlStreamReader::PrematureEndOfDocumentError
                                 ? QStringLiteral("存储服务的文件列表不完整，回答在中途结束")
                                 : QStringLiteral("存储服务的文件列表已损坏，不是有效的 XML");
        throw StorageAnswerError(
            QString(QStringLiteral("列出文件失败: ") + what + QStringLiteral(": ") + normalize(listedPath)), what);
    }
    return entries;
}

// Only 404 means "no such file" and gives nullopt; an empty file gives empty bytes. Other statuses
// throw, so an outage is not mistaken for a missing file.
QCoro::Task<std::optional<QByteArray>> WebDAVStorageClient::readFile(QString path)
{
    const StorageHttpRequest request = _request(fullUrl(path));
    const QByteArray none;
    auto response = co_await StorageHttp::send(request, "GET", none, _transferTimeoutMs);
    if (response.status == 200)
        co_return std::optional<QByteArray>(std::move(response.body));
    if (response.status == 404)
        co_return std::nullopt;
    throw HttpStatusError(QString(statusFailure(QStringLiteral("读取文件失败: "), path, response.status)
                                  + QStringLiteral(", 响应: ") + StorageHttp::excerpt(response.body)),
                          response.status);
}

QCoro::Task<void> WebDAVStorageClient::downloadFile(QString remotePath, QString localPath)
{
    // QSaveFile writes a temporary file beside the target, so the directory must exist before
    // open().
    FileUtils::createParentDir(localPath);
    // The old file stays until the whole body has arrived.
    auto sink = std::make_unique<QSaveFile>(localPath);
    if (!sink->open(QIODevice::WriteOnly))
        throw fileSystemError(sink->errorString(), localPath);
    const StorageHttpRequest request = _request(fullUrl(remotePath));
    const auto response = co_await StorageHttp::sendToFile(request, "GET", 200, sink.get(), _transferTimeoutMs);
    if (response.status != 200) {
        sink->cancelWriting();
        throw HttpStatusError(statusFailure(QStringLiteral("下载文件失败: "), remotePath, response.status),
                              response.status);
    }
    // commit() moves the temporary file over the target. If the transfer throws before this,
    // destroying the sink discards the partial file.
    if (!sink->commit())
        throw fileSystemError(sink->errorString(), localPath);
}

// Makes the missing parents of a file path. True means that at least one parent was only
// remembered, not confirmed by the server during this call; _put() uses that to decide whether a
// second try makes sense.
QCoro::Task<bool> WebDAVStorageClient::_ensureParentDirsExist(QString path)
{
    QStringList parts = normalize(path).split(u'/');
    // The last part is the file's own name: "a/b/c.txt" leaves "a" and "b", and "c.txt" leaves
    // nothing.
    parts.removeLast();
    parts.removeAll(QString());
    QString prefix;
    bool skipped = false;
    const auto allKnown = [&] {
        QString folder;
        for (const QString &part : std::as_const(parts)) {
            folder = folder.isEmpty() ? part : QString(folder + u'/' + part);
            if (!_knownFolders.contains(folder))
                return false;
        }
        return true;
    };
    // The usual case after the first upload: no request and no lock. A file at the root has no
    // parents to trust and answers false.
    if (allKnown())
        co_return !parts.isEmpty();
    // An upload that waited here looks at each folder again in the loop, so it skips those the
    // holder of the lock has just made.
    auto guard = co_await _folderLock.scopedLock();
    for (const QString &part : std::as_const(parts)) {
        if (part.isEmpty())
            continue;
        prefix = prefix.isEmpty() ? part : QString(prefix + u'/' + part);
        // Made by this client already: no request per ancestor on every upload.
        if (_knownFolders.contains(prefix)) {
            skipped = true;
            continue;
        }
        try {
            co_await createFolder(prefix);
        } catch (const BackupError &e) {
            if (!e.message().contains(u"405"))
                throw;
        }
    }
    co_return skipped;
}

QCoro::Task<void> WebDAVStorageClient::_put(QString path, QByteArray bytes, QString failure)
{
    // Whether a remembered folder was relied on has to be noted before the PUT, as the answer is
    // read in that light.
    const bool trustedCache = co_await _ensureParentDirsExist(path);
    StorageHttpRequest request = _request(fullUrl(path));
    request.setRawHeader("Content-Type", "application/octet-stream");
    auto response = co_await StorageHttp::send(request, "PUT", bytes, _transferTimeoutMs);
    // 409 (404 on rclone): a parent is missing. Another device, or whoever
    // keeps the server, may have removed a folder this client remembers;
    // make the parents again and send once more.
    if ((response.status == 409 || response.status == 404) && trustedCache) {
        // For "a/b/c.txt" this forgets "a" and what lies below it, since it is unknown which level
        // has vanished. The next call then asks for the parents from the top. There is one repeat
        // only; its status is final.
        _forgetFolders(normalize(path).section(u'/', 0, 0));
        co_await _ensureParentDirsExist(path);
        response = co_await StorageHttp::send(request, "PUT", bytes, _transferTimeoutMs);
    }
    // A PUT that replaces a file may answer 200, 201 or 204.
    if (response.status != 200 && response.status != 201 && response.status != 204)
        throw HttpStatusError(statusFailure(failure, path, response.status), response.status);
}

QCoro::Task<void> WebDAVStorageClient::uploadFile(QString remotePath, QString localPath)
{
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        throw fileSystemError(file.errorString(), localPath);
    // The content is read into memory as a whole, which lets _put() send the same bytes twice. The
    // file is closed before the transfer and not held open during it.
    QByteArray bytes = file.readAll();
    file.close();
    QString failure = QStringLiteral("上传文件失败: ");
    co_await _put(std::move(remotePath), std::move(bytes), std::move(failure));
}

QCoro::Task<void> WebDAVStorageClient::writeFile(QString path, QByteArray bytes)
{
    // Differs from uploadFile() only in the source of the bytes and in the words that open a
    // failure message.
    QString failure = QStringLiteral("写入文件失败: ");
    co_await _put(std::move(path), std::move(bytes), std::move(failure));
}

} // namespace backup
