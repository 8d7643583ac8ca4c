#include "agent/src/persistence/entities/scheduled_task_entity.h"

#include "agent/src/persistence/entities/map_fields.h"

#include "base/clock.h"
#include "base/date_time.h"

namespace agent {

namespace {

// Integer ms or an ISO 8601 text; anything else (or an unparsable text) is absent.
struct LenientTimeCodec : map_fields::IntCodec
{
    static std::optional<qint64> of(const base::Json &map, const char *key)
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
    static void read(const base::Json &m, const char *k, std::optional<qint64> &v) { v = of(m, k); }
    static void read(const base::Json &m, const char *k, qint64 &v)
    {
        if (auto ms = of(m, k))
            v = *ms;
    }
};

using namespace map_fields;
using TaskRow = AiScheduledTaskEntity;
constexpr auto lenientTime = base::fields::codec<LenientTimeCodec>;

constexpr auto kTaskFields = base::fields::table<TaskRow>(
    requiredText("uuid", &TaskRow::uuid), text("employeeId", &TaskRow::employeeId),
    requiredText("name", &TaskRow::name), text("description", &TaskRow::description),
    text("scheduleType", &TaskRow::scheduleType), text("scheduleExpression", &TaskRow::scheduleExpression),
    text("repeatType", &TaskRow::repeatType), text("taskConfig", &TaskRow::taskConfig),
    text("taskType", &TaskRow::taskType), integer("enabled", &TaskRow::enabled), integer("deleted", &TaskRow::deleted),
    lenientTime("startAt", &TaskRow::startAt), lenientTime("endAt", &TaskRow::endAt),
    lenientTime("lastExecutedAt", &TaskRow::lastExecutedAt), lenientTime("nextExecutionAt", &TaskRow::nextExecutionAt),
    text("lastExecutionResult", &TaskRow::lastExecutionResult),
    text("lastExecutionError", &TaskRow::lastExecutionError),
    integer("consecutiveFailures", &TaskRow::consecutiveFailures),
    integer("maxConsecutiveFailures", &TaskRow::maxConsecutiveFailures), integer("sortOrder", &TaskRow::sortOrder),
    lenientTime("createTime", &TaskRow::createTime), lenientTime("updateTime", &TaskRow::updateTime),
    text("createdByDeviceId", &TaskRow::createdByDeviceId));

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
    return kTaskFields.write(*this);
}

AiScheduledTaskEntity AiScheduledTaskEntity::fromMap(const base::Json &map)
{
    AiScheduledTaskEntity e;
    e.createTime = e.updateTime = base::Clock::current().nowMs();
    kTaskFields.readInto(map, e);
    return e;
}

QString AiScheduledTaskEntity::toString() const
{
    return QStringLiteral("AiScheduledTaskEntity(uuid: ") % uuid % QStringLiteral(", name: ") % name
        % QStringLiteral(", schedule: ") % scheduleType % u'(' % scheduleExpression % QStringLiteral("), enabled: ")
        % QString::number(enabled) % u')';
}

} // namespace agent
