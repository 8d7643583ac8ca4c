#include "agent/src/persistence/entities/project_entities.h"

#include "agent/src/persistence/entities/map_read.h"

#include "base/clock.h"

namespace agent {

namespace {

// Integer ms only: a text or a real number reads as absent.
std::optional<qint64> parseDateTime(const base::Json &map, const char *key)
{
    auto it = map.find(key);
    if (it == map.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<qint64>();
}

} // namespace

void ProjectAudit::writeTo(base::Json &m) const
{
    using map_read::orNull;
    m["deleted"] = deleted;
    m["deleteBy"] = orNull(deleteBy);
    m["deleteTime"] = orNull(deleteTime);
    m["createBy"] = orNull(createBy);
    m["createTime"] = createTime;
    m["updateBy"] = orNull(updateBy);
    m["updateTime"] = updateTime;
}

ProjectAudit ProjectAudit::readFrom(const base::Json &map)
{
    using namespace map_read;
    const qint64 now = base::Clock::current().nowMs();
    ProjectAudit a;
    a.deleted = int(optInt(map, "deleted").value_or(0));
    a.deleteBy = optText(map, "deleteBy");
    a.deleteTime = parseDateTime(map, "deleteTime");
    a.createBy = optText(map, "createBy");
    a.createTime = parseDateTime(map, "createTime").value_or(now);
    a.updateBy = optText(map, "updateBy");
    a.updateTime = parseDateTime(map, "updateTime").value_or(now);
    return a;
}

base::Json ProjectEntity::toMap() const
{
    using map_read::orNull;
    base::Json m = base::Json::object();
    m["uuid"] = base::toStd(uuid);
    m["userId"] = orNull(userId);
    m["spaceId"] = orNull(spaceId);
    m["title"] = base::toStd(title);
    m["description"] = orNull(description);
    m["workPath"] = orNull(workPath);
    m["gitUrl"] = orNull(gitUrl);
    audit.writeTo(m);
    return m;
}

ProjectEntity ProjectEntity::fromMap(const base::Json &map)
{
    using namespace map_read;
    ProjectEntity e;
    e.uuid = requireText(map, "uuid");
    e.userId = optInt(map, "userId");
    e.spaceId = optText(map, "spaceId");
    e.title = requireText(map, "title");
    e.description = optText(map, "description");
    e.workPath = optText(map, "workPath");
    e.gitUrl = optText(map, "gitUrl");
    e.audit = ProjectAudit::readFrom(map);
    return e;
}

QString ProjectEntity::toString() const
{
    return QStringLiteral("ProjectEntity(uuid: ") % uuid % QStringLiteral(", title: ") % title
        % QStringLiteral(", workPath: ") % workPath.value_or(QStringLiteral("null")) % u')';
}

base::Json ProjectModuleEntity::toMap() const
{
    using map_read::orNull;
    base::Json m = base::Json::object();
    m["uuid"] = base::toStd(uuid);
    m["projectUuid"] = base::toStd(projectUuid);
    m["title"] = base::toStd(title);
    m["description"] = orNull(description);
    m["noteUuid"] = orNull(noteUuid);
    m["sortOrder"] = sortOrder;
    audit.writeTo(m);
    return m;
}

ProjectModuleEntity ProjectModuleEntity::fromMap(const base::Json &map)
{
    using namespace map_read;
    ProjectModuleEntity e;
    e.uuid = requireText(map, "uuid");
    e.projectUuid = requireText(map, "projectUuid");
    e.title = requireText(map, "title");
    e.description = optText(map, "description");
    e.noteUuid = optText(map, "noteUuid");
    e.sortOrder = int(optInt(map, "sortOrder").value_or(0));
    e.audit = ProjectAudit::readFrom(map);
    return e;
}

QString ProjectModuleEntity::toString() const
{
    return QStringLiteral("ProjectModuleEntity(uuid: ") % uuid % QStringLiteral(", title: ") % title
        % QStringLiteral(", projectUuid: ") % projectUuid % u')';
}

base::Json ProjectSkillEntity::toMap() const
{
    using map_read::orNull;
    base::Json m = base::Json::object();
    m["uuid"] = base::toStd(uuid);
    m["projectUuid"] = base::toStd(projectUuid);
    m["title"] = base::toStd(title);
    m["description"] = orNull(description);
    m["skillType"] = base::toStd(skillType);
    m["noteUuid"] = orNull(noteUuid);
    m["documentUuid"] = orNull(documentUuid);
    m["mcpConfig"] = orNull(mcpConfig);
    m["fileConfig"] = orNull(fileConfig);
    m["sortOrder"] = sortOrder;
    audit.writeTo(m);
    return m;
}

ProjectSkillEntity ProjectSkillEntity::fromMap(const base::Json &map)
{
    using namespace map_read;
    ProjectSkillEntity e;
    e.uuid = requireText(map, "uuid");
    e.projectUuid = requireText(map, "projectUuid");
    e.title = requireText(map, "title");
    e.description = optText(map, "description");
    e.skillType = optText(map, "skillType").value_or(QStringLiteral("mcp"));
    e.noteUuid = optText(map, "noteUuid");
    e.documentUuid = optText(map, "documentUuid");
    e.mcpConfig = optText(map, "mcpConfig");
    e.fileConfig = optText(map, "fileConfig");
    e.sortOrder = int(optInt(map, "sortOrder").value_or(0));
    e.audit = ProjectAudit::readFrom(map);
    return e;
}

QString ProjectSkillEntity::toString() const
{
    return QStringLiteral("ProjectSkillEntity(uuid: ") % uuid % QStringLiteral(", title: ") % title
        % QStringLiteral(", skillType: ") % skillType % QStringLiteral(", projectUuid: ") % projectUuid % u')';
}

base::Json ProjectIssueEntity::toMap() const
{
    using map_read::orNull;
    base::Json m = base::Json::object();
    m["uuid"] = base::toStd(uuid);
    m["projectUuid"] = base::toStd(projectUuid);
    m["title"] = base::toStd(title);
    m["description"] = orNull(description);
    m["status"] = base::toStd(status);
    m["priority"] = base::toStd(priority);
    m["assignee"] = orNull(assignee);
    m["closeTime"] = orNull(closeTime);
    audit.writeTo(m);
    return m;
}

ProjectIssueEntity ProjectIssueEntity::fromMap(const base::Json &map)
{
    using namespace map_read;
    ProjectIssueEntity e;
    e.uuid = requireText(map, "uuid");
    e.projectUuid = requireText(map, "projectUuid");
    e.title = requireText(map, "title");
    e.description = optText(map, "description");
    e.status = optText(map, "status").value_or(QStringLiteral("open"));
    e.priority = optText(map, "priority").value_or(QStringLiteral("medium"));
    e.assignee = optText(map, "assignee");
    e.closeTime = parseDateTime(map, "closeTime");
    e.audit = ProjectAudit::readFrom(map);
    return e;
}

QString ProjectIssueEntity::toString() const
{
    return QStringLiteral("ProjectIssueEntity(uuid: ") % uuid % QStringLiteral(", title: ") % title
        % QStringLiteral(", status: ") % status % QStringLiteral(", projectUuid: ") % projectUuid % u')';
}

} // namespace agent
