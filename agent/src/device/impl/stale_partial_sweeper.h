#pragma once

#include <QHash>
#include <QObject>
#include <QTimer>

namespace agent {

// Removes what cut uploads leave on this device: a partial that no write has
// reached for a while belongs to a transfer whose sender is gone, whether it
// was written in this run (its writes are noted) or in an earlier one (found
// when its folder is listed).
class StalePartialSweeper final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StalePartialSweeper)

public:
    static constexpr int kIdleLimitMs = 60'000;

    explicit StalePartialSweeper(QObject *parent = nullptr);
    ~StalePartialSweeper() override;

    void setIdleLimitMs(int ms);
    // A write reached this partial.
    void written(const QString &path);
    // The partial was renamed over its target or deleted.
    void settled(const QString &path);
    // The partials in `folder` idle past the limit go.
    void sweepFolder(const QString &folder);
    int trackedCount() const { return int(_lastWrite.size()); }

private:
    void _sweep();

    int _idleLimitMs = kIdleLimitMs;
    QHash<QString, qint64> _lastWrite;
    QTimer _timer;
};

} // namespace agent
