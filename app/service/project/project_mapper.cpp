/*
 * Converts project records between the agent database's form and the form the mobile project pages
 * use. Reading copies field by field; writing takes the texts and space id from the caller, and
 * the identity, author and deletion data from an existing value. Times cross as milliseconds, and
 * an absent time stays absent.
 */
#include "app/service/project/project_mapper.h"

#include "base/clock.h"

#include <QUuid>

namespace tavrio {

namespace {

std::optional<base::DateTime> time(std::optional<qint64> ms)
{
    return ms ? std::optional(base::DateTime::fromMs(*ms)) : std::nullopt;
}

std::optional<qint64> ms(const std::optional<base::DateTime> &time)
{
    return time ? std::optional(time->ms()) : std::nullopt;
}

} // namespace

ZoltProject zoltProjectFromAgentProject(const agent::ProjectEntity &record)
{
    ZoltProject p;
    p.uuid = record.uuid.toLower();
    p.userId = record.userId;
    p.spaceId = record.spaceId;
    p.title = record.title;
    p.description = record.description;
    p.workPath = record.workPath;
    p.gitUrl = record.gitUrl;
    // Only a stored 1 means deleted; 0 and other numbers read as live.
    p.deleted = record.audit.deleted == 1;
    p.deleteBy = record.audit.deleteBy;
    p.deleteTime = time(record.audit.deleteTime);
    p.createBy = record.audit.createBy;
    p.createTime = time(record.audit.createTime);
    p.updateBy = record.audit.updateBy;
    p.updateTime = time(record.audit.updateTime);
    return p;
}

// The value's own title, texts and space id are not read, so a caller that wants to keep them must
// pass them in again.
agent::ProjectEntity agentProjectFromZoltProject(const std::optional<ZoltProject> &value,
                                                 std::optional<QString> spaceId, QString title,
                                                 std::optional<QString> description, std::optional<QString> workPath,
                                                 std::optional<QString> gitUrl)
{
    // Read once, so a new project gets equal creation and update times.
    const qint64 now = base::Clock::current().nowMs();
    agent::ProjectEntity r;
    r.uuid = value ? value->uuid : QUuid::createUuid().toString(QUuid::WithoutBraces);
    r.spaceId = std::move(spaceId);
    r.title = std::move(title);
    r.description = std::move(description);
    r.workPath = std::move(workPath);
    r.gitUrl = std::move(gitUrl);
    r.audit.deleted = value && value->deleted ? 1 : 0;
    if (value) {
        r.userId = value->userId;
        r.audit.deleteBy = value->deleteBy;
        r.audit.deleteTime = ms(value->deleteTime);
        r.audit.createBy = value->createBy;
        r.audit.updateBy = value->updateBy;
    }
    // With now at 9000, a value created at 5000 is stored as created 5000 and updated 9000.
    r.audit.createTime = value ? ms(value->createTime).value_or(now) : now;
    r.audit.updateTime = now;
    return r;
}

} // namespace tavrio
