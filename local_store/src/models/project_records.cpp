#include "local_store/src/models/project_records.h"

#include "local_store/src/database/converters/base_converter.h"

namespace local_store {

namespace {

base::SqlValue opt(const std::optional<qint64> &v) { return v ? base::SqlValue(*v) : base::SqlValue{}; }
base::SqlValue opt(const std::optional<QString> &v) { return v ? base::SqlValue(*v) : base::SqlValue{}; }

} // namespace

#define LS_WRITE_Int(name) m.append(QStringLiteral(#name), opt(name));
#define LS_WRITE_Uuid(name) m.append(QStringLiteral(#name), name);
#define LS_WRITE_Text(name) m.append(QStringLiteral(#name), opt(name));
#define LS_WRITE_StatusText(name) m.append(QStringLiteral(#name), name);
#define LS_WRITE_PriorityText(name) m.append(QStringLiteral(#name), name);
#define LS_WRITE_Count(name) m.append(QStringLiteral(#name), name);
#define LS_WRITE_Flag(name) m.append(QStringLiteral(#name), qint64(name ? 1 : 0));
#define LS_WRITE_Time(name) m.append(QStringLiteral(#name), opt(BaseConverter::dateTimeToInt(name)));
#define LS_WRITE(kind, name) LS_WRITE_##kind(name)

#define LS_READ_Int(name) r.name = map.optInt(QStringLiteral(#name));
#define LS_READ_Uuid(name) \
    if (auto u = BaseConverter::stringToUuid(map.optText(QStringLiteral(#name)))) \
        r.name = *u;
#define LS_READ_Text(name) r.name = map.optText(QStringLiteral(#name));
#define LS_READ_StatusText(name) \
    if (auto t = map.optText(QStringLiteral(#name))) \
        r.name = *t;
#define LS_READ_PriorityText(name) LS_READ_StatusText(name)
#define LS_READ_Count(name) r.name = map.optInt(QStringLiteral(#name)).value_or(0);
#define LS_READ_Flag(name) r.name = map.optInt(QStringLiteral(#name)) == 1;
#define LS_READ_Time(name) r.name = BaseConverter::intToDateTime(map.optInt(QStringLiteral(#name)));
#define LS_READ(kind, name) LS_READ_##kind(name)

#define LS_DEFINE_PROJECT_RECORD(Name, FIELDS) \
    Name Name::fromJson(const base::RowMap &map) \
    { \
        Name r; \
        FIELDS(LS_READ) \
        return r; \
    } \
    base::RowMap Name::toJson() const \
    { \
        base::RowMap m; \
        FIELDS(LS_WRITE) \
        return m; \
    }

LS_DEFINE_PROJECT_RECORD(LocalZoltProject, LS_PROJECT_FIELDS)
LS_DEFINE_PROJECT_RECORD(LocalZoltProjectModule, LS_MODULE_FIELDS)
LS_DEFINE_PROJECT_RECORD(LocalZoltProjectSkill, LS_SKILL_FIELDS)
LS_DEFINE_PROJECT_RECORD(LocalZoltProjectIssue, LS_ISSUE_FIELDS)
LS_DEFINE_PROJECT_RECORD(LocalZoltProjectPermission, LS_PERMISSION_FIELDS)

} // namespace local_store
