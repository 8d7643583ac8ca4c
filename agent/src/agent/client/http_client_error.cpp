/*
 * Turns failures of a model provider's HTTP exchange into one error type with a kind, an optional
 * status, the response body and a readable message. A finished reply goes through fromReply, which
 * asks providerReason for the provider's words. An error object met inside a 2xx stream goes
 * through takeStreamError and fromStreamError, which work out the status it would have had over
 * HTTP. Both paths end in Kind::badResponse with a body, so a reader of the error handles them
 * alike. Headers are added by fromReply for a non-2xx status, and retryAfterMs reads them later.
 */
#include "agent/src/agent/client/http_client_error.h"

#include <QLocale>
#include <QNetworkReply>
#include <QTimeZone>

namespace agent {

namespace {

// Counted in characters after whitespace is collapsed; a longer reason keeps its first 300 and
// gains an ellipsis.
constexpr qsizetype kReasonLimit = 300;

QString masked(QString text, const std::optional<QString> &secret)
{
    // A secret under four characters is left alone, since so short a string would also match
    // inside ordinary words.
    if (secret && secret->size() >= 4)
        text.replace(*secret, QStringLiteral("***"));
    return text;
}

QString shortened(const QString &text)
{
    const QString simple = text.simplified();
    return simple.size() > kReasonLimit ? simple.left(kReasonLimit) + QStringLiteral("…") : simple;
}

QString textOf(const base::Json &j, const char *key)
{
    // The type check comes before get, which throws on a non-string value. A missing key, a number
    // or a non-object gives an empty string, which callers take as the cue to try the next field.
    if (j.is_object() && j.contains(key) && j[key].is_string())
        return base::fromStd(j[key].get<std::string>());
    return {};
}

// The status an error of this provider type would come with over HTTP.
std::optional<int> statusForType(const QString &words)
{
    // The first matching row wins, so order matters: "invalid_request_error Invalid API key"
    // matches "api key" and gives 401 before the 400 row is reached. "RESOURCE_EXHAUSTED" is
    // lower-cased first and gives 429. No match gives no status.
    const QString t = words.toLower();
    const auto has = [&t](std::initializer_list<const char *> parts) {
        for (const char *p : parts)
            if (t.contains(QLatin1String(p)))
                return true;
        return false;
    };
    if (has({"overloaded"})) return 529;
    if (has({"rate_limit", "rate limit", "resource_exhausted", "too many requests", "insufficient_quota"})) return 429;
    if (has({"unavailable"})) return 503;
    if (has({"deadline_exceeded", "timeout", "timed out"})) return 504;
    if (has({"server_error", "api_error", "internal"})) return 500;
    if (has({"authentication", "unauthenticated", "invalid_api_key", "api key"})) return 401;
    if (has({"permission"})) return 403;
    if (has({"not_found"})) return 404;
    if (has({"invalid_request", "invalid_argument", "context_length"})) return 400;
    return std::nullopt;
}

} // namespace

HttpClientError::HttpClientError(Kind kind, QString message, std::optional<int> statusCode,
                                 std::optional<QString> responseBody, std::optional<QString> innerError)
    : base::Error(message), _kind(kind), _statusCode(statusCode), _responseBody(std::move(responseBody)),
      _innerError(std::move(innerError))
{
}

HttpClientError &HttpClientError::withHeaders(Headers headers)
{
    _headers = std::move(headers);
    return *this;
}

std::optional<qint64> HttpClientError::retryAfterMs(const QDateTime &now) const
{
    // The first Retry-After header decides, whatever its case. "120" gives 120000, a negative
    // number gives nothing, and a date already past gives 0 rather than a negative wait.
    for (const auto &[name, value] : _headers) {
        if (name.compare("retry-after", Qt::CaseInsensitive) != 0)
            continue;
        const QByteArray v = value.trimmed();
        bool ok = false;
        const qint64 seconds = v.toLongLong(&ok);
        if (ok)
            return seconds < 0 ? std::nullopt : std::optional<qint64>(seconds * 1000);
        // The C locale is needed because HTTP dates use English day and month names.
        QDateTime at = QLocale::c().toDateTime(QString::fromLatin1(v), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
        // GMT is matched as plain text, so the parsed value counts as local time. Setting the zone
        // keeps the clock reading and makes it UTC; without it the wait would be off by the
        // machine's UTC offset.
        if (at.isValid())
            at.setTimeZone(QTimeZone::utc());
        else
            at = QDateTime::fromString(QString::fromLatin1(v), Qt::RFC2822Date);
        if (!at.isValid())
            return std::nullopt;
        return std::max<qint64>(0, now.msecsTo(at));
    }
    return std::nullopt;
}

QString HttpClientError::kindName(Kind kind)
{
    switch (kind) {
    case Kind::connectionTimeout: return QStringLiteral("connectionTimeout");
    case Kind::sendTimeout: return QStringLiteral("sendTimeout");
    case Kind::receiveTimeout: return QStringLiteral("receiveTimeout");
    case Kind::badCertificate: return QStringLiteral("badCertificate");
    case Kind::badResponse: return QStringLiteral("badResponse");
    case Kind::cancel: return QStringLiteral("cancel");
    case Kind::connectionError: return QStringLiteral("connectionError");
    case Kind::unknown: break;
    }
    return QStringLiteral("unknown");
}

QString HttpClientError::providerReason(const QByteArray &body, const std::optional<QString> &secret)
{
    // Tried in order: the text under "error", then "message", then "detail". A body that isn't
    // JSON is shown as it is, shortened, while JSON with none of these gives an empty reason.
    const QByteArray trimmed = body.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith('<'))
        return {}; // an HTML error page says nothing worth showing
    auto json = base::tryParseJson(QString::fromUtf8(trimmed));
    if (!json)
        return masked(shortened(QString::fromUtf8(trimmed)), secret);
    base::Json j = *json;
    // An error can come wrapped in an array; its first element is read. An empty array stays as it
    // is and yields no reason.
    if (j.is_array() && !j.empty())
        j = j[0];
    QString reason;
    if (j.is_object() && j.contains("error")) {
        const base::Json &e = j["error"];
        reason = e.is_string() ? base::fromStd(e.get<std::string>()) : textOf(e, "message");
    }
    if (reason.isEmpty())
        reason = textOf(j, "message");
    if (reason.isEmpty())
        reason = textOf(j, "detail");
    return masked(shortened(reason), secret);
}

HttpClientError HttpClientError::fromStreamError(const base::Json &error, const QByteArray &raw,
                                                 const std::optional<QString> &secret)
{
    QString message = error.is_string() ? base::fromStd(error.get<std::string>()) : textOf(error, "message");
    // The label comes from "type", then "status", then a textual "code". A numeric "code" is
    // skipped by textOf and looked at below as a status.
    QString type = textOf(error, "type");
    if (type.isEmpty())
        type = textOf(error, "status");
    if (type.isEmpty())
        type = textOf(error, "code");
    std::optional<int> status;
    if (error.is_object() && error.contains("code") && error["code"].is_number_integer()) {
        const int code = error["code"].get<int>();
        // A number outside the HTTP range is a provider's own code, so the words decide instead:
        // code 503 is kept, code 1301 is not.
        if (code >= 100 && code <= 599)
            status = code;
    }
    if (!status)
        status = statusForType(type + u' ' + message);
    message = masked(shortened(message), secret);
    QString text = QStringLiteral("流式响应中的错误");
    if (!type.isEmpty())
        text += QStringLiteral(" (") + type + u')';
    text += QStringLiteral(": ") + (message.isEmpty() ? QStringLiteral("未给出原因") : message);
    return HttpClientError(Kind::badResponse, text, status, masked(QString::fromUtf8(raw), secret));
}

bool HttpClientError::takeStreamError(const base::Json &event, const QByteArray &raw, std::optional<HttpClientError> &slot,
                                      const std::optional<QString> &secret)
{
    if (!event.is_object())
        return false;
    const auto e = event.find("error");
    // An event with "error": null is an ordinary event and goes on to normal handling.
    if (e == event.end() || e->is_null())
        return false;
    // Later errors still return true, so the caller skips them as content, but they don't replace
    // the first.
    if (!slot)
        slot = fromStreamError(*e, raw, secret);
    return true;
}

HttpClientError HttpClientError::fromReply(QNetworkReply *reply, const QByteArray &body, const std::optional<QString> &secret)
{
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // 0 means no HTTP status arrived, as when the connection failed.
    const int status = statusAttr.isValid() ? statusAttr.toInt() : 0;
    const QString message = reply->errorString();
    // The status is checked before reply->error(), because Qt also reports an error for HTTP
    // failures and the provider's reason would be lost in the switch below. Redirect statuses that
    // get this far count as failures too.
    if (status > 0 && (status < 200 || status >= 300)) {
        const QString reason = providerReason(body, secret);
        QString text = QStringLiteral("HTTP %1").arg(status);
        if (!reason.isEmpty())
            text += QStringLiteral(": ") + reason;
        // The body is kept at full length here, with the secret masked; the message holds just the
        // shortened reason.
        HttpClientError e(Kind::badResponse, text, status, masked(QString::fromUtf8(body), secret));
        e.withHeaders(reply->rawHeaderPairs());
        return e;
    }
    switch (reply->error()) {
    case QNetworkReply::OperationCanceledError: return HttpClientError(Kind::cancel, message);
    case QNetworkReply::TimeoutError: return HttpClientError(Kind::receiveTimeout, message);
    case QNetworkReply::SslHandshakeFailedError: return HttpClientError(Kind::badCertificate, message);
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
        return HttpClientError(Kind::connectionError, message);
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
        // The prefix in innerError marks a connection that broke off, which the default case with
        // the same kind doesn't carry.
        return HttpClientError(Kind::unknown, message, std::nullopt, std::nullopt,
                               QStringLiteral("connection closed prematurely: ") + message);
    default:
        return HttpClientError(Kind::unknown, message, std::nullopt, std::nullopt, message);
    }
}

} // namespace agent
