#pragma once

#include "agent/src/lan/lan_settings.h"

#include "base/error.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace agent {

struct FileUploadResult
{
    QString fileId;
};

class FileNotFoundException : public base::Error
{
public:
    using base::Error::Error;
    QString toString() const { return QStringLiteral("FileNotFoundException: ") + message(); }
};

class UploadException : public base::Error
{
public:
    using base::Error::Error;
    QString toString() const { return QStringLiteral("UploadException: ") + message(); }
};

class DownloadException : public base::Error
{
public:
    using base::Error::Error;
    QString toString() const { return QStringLiteral("DownloadException: ") + message(); }
};

// (fraction done, bytes so far, total bytes)
using TransferProgress = std::function<void(double, qint64, qint64)>;

// HTTP upload to and download from the LAN host, streamed both ways; over
// TLS the host's certificate must carry the pinned fingerprint.
class LanChunkService final
{
public:
    explicit LanChunkService(LanClientSettings settings = {}) : _settings(std::move(settings)) {}
    ~LanChunkService() { abortAll(); }
    LanChunkService(const LanChunkService &) = delete;
    LanChunkService &operator=(const LanChunkService &) = delete;
    void setSettings(LanClientSettings settings) { _settings = std::move(settings); }

    // Ends every request still waiting for the host: its caller fails on a
    // later turn. As the application ends, when no later turn comes, each
    // request's network manager goes at once, and that manager's thread with
    // it, rather than running on past the application; those callers are
    // never resumed.
    void abortAll();

    QCoro::Task<FileUploadResult> uploadFile(QString path, QUrl url, TransferProgress progress = {});
    QCoro::Task<void> downloadFile(QString savePath, QUrl url, TransferProgress progress = {});
    // A small GET of the host: status (0 when no answer) and body; aborted after timeoutMs.
    QCoro::Task<std::pair<int, QByteArray>> get(QUrl url, int timeoutMs, QList<std::pair<QByteArray, QByteArray>> headers = {});

private:
    using Managers = QList<QPointer<QNetworkAccessManager>>;
    class Request;

    void guard(QNetworkReply *reply) const;

    LanClientSettings _settings;
    std::shared_ptr<Managers> _inFlight = std::make_shared<Managers>();
};

} // namespace agent
