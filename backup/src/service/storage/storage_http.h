#pragma once

#include "backup/src/service/storage/storage_http_request.h"
#include "backup/src/utils/backup_error.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QList>
#include <QPair>

class QSaveFile;

namespace backup {

// The network itself failed (refused, reset, TLS, no answer in time): no HTTP status.
class StorageNetworkError final : public BackupError
{
public:
    StorageNetworkError(const QString &message, bool timedOut, QString cause = {})
        : BackupError(message), _timedOut(timedOut), _cause(std::move(cause))
    {
    }
    bool timedOut() const { return _timedOut; }
    // What happened to the connection, without the request.
    const QString &cause() const { return _cause; }

private:
    bool _timedOut;
    QString _cause;
};

// An answer that is not what was asked for (a listing that is no listing);
// keeps what is wrong with it apart from the request.
class StorageAnswerError final : public BackupError
{
public:
    StorageAnswerError(const QString &message, QString cause) : BackupError(message), _cause(std::move(cause)) {}
    const QString &cause() const { return _cause; }

private:
    QString _cause;
};

struct StorageHttpResponse
{
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    QByteArray header(const QByteArray &name) const;
};

// One HTTP exchange of a storage client, over a kept-alive connection of this
// thread (StorageHttpExchange). Redirects are answers, never followed: a
// redirect would carry the credentials to wherever it points.
class StorageHttp final
{
public:
    // No bytes moving for this long ends the request; large transfers that keep
    // moving are never cut.
    static constexpr int defaultTransferTimeoutMs = 60000;

    // Arguments by reference: callers pass named locals and await at once, so no
    // temporary sits inside the co_await expression.
    static QCoro::Task<StorageHttpResponse> send(const StorageHttpRequest &request, const char *verb,
                                                 const QByteArray &body, int transferTimeoutMs);

    // As send, but a response of `okStatus` streams into `sink` instead of the body.
    static QCoro::Task<StorageHttpResponse> sendToFile(const StorageHttpRequest &request, const char *verb,
                                                       int okStatus, QSaveFile *sink, int transferTimeoutMs);

    // The first `limit` characters of a body as text, for error messages.
    static QString excerpt(const QByteArray &body, int limit = 200);
};

} // namespace backup
