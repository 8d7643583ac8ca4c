/*
 * Writes one info line per request, with method, URL, headers and body size. Credentials are
 * masked by name, through the same test for headers and query parameters.
 */
#include "agent/src/agent/client/request_log.h"

#include "agent/src/utils/logger.h"

#include <QUrlQuery>

namespace agent {

namespace {

// Ignores case. Short names must match whole, while "token" and "secret" match anywhere:
// X-Auth-Token is masked, and so is max_tokens, but monkey is not.
bool secretName(const QByteArray &name)
{
    const QByteArray n = name.toLower();
    return n == "authorization" || n == "x-api-key" || n == "x-goog-api-key" || n == "api-key" || n == "key"
           || n == "api_key" || n == "apikey" || n.contains("token") || n.contains("secret");
}

} // namespace

QString RequestLog::redactedUrl(const QUrl &url)
{
    QUrl copy = url;
    // Drops a user name and password written before the host.
    copy.setUserInfo(QString());
    QUrlQuery query(copy);
    QUrlQuery cleaned;
    // Values stay percent-encoded, so a %26 inside one is not turned into a separator when the
    // query is rebuilt.
    for (const auto &[key, value] : query.queryItems(QUrl::FullyEncoded))
        cleaned.addQueryItem(key, secretName(key.toUtf8()) ? QStringLiteral("***") : value);
    copy.setQuery(cleaned);
    return copy.toString(QUrl::FullyEncoded);
}

void RequestLog::logRequest(const QString &tag, const QByteArray &method, const QUrl &url,
                            const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &body)
{
    const Logger log(tag);
    QStringList shown;
    for (const auto &[name, value] : headers)
        shown.append(QString::fromLatin1(name) + QStringLiteral(": ")
                     + (secretName(name) ? QStringLiteral("***") : QString::fromUtf8(value)));
    // The body is the conversation: only its size goes into the log.
    log.info(QString::fromLatin1(method) + u' ' + redactedUrl(url) + QStringLiteral(" headers=[")
             + shown.join(QStringLiteral(", ")) + QStringLiteral("] bodyBytes=") + QString::number(body.size()));
}

} // namespace agent
