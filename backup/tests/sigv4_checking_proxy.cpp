#include "backup/tests/sigv4_checking_proxy.h"

#include "backup/tests/faulty_proxy.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QMessageAuthenticationCode>

#include <algorithm>

namespace backup::test {

namespace {

using Request = ScriptedHttpServer::Request;
using Reply = ScriptedHttpServer::Reply;

QByteArray hex256(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

QByteArray hmac(const QByteArray &key, const QByteArray &message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

// The service decodes what it received and encodes it again its own way:
// every byte but A-Z a-z 0-9 - . _ ~ (and "/" in the path) as %XY, upper-case hex.
QByteArray awsEncode(const QByteArray &raw, bool keepSlash)
{
    static const char digits[] = "0123456789ABCDEF";
    QByteArray out;
    for (const char ch : raw) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~' || (keepSlash && c == '/')) {
            out += char(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

QByteArray canonicalQuery(const QByteArray &rawQuery)
{
    QList<QPair<QByteArray, QByteArray>> pairs;
    for (const QByteArray &part : rawQuery.split('&')) {
        if (part.isEmpty())
            continue;
        const qsizetype eq = part.indexOf('=');
        const QByteArray name = QByteArray::fromPercentEncoding(eq < 0 ? part : part.left(eq));
        const QByteArray value = eq < 0 ? QByteArray() : QByteArray::fromPercentEncoding(part.mid(eq + 1));
        pairs.append({awsEncode(name, false), awsEncode(value, false)});
    }
    std::sort(pairs.begin(), pairs.end());
    QByteArrayList joined;
    for (const auto &[name, value] : pairs)
        joined.append(name + '=' + value);
    return joined.join('&');
}

} // namespace

SigV4CheckingProxy::SigV4CheckingProxy(QString upstreamUrl, QString accessKey, QString secretKey)
    : _upstream(std::move(upstreamUrl)), _accessKey(std::move(accessKey)), _secretKey(std::move(secretKey)),
      _server([this](const Request &request) {
          ++_checked;
          const QString refusal = verify(request, _accessKey, _secretKey, QDateTime::currentSecsSinceEpoch());
          if (refusal.isEmpty())
              return _forward(request);
          _refusals.append(
              QString(QString::fromLatin1(request.method + ' ' + request.target) + QStringLiteral(": ") + refusal));
          return Reply{403,
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Error><Code>SignatureDoesNotMatch</Code><Message>"
                           + refusal.toUtf8() + "</Message></Error>",
                       {},
                       false};
      })
{
    _server.keepAlive = true;
}

QString SigV4CheckingProxy::verify(const Request &request, const QString &accessKey, const QString &secretKey,
                                   std::optional<qint64> now)
{
    // AWS4-HMAC-SHA256 Credential=<key>/<date>/<region>/s3/aws4_request, SignedHeaders=a;b, Signature=<hex>
    const QByteArray authorization = request.headers.value("authorization");
    const QByteArray algorithm = "AWS4-HMAC-SHA256 ";
    if (!authorization.startsWith(algorithm))
        return QStringLiteral("no AWS4-HMAC-SHA256 authorization");
    QMap<QByteArray, QByteArray> fields;
    for (const QByteArray &part : authorization.mid(algorithm.size()).split(',')) {
        const QByteArray field = part.trimmed();
        const qsizetype eq = field.indexOf('=');
        if (eq > 0)
            fields.insert(field.left(eq), field.mid(eq + 1));
    }
    const QByteArrayList credential = fields.value("Credential").split('/');
    if (credential.size() != 5 || credential[3] != "s3" || credential[4] != "aws4_request")
        return QStringLiteral("malformed credential scope");
    if (credential[0] != accessKey.toUtf8())
        return QStringLiteral("unknown access key");
    const QByteArray amzDate = request.headers.value("x-amz-date");
    const QDateTime signedAt = QDateTime::fromString(QString::fromLatin1(amzDate),
                                                     QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    if (!signedAt.isValid() || amzDate.left(8) != credential[1])
        return QStringLiteral("x-amz-date missing or not the scope's date");
    if (now) {
        QDateTime utc = signedAt;
        utc.setTimeSpec(Qt::UTC);
        if (std::abs(utc.toSecsSinceEpoch() - *now) > 15 * 60)
            return QStringLiteral("request time too skewed");
    }

    const QByteArrayList signedNames = fields.value("SignedHeaders").split(';');
    for (const char *required : {"host", "x-amz-date", "x-amz-content-sha256"}) {
        if (!signedNames.contains(required))
            return QString(QStringLiteral("header not signed: ") + QLatin1String(required));
    }
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it) {
        if (it.key().startsWith("x-amz-") && !signedNames.contains(it.key()))
            return QString(QStringLiteral("x-amz header not signed: ") + QString::fromLatin1(it.key()));
    }
    QByteArray canonicalHeaders;
    for (const QByteArray &name : signedNames) {
        if (name != name.toLower() || !request.headers.contains(name))
            return QString(QStringLiteral("signed header missing: ") + QString::fromLatin1(name));
        canonicalHeaders += name + ':' + request.headers.value(name).simplified() + '\n';
    }
    const QByteArray payloadHash = request.headers.value("x-amz-content-sha256");
    if (payloadHash != "UNSIGNED-PAYLOAD" && payloadHash != hex256(request.body))
        return QStringLiteral("x-amz-content-sha256 is not the body's hash");

    const qsizetype question = request.target.indexOf('?');
    const QByteArray rawPath = question < 0 ? request.target : request.target.left(question);
    const QByteArray rawQuery = question < 0 ? QByteArray() : request.target.mid(question + 1);
    const QByteArray canonicalRequest = request.method + '\n'
                                        + awsEncode(QByteArray::fromPercentEncoding(rawPath), true) + '\n'
                                        + canonicalQuery(rawQuery) + '\n' + canonicalHeaders + '\n'
                                        + fields.value("SignedHeaders") + '\n' + payloadHash;
    const QByteArray scope = credential[1] + '/' + credential[2] + "/s3/aws4_request";
    const QByteArray stringToSign = "AWS4-HMAC-SHA256\n" + amzDate + '\n' + scope + '\n' + hex256(canonicalRequest);
    QByteArray key = hmac("AWS4" + secretKey.toUtf8(), credential[1]);
    key = hmac(key, credential[2]);
    key = hmac(key, "s3");
    key = hmac(key, "aws4_request");
    if (hmac(key, stringToSign).toHex() != fields.value("Signature"))
        return QString(QStringLiteral("signature does not match; canonical request:\n")
                       + QString::fromUtf8(canonicalRequest));
    return {};
}

Reply SigV4CheckingProxy::_forward(const Request &request) const
{
    return forwardRequest(_upstream, request);
}

} // namespace backup::test
