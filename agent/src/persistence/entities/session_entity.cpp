#include "agent/src/persistence/entities/session_entity.h"

#include "agent/src/persistence/entities/map_fields.h"
#include "agent/src/persistence/state_error.h"

#include "base/clock.h"

namespace agent {

namespace {

using namespace map_fields;
using SessionConfigRow = DeviceSessionConfig;
using SessionRow = AiEmployeeSessionEntity;

constexpr auto kConfigFields = base::fields::table<SessionConfigRow>(
    text("projectUuid", &SessionConfigRow::projectUuid), text("providerConfig", &SessionConfigRow::providerConfig),
    text("systemPromptOverride", &SessionConfigRow::systemPromptOverride),
    text("contextData", &SessionConfigRow::contextData),
    integer("totalInputTokens", &SessionConfigRow::totalInputTokens),
    integer("totalOutputTokens", &SessionConfigRow::totalOutputTokens),
    integer("totalMessageCount", &SessionConfigRow::totalMessageCount),
    timeMs("updateTime", &SessionConfigRow::updateTime));

// The per-device settings, keyed by device id.
struct DeviceConfigsCodec
{
    static base::Json json(const QMap<QString, SessionConfigRow> &v)
    {
        base::Json m = base::Json::object();
        for (auto it = v.begin(); it != v.end(); ++it)
        m[base::toStd(it.key())] = it->toMap();
        return m;
    }
    static void write(base::Json &m, const char *k, const QMap<QString, SessionConfigRow> &v) { m[k] = json(v); }
    static void read(const base::Json &m, const char *k, QMap<QString, SessionConfigRow> &v)
    {
        auto it = m.find(k);
        if (it == m.end() || it->is_null())
            return;
        if (!it->is_object())
            throw TypeError(QStringLiteral("config: expected an object"));
        for (auto e = it->begin(); e != it->end(); ++e)
            v.insert(base::fromStd(e.key()), SessionConfigRow::fromMap(e.value()));
    }
};

constexpr auto kSessionFields = base::fields::table<SessionRow>(
    requiredText("employeeId", &SessionRow::employeeId),
    base::fields::codec<DeviceConfigsCodec>("config", &SessionRow::config), text("title", &SessionRow::title),
    integer("isArchived", &SessionRow::isArchived), integer("isPinned", &SessionRow::isPinned),
    integer("deleted", &SessionRow::deleted), timeMs("deleteTime", &SessionRow::deleteTime),
    timeMs("createTime", &SessionRow::createTime), timeMs("updateTime", &SessionRow::updateTime));

} // namespace

base::Json DeviceSessionConfig::toMap() const
{
    return kConfigFields.write(*this);
}

DeviceSessionConfig DeviceSessionConfig::fromMap(const base::Json &map)
{
    return kConfigFields.read(map);
}

DeviceSessionConfig DeviceSessionConfig::copyWith(std::optional<QString> provider, std::optional<QString> overridePrompt,
                                                  qint64 time) const
{
    DeviceSessionConfig c = *this;
    c.providerConfig = std::move(provider);
    if (overridePrompt)
        c.systemPromptOverride = std::move(overridePrompt);
    c.updateTime = time;
    return c;
}

AiEmployeeSessionEntity AiEmployeeSessionEntity::create(qint64 createTime, QString employeeId, qint64 updateTime)
{
    AiEmployeeSessionEntity s;
    s.createTime = createTime;
    s.employeeId = std::move(employeeId);
    s.updateTime = updateTime;
    return s;
}

AiEmployeeSessionEntity AiEmployeeSessionEntity::copyWith(const Changes &c) const
{
    AiEmployeeSessionEntity s = *this;
    if (c.deleteTime) s.deleteTime = *c.deleteTime;
    if (c.deleted) s.deleted = *c.deleted;
    if (c.isPinned) s.isPinned = *c.isPinned;
    if (c.title) s.title = *c.title;
    if (c.updateTime) s.updateTime = *c.updateTime;
    return s;
}

bool AiEmployeeSessionEntity::isEffectivelyDeleted() const
{
    return deleted == 1 && (!deleteTime || updateTime <= *deleteTime);
}

DeviceSessionConfig &AiEmployeeSessionEntity::getOrCreateConfig(const QString &deviceId)
{
    auto it = config.find(deviceId);
    if (it == config.end()) {
        DeviceSessionConfig fresh;
        fresh.updateTime = base::Clock::current().nowMs();
        it = config.insert(deviceId, fresh);
    }
    return *it;
}

base::Json AiEmployeeSessionEntity::configJson() const
{
    return DeviceConfigsCodec::json(config);
}

base::Json AiEmployeeSessionEntity::toMap() const
{
    return kSessionFields.write(*this);
}

AiEmployeeSessionEntity AiEmployeeSessionEntity::fromMap(const base::Json &map)
{
    return kSessionFields.read(map);
}

QString AiEmployeeSessionEntity::toString() const
{
    return QStringLiteral("AiEmployeeSessionEntity(employeeId: ") % employeeId % QStringLiteral(", title: ") % title
           % QStringLiteral(", configDevices: [") % QStringList(config.keys()).join(QStringLiteral(", "))
           % QStringLiteral("])");
}

} // namespace agent
