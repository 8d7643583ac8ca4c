#pragma once

#include "base/json_util.h"
#include "local_store/src/models/system_log.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

// Warnings and errors of one space, kept in its `system_log` table for seven
// days. Debug and info entries are not stored.
class LogServiceImpl final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LogServiceImpl)

public:
    static constexpr auto kClearDateKey = "tavrio.log.clearLogDate";
    static constexpr qint64 kKeepMs = 7LL * 24 * 3600 * 1000;
    static constexpr int kExportLimit = 10000;

    // Throws InvalidArgumentError("spaceId不能为空") for an empty id.
    static LogServiceImpl &getInstance(const QString &spaceId);
    static void resetForTesting();
    ~LogServiceImpl() override;

    const QString &spaceId() const { return _spaceId; }

    QCoro::Task<void> error(QString message, std::optional<QString> errorText = std::nullopt,
                            std::optional<QString> module = std::nullopt,
                            std::optional<QString> stackTrace = std::nullopt,
                            std::optional<base::Json> extra = std::nullopt);
    QCoro::Task<void> warning(QString message, std::optional<base::Json> extra = std::nullopt,
                              std::optional<QString> module = std::nullopt);
    QCoro::Task<void> debug(QString message, std::optional<base::Json> extra = std::nullopt);
    QCoro::Task<void> info(QString message, std::optional<base::Json> extra = std::nullopt);

    QCoro::Task<QList<local_store::SystemLog>> queryLogs(std::optional<local_store::LogLevel> level, int limit,
                                                         int offset = 0);
    QCoro::Task<int> clearOldLogs();
    QCoro::Task<void> clearAllLogs();
    QCoro::Task<void> exportLogs(QString filePath, std::optional<local_store::LogLevel> level = std::nullopt);

    // The once-a-day clean-up; also run at creation.
    QCoro::Task<void> dailyCheck();
    // Per space as well as the shared key, so every space gets its clean-up.
    QString spaceClearDateKey() const;

private:
    explicit LogServiceImpl(QString spaceId);
    QCoro::Task<void> insert(local_store::LogLevel level, QString message, std::optional<QString> stackTrace,
                             std::optional<QString> module, std::optional<base::Json> extra);

    QString _spaceId;
    QTimer _timer;
};

} // namespace tavrio
