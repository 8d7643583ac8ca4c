#include "agent/src/persistence/entities/project_entities.h"

#include "agent/src/persistence/entities/map_fields.h"

#include "base/clock.h"

namespace agent {

namespace {

// The audit columns stand in the record's own map.
struct AuditCodec
{
    static void write(base::Json &m, const char *, const ProjectAudit &v) { v.writeTo(m); }
    static void read(const base::Json &m, const char *, ProjectAudit &v) { v = ProjectAudit::readFrom(m); }
};

using namespace map_fields;
using AuditRow = ProjectAudit;
using ProjectRow = ProjectEntity;
using ModuleRow = ProjectModuleEntity;
using ProjectSkillRow = ProjectSkillEntity;
using IssueRow = ProjectIssueEntity;
constexpr auto audit = base::fields::codec<AuditCodec>;

// Times are integer ms only: a text or a real number reads as absent.
constexpr auto kAuditFields = base::fields::table<AuditRow>(
    integer("deleted", &AuditRow::deleted), text("deleteBy", &AuditRow::deleteBy),
    looseInteger("deleteTime", &AuditRow::deleteTime), text("createBy", &AuditRow::createBy),
    looseInteger("createTime", &AuditRow::createTime), text("updateBy", &AuditRow::updateBy),
    looseInteger("updateTime", &AuditRow::updateTime));

constexpr auto kProjectFields = base::fields::table<ProjectRow>(
    requiredText("uuid", &ProjectRow::uuid), integer("userId", &ProjectRow::userId),
    text("spaceId", &ProjectRow::spaceId), requiredText("title", &ProjectRow::title),
    text("description", &ProjectRow::description), text("workPath", &ProjectRow::workPath),
    text("gitUrl", &ProjectRow::gitUrl), audit("", &ProjectRow::audit));

constexpr auto kModuleFields = base::fields::table<ModuleRow>(
    requiredText("uuid", &ModuleRow::uuid), requiredText("projectUuid", &ModuleRow::projectUuid),
    requiredText("title", &ModuleRow::title), text("description", &ModuleRow::description),
    text("noteUuid", &ModuleRow::noteUuid), integer("sortOrder", &ModuleRow::sortOrder), audit("", &ModuleRow::audit));

constexpr auto kProjectSkillFields = base::fields::table<ProjectSkillRow>(
    requiredText("uuid", &ProjectSkillRow::uuid), requiredText("projectUuid", &ProjectSkillRow::projectUuid),
    requiredText("title", &ProjectSkillRow::title), text("description", &ProjectSkillRow::description),
    text("skillType", &ProjectSkillRow::skillType), text("noteUuid", &ProjectSkillRow::noteUuid),
    text("documentUuid", &ProjectSkillRow::documentUuid), text("mcpConfig", &ProjectSkillRow::mcpConfig),
    text("fileConfig", &ProjectSkillRow::fileConfig), integer("sortOrder", &ProjectSkillRow::sortOrder),
    audit("", &ProjectSkillRow::audit));

constexpr auto kIssueFields = base::fields::table<IssueRow>(
    requiredText("uuid", &IssueRow::uuid), requiredText("projectUuid", &IssueRow::projectUuid),
    requiredText("title", &IssueRow::title), text("description", &IssueRow::description),
    text("status", &IssueRow::status), text("priority", &IssueRow::priority), text("assignee", &IssueRow::assignee),
    looseInteger("closeTime", &IssueRow::closeTime), audit("", &IssueRow::audit));

} // namespace

void ProjectAudit::writeTo(base::Json &m) const
{
    kAuditFields.writeInto(m, *this);
}

ProjectAudit ProjectAudit::readFrom(const base::Json &map)
{
    ProjectAudit a;
    a.createTime = a.updateTime = base::Clock::current().nowMs();
    kAuditFields.readInto(map, a);
    return a;
}

base::Json ProjectEntity::toMap() const
{
    return kProjectFields.write(*this);
}

ProjectEntity ProjectEntity::fromMap(const base::Json &map)
{
    return kProjectFields.read(map);
}

QString ProjectEntity::toString() const
{
    return QStringLiteral("ProjectEntity(uuid: ") % uuid % QStringLiteral(", title: ") % title
        % QStringLiteral(", workPath: ") % workPath.value_or(QStringLiteral("null")) % u')';
}

base::Json ProjectModuleEntity::toMap() const
{
    return kModuleFields.write(*this);
}

ProjectModuleEntity ProjectModuleEntity::fromMap(const base::Json &map)
{
    return kModuleFields.read(map);
}

QString ProjectModuleEntity::toString() const
{
    return QStringLiteral("ProjectModuleEntity(uuid: ") % uuid % QStringLiteral(", title: ") % title
        % QStringLiteral(", projectUuid: ") % projectUuid % u')';
}

base::Json ProjectSkillEntity::toMap() const
{
    return kProjectSkillFields.write(*this);
}

ProjectSkillEntity ProjectSkillEntity::fromMap(const base::Json &map)
{
    return kProjectSkillFields.read(map);
}

QString ProjectSkillEntity::toString() const
{
    return QStringLiteral("ProjectSkillEntity(uuid: ") % uuid % QStringLiteral(", title: ") % title
        % QStringLiteral(", skillType: ") % skillType % QStringLiteral(", projectUuid: ") % projectUuid % u')';
}

base::Json ProjectIssueEntity::toMap() const
{
    return kIssueFields.write(*this);
}

ProjectIssueEntity ProjectIssueEntity::fromMap(const base::Json &map)
{
    return kIssueFields.read(map);
}

QString ProjectIssueEntity::toString() const
{
    return QStringLiteral("ProjectIssueEntity(uuid: ") % uuid % QStringLiteral(", title: ") % title
        % QStringLiteral(", status: ") % status % QStringLiteral(", projectUuid: ") % projectUuid % u')';
}

} // namespace agent
