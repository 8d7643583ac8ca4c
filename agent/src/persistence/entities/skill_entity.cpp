#include "agent/src/persistence/entities/skill_entity.h"

#include "agent/src/persistence/entities/map_read.h"

namespace agent {

namespace {

template<typename E>
E applyChanges(E e, const AiEmployeeSkillEntity::Changes &c)
{
    if (c.name) e.name = *c.name;
    if (c.description) e.description = c.description;
    if (c.config) e.config = c.config;
    if (c.enabled) e.enabled = *c.enabled;
    if (c.deleted) e.deleted = *c.deleted;
    if (c.deleteTime) e.deleteTime = *c.deleteTime;
    if (c.createTime) e.createTime = *c.createTime;
    if (c.updateTime) e.updateTime = *c.updateTime;
    return e;
}

} // namespace

AiEmployeeSkillEntity AiEmployeeSkillEntity::copyWith(const Changes &c) const
{
    return applyChanges(*this, c);
}

base::Json AiEmployeeSkillEntity::toMap() const
{
    using map_read::orNull;
    base::Json m = base::Json::object();
    m["uuid"] = base::toStd(uuid);
    m["employeeId"] = base::toStd(employeeId);
    m["deviceId"] = base::toStd(deviceId);
    m["name"] = base::toStd(name);
    m["description"] = orNull(description);
    m["skillType"] = base::toStd(skillType);
    m["config"] = orNull(config);
    m["globalSkillId"] = orNull(globalSkillId);
    m["originName"] = orNull(originName);
    m["enabled"] = enabled;
    m["sortOrder"] = sortOrder;
    m["deleted"] = deleted;
    m["deleteTime"] = orNull(deleteTime);
    m["createTime"] = createTime;
    m["updateTime"] = updateTime;
    return m;
}

AiEmployeeSkillEntity AiEmployeeSkillEntity::fromMap(const base::Json &map)
{
    using namespace map_read;
    AiEmployeeSkillEntity e;
    e.uuid = requireText(map, "uuid");
    e.employeeId = requireText(map, "employeeId");
    e.deviceId = optText(map, "deviceId").value_or(QString());
    e.name = requireText(map, "name");
    e.description = optText(map, "description");
    e.skillType = optText(map, "skillType").value_or(QStringLiteral("mcp"));
    e.config = optText(map, "config");
    e.globalSkillId = optText(map, "globalSkillId");
    e.originName = optText(map, "originName");
    e.enabled = int(optInt(map, "enabled").value_or(1));
    e.sortOrder = int(optInt(map, "sortOrder").value_or(0));
    e.deleted = int(optInt(map, "deleted").value_or(0));
    e.deleteTime = optTime(map, "deleteTime");
    e.createTime = optTime(map, "createTime").value_or(0);
    e.updateTime = optTime(map, "updateTime").value_or(0);
    return e;
}

QString AiEmployeeSkillEntity::toString() const
{
    return QStringLiteral("AiEmployeeSkillEntity(uuid: ") % uuid % QStringLiteral(", name: ") % name
        % QStringLiteral(", skillType: ") % skillType % u')';
}

GlobalSkillEntity GlobalSkillEntity::copyWith(const Changes &c) const
{
    return applyChanges(*this, c);
}

base::Json GlobalSkillEntity::toMap() const
{
    using map_read::orNull;
    base::Json m = base::Json::object();
    m["uuid"] = base::toStd(uuid);
    m["name"] = base::toStd(name);
    m["description"] = orNull(description);
    m["skillType"] = base::toStd(skillType);
    m["config"] = orNull(config);
    m["enabled"] = enabled;
    m["sortOrder"] = sortOrder;
    m["deleted"] = deleted;
    m["deleteTime"] = orNull(deleteTime);
    m["createTime"] = createTime;
    m["updateTime"] = updateTime;
    return m;
}

GlobalSkillEntity GlobalSkillEntity::fromMap(const base::Json &map)
{
    using namespace map_read;
    GlobalSkillEntity e;
    e.uuid = requireText(map, "uuid");
    e.name = requireText(map, "name");
    e.description = optText(map, "description");
    e.skillType = optText(map, "skillType").value_or(QStringLiteral("config"));
    e.config = optText(map, "config");
    e.enabled = int(optInt(map, "enabled").value_or(1));
    e.sortOrder = int(optInt(map, "sortOrder").value_or(0));
    e.deleted = int(optInt(map, "deleted").value_or(0));
    e.deleteTime = optTime(map, "deleteTime");
    e.createTime = optTime(map, "createTime").value_or(0);
    e.updateTime = optTime(map, "updateTime").value_or(0);
    return e;
}

QString GlobalSkillEntity::toString() const
{
    return QStringLiteral("GlobalSkillEntity(uuid: ") % uuid % QStringLiteral(", name: ") % name
        % QStringLiteral(", skillType: ") % skillType % u')';
}

} // namespace agent
