/*
 * Speaks the S3 REST protocol for one endpoint and bucket. Each public request method fills a Call
 * and hands it to _send, which has _signed build the signed request, sends it through StorageHttp
 * and turns a status outside 2xx into an S3Error. The signature and the URL are built from the
 * same hostHeader, canonicalUri and query pairs, and must stay so, because the service recomputes
 * the signature from what it receives. Listing answers go on through parseListPage.
 */
#include "backup/src/service/storage/s3_client.h"

#include "backup/src/service/storage/storage_failure.h"
#include "backup/src/service/storage/storage_http.h"
#include "base/clock.h"

#include <QDateTime>
#include <QXmlStreamReader>

namespace backup {

namespace {

// The service's own message follows for whoever looks after it.
QString errorMessageOf(const QString &code, const QString &message, int status)
{
    QString text = s3ErrorText(code, status);
    if (!message.isEmpty())
        text += QString(QStringLiteral("：") + message);
    return text;
}

// Reads Code and Message from the XML error body. A body that is empty or something else, such as
// a proxy's HTML page, leaves both blank, and the status has to serve.
S3Error errorFromResponse(const StorageHttpResponse &response)
{
    QString code;
    QString message;
    QXmlStreamReader xml(response.body);
    if (xml.readNextStartElement() && xml.name() == u"Error") {
        while (xml.readNextStartElement()) {
            if (xml.name() == u"Code")
                code = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            else if (xml.name() == u"Message")
                message = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            else
                xml.skipCurrentElement();
        }
    }
    // HEAD answers carry no body; the status is all there is.
    if (code.isEmpty() && response.status == 404)
        code = QStringLiteral("NotFound");
    // Callers choose their fallbacks by code, so a bare 501 is given the code they look for. Other
    // statuses without a code keep it empty.
    if (code.isEmpty() && response.status == 501)
        code = QStringLiteral("NotImplemented");
    return S3Error(code, message, response.status);
}

// UTC is required: the trailing Z is literal text in the format, so local time would be labelled
// wrongly and the signature refused.
QByteArray amzNow()
{
    return QDateTime::fromMSecsSinceEpoch(base::Clock::current().nowMs(), Qt::UTC)
        .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
        .toLatin1();
}

} // namespace

// The base class is initialised before the members, so the message is composed while code and
// s3Message still hold their text; only then are they moved.
S3Error::S3Error(QString code, QString s3Message, int status)
    : BackupError(errorMessageOf(code, s3Message, status)), _code(std::move(code)), _s3Message(std::move(s3Message)),
      _status(status)
{
}

// Only the message grows, by operation and key. Code, service message and status are carried over,
// so tests such as code() == "NoSuchKey" still work on the wrapped error.
S3Error::S3Error(const S3Error &answer, const QString &operation, const QString &key)
    : BackupError(QString(operation + answer.message() + QStringLiteral(": ") + key)), _code(answer._code),
      _s3Message(answer._s3Message), _status(answer._status)
{
}

S3Client::S3Client(S3Endpoint endpoint)
    : _endpoint(std::move(endpoint)), _transferTimeoutMs(StorageHttp::defaultTransferTimeoutMs)
{
}

S3Client::~S3Client() = default;

QByteArray S3Client::hostHeader() const
{
    QByteArray host = _endpoint.virtualHostStyle ? QString(_endpoint.bucket + u'.' + _endpoint.host).toUtf8()
                                                 : _endpoint.host.toUtf8();
    // The port appears only when it is not the scheme's default, as HTTP clients write the Host
    // header. With TLS, port 9000 gives "host:9000" and port 443 just "host".
    const int defaultPort = _endpoint.useTls ? 443 : 80;
    if (_endpoint.port && *_endpoint.port != defaultPort)
        host += ':' + QByteArray::number(*_endpoint.port);
    return host;
}

QByteArray S3Client::canonicalUri(const QString &key) const
{
    QByteArray path = "/";
    // Path style puts the bucket first: bucket "notes" and key "a/b.txt" give "/notes/a/b.txt",
    // and no key gives "/notes". In virtual-host style the bucket is already in the host, so the
    // same key gives "/a/b.txt".
    if (!_endpoint.virtualHostStyle) {
        path += S3Signer::uriEncode(_endpoint.bucket, false);
        if (!key.isEmpty())
            path += '/';
    }
    return path + S3Signer::uriEncode(key, true);
}

QUrl S3Client::url(const QString &key, const S3Signer::Pairs &query) const
{
    QByteArray text = _endpoint.useTls ? "https://" : "http://";
    text += hostHeader() + canonicalUri(key);
    if (!query.isEmpty()) {
        QByteArrayList parts;
        // Values are joined as they stand, so whoever fills the query must have percent-encoded
        // them already.
        for (const auto &[k, v] : query)
            parts.append(k + '=' + v);
        text += '?' + parts.join('&');
    }
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

StorageHttpRequest S3Client::_signed(const Call &call) const
{
    const QByteArray payloadHash = S3Signer::sha256Hex(call.body);
    // Taken once and used for both the header and the signature; two readings of the clock could
    // differ by a second and spoil the match.
    const QByteArray amzDate = amzNow();
    S3Signer::Pairs headers{{"host", hostHeader()}, {"x-amz-content-sha256", payloadHash}, {"x-amz-date", amzDate}};
    if (!call.range.isEmpty())
        headers.append({"range", call.range});
    const QString region = _endpoint.region && !_endpoint.region->isEmpty() ? *_endpoint.region
                                                                            : QStringLiteral("us-east-1");
    const QByteArray authorization = S3Signer::authorization(call.method, canonicalUri(call.key), call.query, headers,
                                                             payloadHash, amzDate, region, _endpoint.accessKey,
                                                             _endpoint.secretKey);
    StorageHttpRequest request(url(call.key, call.query));
    // Sends exactly the headers that were signed.
    for (const auto &[k, v] : headers)
        request.setRawHeader(k, v);
    request.setRawHeader("Authorization", authorization);
    // Added after signing and not among the signed headers, so changing it does not affect the
    // signature.
    if (QByteArray(call.method) == "PUT")
        request.setRawHeader("Content-Type", "application/octet-stream");
    return request;
}

// The Call is taken by reference across a suspension, so the caller must keep it alive until the
// task ends; the methods below do so with a local. The same holds for headersOut, which is filled
// only on success.
QCoro::Task<QByteArray> S3Client::_send(const Call &call, QList<QPair<QByteArray, QByteArray>> *headersOut)
{
    const StorageHttpRequest request = _signed(call);
    auto response = co_await StorageHttp::send(request, call.method, call.body, _transferTimeoutMs);
    // A redirect is an error here too, since 3xx lies outside the range.
    if (response.status < 200 || response.status >= 300)
        throw errorFromResponse(response);
    if (headersOut)
        *headersOut = response.headers;
    co_return std::move(response.body);
}

QCoro::Task<void> S3Client::createBucket()
{
    Call call{"PUT", QString(), {}, {}, {}};
    try {
        co_await _send(call, nullptr);
    } catch (const S3Error &e) {
        // Creating a bucket one already owns counts as success, so the call can be repeated. A
        // name taken by somebody else has a different code and is thrown.
        if (e.code() != u"BucketAlreadyOwnedByYou")
            throw;
    }
}

QCoro::Task<void> S3Client::putObject(QString key, QByteArray bytes)
{
    Call call{"PUT", key, {}, std::move(bytes), {}};
    co_await _send(call, nullptr);
}

QCoro::Task<void> S3Client::removeObject(QString key)
{
    Call call{"DELETE", key, {}, {}, {}};
    co_await _send(call, nullptr);
}

QCoro::Task<QByteArray> S3Client::getObject(QString key)
{
    Call call{"GET", key, {}, {}, {}};
    co_return co_await _send(call, nullptr);
}

QCoro::Task<qint64> S3Client::statObject(QString key)
{
    Call call{"HEAD", key, {}, {}, {}};
    QList<QPair<QByteArray, QByteArray>> headers;
    co_await _send(call, &headers);
    for (const auto &[k, v] : headers) {
        // Header names are case-insensitive in HTTP, and servers differ in how they write them.
        if (k.compare("Content-Length", Qt::CaseInsensitive) == 0)
            co_return v.trimmed().toLongLong();
    }
    co_return 0;
}

QCoro::Task<QByteArray> S3Client::getPartialObject(QString key, qint64 offset, qint64 length)
{
    // Both ends of an HTTP range are inclusive, hence the minus one: offset 0 and length 5 ask for
    // "bytes=0-4". The length must be at least 1.
    Call call{
        "GET", key, {}, {}, "bytes=" + QByteArray::number(offset) + '-' + QByteArray::number(offset + length - 1)};
    co_return co_await _send(call, nullptr);
}

QCoro::Task<S3ListPage> S3Client::listObjectsV1(QString prefix, QString delimiter, QString marker)
{
    Call call{"GET", QString(), {}, {}, {}};
    if (!delimiter.isEmpty())
        call.query.append({"delimiter", S3Signer::uriEncode(delimiter, false)});
    if (!marker.isEmpty())
        call.query.append({"marker", S3Signer::uriEncode(marker, false)});
    call.query.append({"prefix", S3Signer::uriEncode(prefix, false)});
    const QByteArray body = co_await _send(call, nullptr);
    S3ListPage page = parseListPage(body, false);
    // Without a delimiter the service may leave NextMarker out: the last key goes on.
    if (page.truncated && page.nextMarker.isEmpty()) {
        // Keys and prefixes are each listed in order, so the later of the two last names is where
        // the page ended. With "dev/b.txt" and "dev/c/" the next page starts after "dev/c/". If
        // both lists are empty, the marker stays empty.
        QString last = page.keys.isEmpty() ? QString() : page.keys.last();
        if (!page.commonPrefixes.isEmpty() && page.commonPrefixes.last() > last)
            last = page.commonPrefixes.last();
        page.nextMarker = last;
    }
    co_return page;
}

QCoro::Task<S3ListPage> S3Client::listObjectsV2(QString prefix, QString delimiter, QString continuationToken)
{
    Call call{"GET", QString(), {{"list-type", "2"}}, {}, {}};
    if (!continuationToken.isEmpty())
        call.query.append({"continuation-token", S3Signer::uriEncode(continuationToken, false)});
    if (!delimiter.isEmpty())
        call.query.append({"delimiter", S3Signer::uriEncode(delimiter, false)});
    call.query.append({"prefix", S3Signer::uriEncode(prefix, false)});
    const QByteArray body = co_await _send(call, nullptr);
    // No substitute for a missing token is made up here: unlike a V1 marker, it is an opaque value
    // that cannot be derived from the keys.
    co_return parseListPage(body, true);
}

S3ListPage S3Client::parseListPage(const QByteArray &body, bool v2)
{
    S3ListPage page;
    QXmlStreamReader xml(body);
    if (!xml.readNextStartElement() || xml.name() != u"ListBucketResult")
        throw BackupError(body.isEmpty()   ? QStringLiteral("存储服务的回答为空，不是文件列表")
                          : xml.hasError() ? QStringLiteral("存储服务的文件列表已损坏，不是有效的 XML")
                                           : QStringLiteral("存储服务的回答不是文件列表"));
    while (xml.readNextStartElement()) {
        const auto name = xml.name();
        if (name == u"IsTruncated") {
            page.truncated = xml.readElementText().trimmed() == u"true";
        } else if ((!v2 && name == u"NextMarker") || (v2 && name == u"NextContinuationToken")) {
            // V1 marker and V2 token share one field, so callers can page through both in the same
            // way.
            page.nextMarker = xml.readElementText();
        } else if (name == u"Contents" || name == u"CommonPrefixes") {
            // Prefix counts only inside CommonPrefixes; the one directly under the root repeats
            // the request and is skipped. Names are not trimmed, because spaces can belong to a
            // key.
            const bool isPrefix = name == u"CommonPrefixes";
            while (xml.readNextStartElement()) {
                if (!isPrefix && xml.name() == u"Key")
                    page.keys.append(xml.readElementText());
                else if (isPrefix && xml.name() == u"Prefix")
                    page.commonPrefixes.append(xml.readElementText());
                else
                    xml.skipCurrentElement();
            }
        } else {
            // Without the skip, the next readNextStartElement would descend into the unknown
            // element and could take its children for those of the root.
            xml.skipCurrentElement();
        }
    }
    // The loops end in the same way at the closing tag and at an error, so without this check an
    // answer cut off midway would pass for a complete, shorter listing.
    if (xml.hasError())
        throw BackupError(xml.error() == QXmlStreamReader::PrematureEndOfDocumentError
                              ? QStringLiteral("存储服务的文件列表不完整，回答在中途结束")
                              : QStringLiteral("存储服务的文件列表已损坏，不是有效的 XML"));
    return page;
}

} // namespace backup
