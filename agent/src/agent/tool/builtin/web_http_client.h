#pragma once

#include "base/error.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;

namespace agent {

// A refused target (the first URL or a redirect); its text goes to the model as is.
class WebAddressRefused final : public base::Error
{
public:
    using base::Error::Error;
};

struct WebHttpResponse
{
    int status = 0;
    QHash<QString, QString> headers; // lower-case names
    QString body;                    // UTF-8 text
    // The body went on past the bound: `body` holds its first `bodyBytes` bytes.
    bool bodyCut = false;
    qint64 bodyBytes = 0;
};

// The web tools' HTTP client: one timeout for connecting and receiving,
// default headers, at most 5 redirects, any status outside 2xx a
// HttpClientError of kind badResponse. A guarded client checks the scheme
// and every address of the first URL and of every redirect target with
// WebAddressGuard and connects to the checked address.
class WebHttpClient final
{
public:
    using Headers = QList<QPair<QString, QString>>;

    WebHttpClient(int timeoutMs, Headers defaultHeaders, bool guarded);
    ~WebHttpClient();

    // Throws HttpClientError, or WebAddressRefused for a refused target. No
    // more than `maxBodyBytes` of the body are read: the rest stays with the
    // peer, and the answer says it was cut.
    QCoro::Task<WebHttpResponse> send(QString method, QUrl url, std::optional<QString> body, Headers headers = {},
                                      qint64 maxBodyBytes = kMaxBodyBytes);

    // What a web tool reads of one body: a page far larger than any answer
    // still gives its text, and a flood ends here instead of in memory.
    static constexpr qint64 kMaxBodyBytes = 4 * 1024 * 1024;
    // What a failure's body is read for: the start of its explanation.
    static constexpr qint64 kMaxFailureBodyBytes = 64 * 1024;

    // The scheme rule: http or https in any letter case; otherwise the refusal text.
    static std::optional<QString> schemeRefusal(const QUrl &url);

private:
    QCoro::Task<WebHttpResponse> _once(const QString &method, const QUrl &url, const std::optional<QByteArray> &body,
                                       const Headers &headers, qint64 maxBodyBytes);

    int _timeoutMs;
    Headers _defaultHeaders;
    bool _guarded;
    std::unique_ptr<QNetworkAccessManager> _network;
};

} // namespace agent
