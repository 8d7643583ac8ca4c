#pragma once

#include "base/date_time.h"
#include "base/sql/row_map.h"

#include <QUuid>

#include <optional>

namespace local_store {

namespace project_fields {
inline QString newUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }
}

// Field lists: X(kind, name[, default]). Kinds: Int (integer or none), Uuid
// (lower-case text, fresh when missing), Text (text or none), TextOr (text with a
// default), Count (integer, default 0), Flag (stored 0/1), Time (date-time or none).
#define LS_PROJECT_HEAD(X) X(Int, id) X(Uuid, uuid) X(Int, userId)
#define LS_PROJECT_AUDIT(X) \
    X(Flag, deleted) X(Text, deleteBy) X(Time, deleteTime) X(Text, createBy) X(Time, createTime) \
    X(Text, updateBy) X(Time, updateTime)

#define LS_PROJECT_FIELDS(X) \
    LS_PROJECT_HEAD(X) X(Text, spaceId) X(Text, title) X(Text, description) X(Text, workPath) X(Text, gitUrl) \
    LS_PROJECT_AUDIT(X)
#define LS_MODULE_FIELDS(X) \
    LS_PROJECT_HEAD(X) X(Text, projectUuid) X(Text, title) X(Text, description) X(Text, noteUuid) \
    X(Count, sortOrder) LS_PROJECT_AUDIT(X)
#define LS_SKILL_FIELDS(X) \
    LS_PROJECT_HEAD(X) X(Text, projectUuid) X(Text, title) X(Text, description) X(Text, skillType) \
    X(Text, noteUuid) X(Text, documentUuid) X(Text, mcpConfig) X(Text, fileConfig) X(Count, sortOrder) \
    LS_PROJECT_AUDIT(X)
#define LS_ISSUE_FIELDS(X) \
    LS_PROJECT_HEAD(X) X(Text, projectUuid) X(Text, title) X(Text, description) X(StatusText, status) \
    X(PriorityText, priority) X(Text, assignee) X(Time, closeTime) LS_PROJECT_AUDIT(X)
#define LS_PERMISSION_FIELDS(X) \
    LS_PROJECT_HEAD(X) X(Text, projectUuid) X(Text, permissionType) X(Text, permissionConfig) LS_PROJECT_AUDIT(X)

#define LS_FIELD_TYPE_Int std::optional<qint64>
#define LS_FIELD_TYPE_Uuid QString
#define LS_FIELD_TYPE_Text std::optional<QString>
#define LS_FIELD_TYPE_StatusText QString
#define LS_FIELD_TYPE_PriorityText QString
#define LS_FIELD_TYPE_Count qint64
#define LS_FIELD_TYPE_Flag bool
#define LS_FIELD_TYPE_Time std::optional<base::DateTime>
#define LS_FIELD_INIT_Int
#define LS_FIELD_INIT_Uuid = project_fields::newUuid()
#define LS_FIELD_INIT_Text
#define LS_FIELD_INIT_StatusText = QStringLiteral("open")
#define LS_FIELD_INIT_PriorityText = QStringLiteral("medium")
#define LS_FIELD_INIT_Count = 0
#define LS_FIELD_INIT_Flag = false
#define LS_FIELD_INIT_Time
#define LS_PROJECT_FIELD(kind, name) LS_FIELD_TYPE_##kind name LS_FIELD_INIT_##kind;

// The map form is both the table row and the record's JSON form: every key
// always present, in field order.
#define LS_PROJECT_RECORD(Name, FIELDS) \
    struct Name \
    { \
        FIELDS(LS_PROJECT_FIELD) \
        static Name fromJson(const base::RowMap &map); \
        base::RowMap toJson() const; \
    };

LS_PROJECT_RECORD(LocalZoltProject, LS_PROJECT_FIELDS)
LS_PROJECT_RECORD(LocalZoltProjectModule, LS_MODULE_FIELDS)
LS_PROJECT_RECORD(LocalZoltProjectSkill, LS_SKILL_FIELDS)
LS_PROJECT_RECORD(LocalZoltProjectIssue, LS_ISSUE_FIELDS)
LS_PROJECT_RECORD(LocalZoltProjectPermission, LS_PERMISSION_FIELDS)

} // namespace local_store
