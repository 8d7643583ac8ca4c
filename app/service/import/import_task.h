#pragma once

#include "base/date_time.h"
#include "base/json_util.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace tavrio {

enum class ImportStatus { preparing, downloading, processing, uploading, completed, failed, cancelled };
enum class ImportLogLevel { info, warning, error, success };

struct ImportLog
{
    ImportLogLevel level = ImportLogLevel::info;
    QString message;
    base::DateTime timestamp;
    std::optional<base::Json> details;

    base::Json toJson() const;
};

// The state of one batch import. A value: every change is a new task, and a
// published task is never changed again.
struct ImportTask
{
    QString id;
    ImportStatus status = ImportStatus::preparing;
    double progress = 0.0;
    qint64 current = 0;
    qint64 total = 0;
    qint64 failed = 0;
    QList<ImportLog> logs;
    qint64 elapsedMs = 0;
    base::DateTime startTime;
    std::optional<base::DateTime> endTime;
    QMap<QString, qint64> details;

    // 0 for a progress that is no finite number; else clamped to 0..1, times 100, cut.
    int progressPercent() const;
    bool isEnded() const
    {
        return status == ImportStatus::completed || status == ImportStatus::failed || status == ImportStatus::cancelled;
    }
    base::Json toJson() const;
};

} // namespace tavrio
