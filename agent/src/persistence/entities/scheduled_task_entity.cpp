#include "agent/src/persistence/entities/scheduled_task_entity.h"

#include "base/clock.h"
#include "base/date_time.h"

namespace agent {

namespace {

// Integer ms or an ISO 8601 text; anything else (or an unparsable text) is absent.
std::optional<qint64> parseDateTime(const base::Json &map, const char *key)
{
    auto it = map.find(key);
    if (it == map.end())
        return std::nullopt;
    if (it->is_number_integer())
        return it->get<qint64>();
    if (it->is_string()) {
        if (auto dt = base::DateTime::parse(base::fromStd(it->get<std::string>())))
            return dt->ms();
    }
    return std::nullopt;
}

} // namespace

AiScheduledTaskEntity AiScheduledTaskEntity::copyWith(const Changes &c) const
{
    AiScheduledTaskEntity e = *this;
    if (c.enabled) e.enabled = *c.enabled;
    if (c.lastExecutedAt) e.lastExecutedAt = c.lastExecutedAt;
    if (c.nextExecutionAt) e.nextExecutionAt = c.nextExecutionAt;
    if (c.lastExecutionResult) e.lastExecutionResult = c.lastExecutionResult;
    if (c.lastExecutionError) e.lastExecutionError = *c.lastExecutionError;
    if (c.consecutiveFailures) e.consecutiveFailures = *c.consecutiveFailures;
    if (c.createTime) e.createTime = *c.createTime;
    if (c.updateTime) e.updateTime = *c.updateTime;
    return e;
}

bool AiScheduledTaskEntity::isExpired() const
{
    return endAt && base::Clock::current().nowMs() > *endAt;
}

base::Json AiScheduledTaskEntity::toMap() const
{
    using map_read::orNull;
    base::Json m = base::Json::object();
    m["uuid"] = base::toStd(uuid);
    m["employeeId"] = orNull(employeeId);
    m["name"] = base::toStd(name);
    m["description"] = orNull(description);
    m["scheduleType"] = base::toStd(scheduleType);
    m["scheduleExpression"] = base::toStd(scheduleExpression);
    m["repeatType"] = base::toStd(repeatType);
    m["taskConfig"] = orNull(taskConfig);
    m["taskType"] = base::toStd(taskType);
    m["enabled"] = enabled;
    m["deleted"] = deleted;
    m["startAt"] = orNull(startAt);
    m["endAt"] = orNull(endAt);
    m["lastExecutedAt"] = orNull(lastExecutedAt);
    m["nextExecutionAt"] = orNull(nextExecutionAt);
    m["lastExecutionResult"] = orNull(lastExecutionResult);
    m["lastExecutionError"] = orNull(lastExecutionError);
    m["consecutiveFailures"] = consecutiveFailures;
    m["maxConsecutiveFailures"] = maxConsecutiveFailures;
    m["sortOrder"] = sortOrder;
    m["createTime"] = createTime;
    m["updateTime"] = updateTime;
    m["createdByDeviceId"] = orNull(createdByDeviceId);
    return m;
}

AiScheduledTaskEntity AiScheduledTaskEntity::fromMap(const base::Json &map)
{
    using namespace map_read;
    const qint64 now = base::Clock::current().nowMs();
    AiScheduledTaskEntity e;
    e.uuid = requireText(map, "uuid");
    e.employeeId = optText(map, "employeeId");
    e.name = requireText(map, "name");
    e.description = optText(map, "description");
    e.scheduleType = optText(map, "scheduleType").value_or(QStringLiteral("interval"));
    e.scheduleExpression = optText(map, "scheduleExpression").value_or(QStringLiteral("PT1H"));
    e.repeatType = optText(map, "repeatType").value_or(QStringLiteral("recurring"));
    e.taskConfig = optText(map, "taskConfig");
    e.taskType = optText(map, "taskType").value_or(QStringLiteral("reminder"));
    e.enabled = int(optInt(map, "enabled").value_or(1));
    e.deleted = int(optInt(map, "deleted").value_or(0));
    e.startAt = parseDateTime(map, "startAt");
    e.endAt = parseDateTime(map, "endAt");
    e.lastExecutedAt = parseDateTime(map, "lastExecutedAt");
    e.nextExecutionAt = parseDateTime(map, "nextExecutionAt");
    e.lastExecutionResult = optText(map, "lastExecutionResult");
    e.lastExecutionError = optText(map, "lastExecutionError");
    e.consecutiveFailures = int(optInt(map, "consecutiveFailures").value_or(0));
    e.maxConsecutiveFailures = int(optInt(map, "maxConsecutiveFailures").value_or(5));
    e.sortOrder = int(optInt(map, "sortOrder").value_or(0));
    e.createTime = parseDateTime(map, "createTime").value_or(now);
    e.updateTime = parseDateTime(map, "updateTime").value_or(now);
    e.createdByDeviceId = optText(map, "createdByDeviceId");
    return e;
}

QString AiScheduledTaskEntity::toString() const
{
    return QStringLiteral("AiScheduledTaskEntity(uuid: ") % uuid % QStringLiteral(", name: ") % name
        % QStringLiteral(", schedule: ") % scheduleType % u'(' % scheduleExpression % QStringLiteral("), enabled: ")
        % QString::number(enabled) % u')';
}

} // namespace agent
