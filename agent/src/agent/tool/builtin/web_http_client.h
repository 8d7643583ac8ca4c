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

    // Throws HttpClientError, or WebAddressRefused for a refused target.
    QCoro::Task<WebHttpResponse> send(QString method, QUrl url, std::optional<QString> body, Headers headers = {});

    // The scheme rule: http or https in any letter case; otherwise the refusal text.
    static std::optional<QString> schemeRefusal(const QUrl &url);

private:
    QCoro::Task<WebHttpResponse> _once(const QString &method, const QUrl &url, const std::optional<QByteArray> &body,
                                       const Headers &headers);

    int _timeoutMs;
    Headers _defaultHeaders;
    bool _guarded;
    std::unique_ptr<QNetworkAccessManager> _network;
};

} // namespace agent
