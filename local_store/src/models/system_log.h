#pragma once

#include "base/date_time.h"
#include "base/json_util.h"
#include "base/sql/row_map.h"

#include <optional>

namespace local_store {

enum class LogLevel { debug, info, warning, error };

struct LogLevelExtension
{
    // The text of the level column; the table writes "WARNING" where log files write "WARN".
    static QString toText(LogLevel level);
    // Upper-cased match; anything else is info.
    static LogLevel fromString(const QString &text);
};

// One entry of the per-space log table.
struct SystemLog
{
    std::optional<qint64> id;
    QString uuid;
    QString spaceId;
    LogLevel level = LogLevel::info;
    QString message;
    std::optional<QString> stackTrace;
    std::optional<QString> module;
    base::DateTime timestamp;
    std::optional<base::Json> extra; // an object
    std::optional<qint64> userId;
    std::optional<qint64> deleted;
    std::optional<base::DateTime> deleteTime;
    std::optional<QString> createBy;
    std::optional<base::DateTime> createTime;
    std::optional<QString> updateBy;
    std::optional<base::DateTime> updateTime;

    base::RowMap toMap() const;
    static SystemLog fromMap(const base::RowMap &row);
};

} // namespace local_store
