#pragma once

#include "base/error.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tavrio {

enum class ScanStatus { idle, scanningLocal, scanningCloud, completed, failed };
enum class ScanType { local, cloud };

// A scan asked for while one of the same space is still running.
class ScanInProgressError final : public base::Error
{
public:
    using base::Error::Error;
};

// The state of a space's file scans for the file pane: one scan at a time,
// its progress and message, the failure of the last one. Listeners hear of
// every change through `changed`.
class FileManagerScanNotifier final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileManagerScanNotifier)

public:
    using Progress = std::function<void(const QString &stage, int percent)>;

    static inline const QString kAlreadyScanning = QStringLiteral("扫描正在进行中，请勿重复启动");
    static inline const QString kScanning = QStringLiteral("正在扫描...");
    static inline const QString kCompleted = QStringLiteral("扫描完成");

    static FileManagerScanNotifier &getInstance(const QString &spaceId);
    static void resetForTesting();

    ~FileManagerScanNotifier() override;

    ScanStatus status() const { return _status; }
    int progress() const { return _progress; }
    const QString &message() const { return _message; }
    const std::optional<QString> &error() const { return _error; }
    bool isScanning() const { return _status == ScanStatus::scanningLocal || _status == ScanStatus::scanningCloud; }

    // Runs `operation` as the space's one scan; a second start while it runs
    // fails with ScanInProgressError and leaves the running one alone.
    template<typename T>
    QCoro::Task<T> startScan(std::function<QCoro::Task<T>(Progress)> operation, ScanType type)
    {
        begin(type);
        std::optional<T> result;
        try {
            result.emplace(co_await operation(progressCallback()));
        } catch (const std::exception &error) {
            fail(error);
            throw;
        }
        complete();
        co_return std::move(*result);
    }

signals:
    void changed();

private:
    FileManagerScanNotifier() = default;

    void begin(ScanType type);
    Progress progressCallback();
    void complete();
    void fail(const std::exception &error);

    ScanStatus _status = ScanStatus::idle;
    int _progress = 0;
    QString _message;
    std::optional<QString> _error;
};

} // namespace tavrio
