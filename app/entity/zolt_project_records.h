#pragma once

#include "base/date_time.h"
#include "base/json_util.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace tavrio {

// Project records: the project tables' rows as the app passes them around.
// Fields: X(kind, name, default). Kinds: Int (integer or none), Uuid (text,
// a fresh v4 when missing), Text (text or none), TextOr (text, the default
// when missing), Count (integer, the default when missing), Flag (written
// 1/0, true only for the integer 1), Time (epoch ms in JSON, local time).
#define TAVRIO_PROJECT_HEAD(X) X(Int, id, ) X(Uuid, uuid, ) X(Int, userId, )
#define TAVRIO_PROJECT_AUDIT(X) \
    X(Flag, deleted, false) X(Text, deleteBy, ) X(Time, deleteTime, ) X(Text, createBy, ) \
    X(Time, createTime, ) X(Text, updateBy, ) X(Time, updateTime, )

#define TAVRIO_ZOLT_PROJECT_FIELDS(X) \
    TAVRIO_PROJECT_HEAD(X) X(Text, spaceId, ) X(Text, title, ) X(Text, description, ) X(Text, workPath, ) \
    X(Text, gitUrl, ) TAVRIO_PROJECT_AUDIT(X)
#define TAVRIO_ZOLT_PROJECT_MODULE_FIELDS(X) \
    TAVRIO_PROJECT_HEAD(X) X(Text, projectUuid, ) X(Text, title, ) X(Text, description, ) X(Text, noteUuid, ) \
    X(Count, sortOrder, 0) TAVRIO_PROJECT_AUDIT(X)
#define TAVRIO_ZOLT_PROJECT_SKILL_FIELDS(X) \
    TAVRIO_PROJECT_HEAD(X) X(Text, projectUuid, ) X(Text, title, ) X(Text, description, ) \
    X(TextOr, skillType, "mcp") X(Text, noteUuid, ) X(Text, documentUuid, ) X(Text, mcpConfig, ) \
    X(Text, fileConfig, ) X(Count, sortOrder, 0) TAVRIO_PROJECT_AUDIT(X)
#define TAVRIO_ZOLT_PROJECT_ISSUE_FIELDS(X) \
    TAVRIO_PROJECT_HEAD(X) X(Text, projectUuid, ) X(Text, title, ) X(Text, description, ) \
    X(TextOr, status, "open") X(TextOr, priority, "medium") X(Text, assignee, ) X(Time, closeTime, ) \
    TAVRIO_PROJECT_AUDIT(X)
#define TAVRIO_ZOLT_PROJECT_PERMISSION_FIELDS(X) \
    TAVRIO_PROJECT_HEAD(X) X(Text, projectUuid, ) X(Text, permissionType, ) X(Text, permissionConfig, ) \
    TAVRIO_PROJECT_AUDIT(X)

namespace project_record {
QString newUuid();
}

#define TAVRIO_PROJECT_TYPE_Int std::optional<qint64>
#define TAVRIO_PROJECT_TYPE_Uuid QString
#define TAVRIO_PROJECT_TYPE_Text std::optional<QString>
#define TAVRIO_PROJECT_TYPE_TextOr QString
#define TAVRIO_PROJECT_TYPE_Count qint64
#define TAVRIO_PROJECT_TYPE_Flag bool
#define TAVRIO_PROJECT_TYPE_Time std::optional<base::DateTime>
#define TAVRIO_PROJECT_INIT_Int(d)
#define TAVRIO_PROJECT_INIT_Uuid(d) = project_record::newUuid()
#define TAVRIO_PROJECT_INIT_Text(d)
#define TAVRIO_PROJECT_INIT_TextOr(d) = QStringLiteral(d)
#define TAVRIO_PROJECT_INIT_Count(d) = d
#define TAVRIO_PROJECT_INIT_Flag(d) = d
#define TAVRIO_PROJECT_INIT_Time(d)
#define TAVRIO_PROJECT_FIELD(kind, name, d) TAVRIO_PROJECT_TYPE_##kind name TAVRIO_PROJECT_INIT_##kind(d);

// A value of the wrong JSON kind fails the read with cloud_client::TypeError.
#define TAVRIO_PROJECT_RECORD_BODY(Name, FIELDS) \
    FIELDS(TAVRIO_PROJECT_FIELD) \
    static Name fromJson(const base::Json &json); \
    base::Json toJson() const; \
    QString toString() const;

struct ZoltProject
{
    TAVRIO_PROJECT_RECORD_BODY(ZoltProject, TAVRIO_ZOLT_PROJECT_FIELDS)

    // Keeps every other field, the uuid included, so the copy equals the original.
    ZoltProject copyWith(std::optional<QString> title = std::nullopt, std::optional<QString> description = std::nullopt,
                         std::optional<QString> workPath = std::nullopt,
                         std::optional<QString> gitUrl = std::nullopt) const;

    // A project is its uuid.
    friend bool operator==(const ZoltProject &a, const ZoltProject &b) { return a.uuid == b.uuid; }
    friend size_t qHash(const ZoltProject &project, size_t seed = 0) { return qHash(project.uuid, seed); }
};

struct ZoltProjectModule
{
    TAVRIO_PROJECT_RECORD_BODY(ZoltProjectModule, TAVRIO_ZOLT_PROJECT_MODULE_FIELDS)
};

struct ZoltProjectSkill
{
    TAVRIO_PROJECT_RECORD_BODY(ZoltProjectSkill, TAVRIO_ZOLT_PROJECT_SKILL_FIELDS)
};

struct ZoltProjectIssue
{
    TAVRIO_PROJECT_RECORD_BODY(ZoltProjectIssue, TAVRIO_ZOLT_PROJECT_ISSUE_FIELDS)
};

struct ZoltProjectPermission
{
    TAVRIO_PROJECT_RECORD_BODY(ZoltProjectPermission, TAVRIO_ZOLT_PROJECT_PERMISSION_FIELDS)
};

} // namespace tavrio

template<>
struct std::hash<tavrio::ZoltProject>
{
    size_t operator()(const tavrio::ZoltProject &project) const { return qHash(project.uuid); }
};
