#pragma once

#include "backup/tests/scripted_http_server.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace backup::test {

// Stands in front of an S3 server that takes any signature and checks the
// AWS Signature Version 4 of every request with the secret key, as the real
// service does, before passing it on. Written from the AWS documentation and
// apart from the client's signer, so a signing fault cannot pass unseen.
class SigV4CheckingProxy final
{
public:
    SigV4CheckingProxy(QString upstreamUrl, QString accessKey, QString secretKey);

    QString url() const { return _server.url(); }
    int checked() const { return _checked; }
    // Why each refused request was refused.
    const QStringList &refusals() const { return _refusals; }

    // Empty when the request's signature is right; otherwise why not.
    // `now` in seconds since the epoch; none skips the clock check.
    static QString verify(const ScriptedHttpServer::Request &request, const QString &accessKey,
                          const QString &secretKey, std::optional<qint64> now);

private:
    ScriptedHttpServer::Reply _forward(const ScriptedHttpServer::Request &request) const;

    QString _upstream;
    QString _accessKey;
    QString _secretKey;
    int _checked = 0;
    QStringList _refusals;
    ScriptedHttpServer _server;
};

} // namespace backup::test
