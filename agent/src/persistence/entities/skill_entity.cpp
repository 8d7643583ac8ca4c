#include "agent/src/persistence/entities/skill_entity.h"

#include "agent/src/persistence/entities/map_fields.h"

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

using namespace map_fields;
using SkillRow = AiEmployeeSkillEntity;
using GlobalSkillRow = GlobalSkillEntity;

constexpr auto kEmployeeSkillFields = base::fields::table<SkillRow>(
    requiredText("uuid", &SkillRow::uuid), requiredText("employeeId", &SkillRow::employeeId),
    text("deviceId", &SkillRow::deviceId), requiredText("name", &SkillRow::name),
    text("description", &SkillRow::description), text("skillType", &SkillRow::skillType),
    text("config", &SkillRow::config), text("globalSkillId", &SkillRow::globalSkillId),
    text("originName", &SkillRow::originName), integer("enabled", &SkillRow::enabled),
    integer("sortOrder", &SkillRow::sortOrder), integer("deleted", &SkillRow::deleted),
    timeMs("deleteTime", &SkillRow::deleteTime), timeMs("createTime", &SkillRow::createTime),
    timeMs("updateTime", &SkillRow::updateTime));

constexpr auto kGlobalSkillFields = base::fields::table<GlobalSkillRow>(
    requiredText("uuid", &GlobalSkillRow::uuid), requiredText("name", &GlobalSkillRow::name),
    text("description", &GlobalSkillRow::description), text("skillType", &GlobalSkillRow::skillType),
    text("config", &GlobalSkillRow::config), integer("enabled", &GlobalSkillRow::enabled),
    integer("sortOrder", &GlobalSkillRow::sortOrder), integer("deleted", &GlobalSkillRow::deleted),
    timeMs("deleteTime", &GlobalSkillRow::deleteTime), timeMs("createTime", &GlobalSkillRow::createTime),
    timeMs("updateTime", &GlobalSkillRow::updateTime));

} // namespace

AiEmployeeSkillEntity AiEmployeeSkillEntity::copyWith(const Changes &c) const
{
    return applyChanges(*this, c);
}

base::Json AiEmployeeSkillEntity::toMap() const
{
    return kEmployeeSkillFields.write(*this);
}

AiEmployeeSkillEntity AiEmployeeSkillEntity::fromMap(const base::Json &map)
{
    return kEmployeeSkillFields.read(map);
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
    return kGlobalSkillFields.write(*this);
}

GlobalSkillEntity GlobalSkillEntity::fromMap(const base::Json &map)
{
    return kGlobalSkillFields.read(map);
}

QString GlobalSkillEntity::toString() const
{
    return QStringLiteral("GlobalSkillEntity(uuid: ") % uuid % QStringLiteral(", name: ") % name
           % QStringLiteral(", skillType: ") % skillType % u')';
}

} // namespace agent
