#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace tavrio {

enum class WindowsUpdateStatus { idle, downloading, completed, failed, cancelled };

// What the version service announced about the file, checked before the
// updater may run it.
struct UpdateIntegrity
{
    qint64 size = 0; // 0: not announced
    std::optional<QString> sha256;
};

struct WindowsUpdateResult
{
};

// Downloads an update package into the "update" folder beside the executable
// and hands it to the separate updater. `changed` follows every state change.
class WindowsUpdateService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowsUpdateService)

public:
    WindowsUpdateService();
    ~WindowsUpdateService() override;

    WindowsUpdateStatus status() const { return _status; }
    double progress() const { return _progress; }
    qint64 receivedBytes() const { return _receivedBytes; }
    std::optional<qint64> totalBytes() const { return _totalBytes; }
    std::optional<QString> filePath() const { return _filePath; }
    std::optional<QString> error() const { return _error; }

    QString progressText() const;
    QString downloadedSizeText() const;
    QString totalSizeText() const;

    static QString appDir();
    static QString updateDir();
    static QString updateExePath();

    // Refuses names that are not one plain file name and URLs that are not
    // https; a size or digest that does not match fails the download.
    QCoro::Task<WindowsUpdateResult> downloadUpdate(QString url, QString fileName, UpdateIntegrity integrity = {});
    void cancelDownload();
    void reset();
    // Starts the updater with the application folder and the verified
    // package, then ends the process once pending writes are on disk.
    QCoro::Task<void> restartAndUpdate();

    static void setAppDirForTesting(std::optional<QString> dir);
    static void setAllowLoopbackHttpForTesting(bool allow);
    static void setExitForTesting(std::function<void(int)> exit);

Q_SIGNALS:
    void changed();

private:
    void fail(const QString &error);
    QString transportError(QNetworkReply *reply, bool timedOut, bool connected) const;

    WindowsUpdateStatus _status = WindowsUpdateStatus::idle;
    double _progress = 0;
    qint64 _receivedBytes = 0;
    std::optional<qint64> _totalBytes;
    std::optional<QString> _filePath;
    std::optional<QString> _error;
    QPointer<QNetworkReply> _reply;
    bool _cancelled = false;
    std::optional<qint64> _verifiedSize;
    std::unique_ptr<QNetworkAccessManager> _network;
};

} // namespace tavrio
