#include "app/service/import/import_task.h"

#include <cmath>

namespace tavrio {

base::Json ImportLog::toJson() const
{
    return base::Json{{"level", int(level)},
                      {"message", message.toStdString()},
                      {"timestamp", timestamp.toIso8601().toStdString()},
                      {"details", details.value_or(base::Json(nullptr))}};
}

int ImportTask::progressPercent() const
{
    if (!std::isfinite(progress))
        return 0;
    return int(std::clamp(progress, 0.0, 1.0) * 100.0);
}

base::Json ImportTask::toJson() const
{
    base::Json logList = base::Json::array();
    for (const auto &log : logs)
        logList.push_back(log.toJson());
    base::Json detailMap = base::Json::object();
    for (auto it = details.begin(); it != details.end(); ++it)
        detailMap[it.key().toStdString()] = it.value();
    return base::Json{{"id", id.toStdString()},
                      {"status", int(status)},
                      {"progress", progress},
                      {"current", current},
                      {"total", total},
                      {"failed", failed},
                      {"logs", logList},
                      {"elapsed", elapsedMs},
                      {"startTime", startTime.toIso8601().toStdString()},
                      {"endTime", endTime ? base::Json(endTime->toIso8601().toStdString()) : base::Json(nullptr)},
                      {"details", detailMap}};
}

} // namespace tavrio
