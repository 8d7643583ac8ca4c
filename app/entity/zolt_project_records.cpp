/*
 * Gives the five project record types their JSON conversion and their readable text. The
 * conversions are generated: each record has a field list macro, and the macros here expand it
 * once into reading statements and once into writing statements, which keeps both directions in
 * step. They rest on small typed helpers that settle how missing, null and wrong values are
 * treated. The toString methods are written by hand and show only selected fields.
 */
#include "app/entity/zolt_project_records.h"

#include "cloud_client/src/protocol/record_error.h"

#include <QUuid>

namespace tavrio {

namespace project_record {

QString newUuid()
{
    // Gives the 36-character form with hyphens, without the braces Qt adds by default.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

namespace {

// Returns null for a missing key, a null value and a `json` that is no object, so the readers
// treat all three alike. The pointer refers into `json` and is valid only while that value lives
// unchanged.
const base::Json *member(const base::Json &json, const char *key)
{
    if (!json.is_object())
        return nullptr;
    const auto it = json.find(key);
    return it == json.end() || it->is_null() ? nullptr : &*it;
}

// The message reads like "ZoltProject.title: expected text". Since this never returns, the readers
// can go on to use the value right after their check.
[[noreturn]] void wrongKind(const char *record, const char *key, const char *expected)
{
    throw cloud_client::TypeError(QString(QLatin1String(record) + QLatin1Char('.') + QLatin1String(key)
                                          + QStringLiteral(": expected ") + QLatin1String(expected)));
}

std::optional<qint64> readInt(const base::Json &json, const char *record, const char *key)
{
    const base::Json *v = member(json, key);
    if (!v)
        return std::nullopt;
    // Absence is fine, but a wrong kind is not: "3" and 3.5 both throw.
    if (!v->is_number_integer())
        wrongKind(record, key, "integer");
    return v->get<qint64>();
}

std::optional<QString> readText(const base::Json &json, const char *record, const char *key)
{
    const base::Json *v = member(json, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        wrongKind(record, key, "text");
    return base::fromStd(v->get<std::string>());
}

// Times travel as integer milliseconds, so a date written as text fails with the "integer"
// message.
std::optional<base::DateTime> readTime(const base::Json &json, const char *record, const char *key)
{
    const auto ms = readInt(json, record, key);
    if (!ms)
        return std::nullopt;
    return base::DateTime::fromMs(*ms);
}

// Only the integer 1 counts as set. A missing key, 0, 2, "1" and even a JSON true all give false,
// and nothing throws, which is why no record name is needed.
bool readFlag(const base::Json &json, const char *key)
{
    const base::Json *v = member(json, key);
    return v && v->is_number_integer() && v->get<qint64>() == 1;
}

// The overloads share one name so that the compiler picks the right one from the member's type;
// the writing macros for Int, Text and Time are therefore identical.
base::Json write(const std::optional<qint64> &v)
{
    return v ? base::Json(*v) : base::Json(nullptr);
}

base::Json write(const std::optional<QString> &v)
{
    return v ? base::Json(base::toStd(*v)) : base::Json(nullptr);
}

// Writes milliseconds, the unit readTime expects.
base::Json write(const std::optional<base::DateTime> &v)
{
    return v ? base::Json(v->ms()) : base::Json(nullptr);
}

// The overloads render a missing value as "null", so in the output it looks the same as a text
// that says "null".
QString show(const std::optional<qint64> &v)
{
    return v ? QString::number(*v) : QStringLiteral("null");
}

QString show(const std::optional<QString> &v)
{
    return v ? *v : QStringLiteral("null");
}

QString show(const QString &v)
{
    return v;
}

} // namespace
} // namespace project_record

using namespace project_record;

// In these macros `name` is both the C++ member and, through #name, the JSON key, so renaming a
// member also changes the stored format. #R supplies the record name for error messages.
#define TAVRIO_READ_Int(R, name, d) r.name = readInt(json, #R, #name);
// Assigns only when a text is present; otherwise the member keeps what the construction of `r`
// gave it. TextOr and Count work the same way, while Int, Text, Time and Flag always assign and so
// overwrite it.
#define TAVRIO_READ_Uuid(R, name, d) \
    if (auto text = readText(json, #R, #name)) \
        r.name = *text;
#define TAVRIO_READ_Text(R, name, d) r.name = readText(json, #R, #name);
#define TAVRIO_READ_TextOr(R, name, d) \
    if (auto text = readText(json, #R, #name)) \
        r.name = *text;
#define TAVRIO_READ_Count(R, name, d) \
    if (auto n = readInt(json, #R, #name)) \
        r.name = *n;
#define TAVRIO_READ_Flag(R, name, d) r.name = readFlag(json, #name);
#define TAVRIO_READ_Time(R, name, d) r.name = readTime(json, #R, #name);

#define TAVRIO_WRITE_Int(name) json[#name] = write(name);
#define TAVRIO_WRITE_Uuid(name) json[#name] = base::toStd(name);
#define TAVRIO_WRITE_Text(name) json[#name] = write(name);
#define TAVRIO_WRITE_TextOr(name) json[#name] = base::toStd(name);
#define TAVRIO_WRITE_Count(name) json[#name] = name;
// Written as 1 or 0 because readFlag accepts nothing else; a JSON true would come back as false.
#define TAVRIO_WRITE_Flag(name) json[#name] = name ? 1 : 0;
#define TAVRIO_WRITE_Time(name) json[#name] = write(name);

// FIELDS calls the macro it is given once per field with (kind, name, d). For ZoltProject, an
// entry (Text, title, d) becomes r.title = readText(json, "ZoltProject", "title") in fromJson and
// json["title"] = write(title) in toJson. The kind is pasted into the macro name, so a new kind
// needs both a TAVRIO_READ_ and a TAVRIO_WRITE_ macro.
#define TAVRIO_DEFINE_PROJECT_JSON(Name, FIELDS) \
    Name Name::fromJson(const base::Json &json) \
    { \
        Name r; \
        FIELDS(TAVRIO_READ_ONE_##Name) \
        return r; \
    } \
    base::Json Name::toJson() const \
    { \
        base::Json json = base::Json::object(); \
        FIELDS(TAVRIO_WRITE_ONE) \
        return json; \
    }
#define TAVRIO_WRITE_ONE(kind, name, d) TAVRIO_WRITE_##kind(name)
// A field list passes only three arguments, so the record name has to be part of the macro's own
// name. Each further record needs such a line before its TAVRIO_DEFINE_PROJECT_JSON.
#define TAVRIO_READ_ONE_ZoltProject(kind, name, d) TAVRIO_READ_##kind(ZoltProject, name, d)
#define TAVRIO_READ_ONE_ZoltProjectModule(kind, name, d) TAVRIO_READ_##kind(ZoltProjectModule, name, d)
#define TAVRIO_READ_ONE_ZoltProjectSkill(kind, name, d) TAVRIO_READ_##kind(ZoltProjectSkill, name, d)
#define TAVRIO_READ_ONE_ZoltProjectIssue(kind, name, d) TAVRIO_READ_##kind(ZoltProjectIssue, name, d)
#define TAVRIO_READ_ONE_ZoltProjectPermission(kind, name, d) TAVRIO_READ_##kind(ZoltProjectPermission, name, d)

TAVRIO_DEFINE_PROJECT_JSON(ZoltProject, TAVRIO_ZOLT_PROJECT_FIELDS)
TAVRIO_DEFINE_PROJECT_JSON(ZoltProjectModule, TAVRIO_ZOLT_PROJECT_MODULE_FIELDS)
TAVRIO_DEFINE_PROJECT_JSON(ZoltProjectSkill, TAVRIO_ZOLT_PROJECT_SKILL_FIELDS)
TAVRIO_DEFINE_PROJECT_JSON(ZoltProjectIssue, TAVRIO_ZOLT_PROJECT_ISSUE_FIELDS)
TAVRIO_DEFINE_PROJECT_JSON(ZoltProjectPermission, TAVRIO_ZOLT_PROJECT_PERMISSION_FIELDS)

ZoltProject ZoltProject::copyWith(std::optional<QString> newTitle, std::optional<QString> newDescription,
                                  std::optional<QString> newWorkPath, std::optional<QString> newGitUrl) const
{
    // An empty optional means "keep", so this method can replace a field, even with an empty text,
    // but cannot reset it to null. All other fields, the id and uuid among them, are carried over.
    ZoltProject copy = *this;
    if (newTitle)
        copy.title = std::move(newTitle);
    if (newDescription)
        copy.description = std::move(newDescription);
    if (newWorkPath)
        copy.workPath = std::move(newWorkPath);
    if (newGitUrl)
        copy.gitUrl = std::move(newGitUrl);
    return copy;
}

QString ZoltProject::toString() const
{
    // The outer QString forces the chain of + into a finished string, as Qt may build such chains
    // as temporary expression objects.
    return QString(QStringLiteral("ZoltProject{id: ") + show(id) + QStringLiteral(", uuid: ") + show(uuid)
                   + QStringLiteral(", title: ") + show(title) + QStringLiteral(", description: ") + show(description)
                   + QStringLiteral(", workPath: ") + show(workPath) + QStringLiteral(", gitUrl: ") + show(gitUrl)
                   + QLatin1Char('}'));
}

QString ZoltProjectModule::toString() const
{
    return QString(QStringLiteral("ZoltProjectModule{id: ") + show(id) + QStringLiteral(", uuid: ") + show(uuid)
                   + QStringLiteral(", title: ") + show(title) + QStringLiteral(", projectUuid: ") + show(projectUuid)
                   + QLatin1Char('}'));
}

QString ZoltProjectSkill::toString() const
{
    return QString(QStringLiteral("ZoltProjectSkill{id: ") + show(id) + QStringLiteral(", uuid: ") + show(uuid)
                   + QStringLiteral(", title: ") + show(title) + QStringLiteral(", skillType: ") + show(skillType)
                   + QStringLiteral(", projectUuid: ") + show(projectUuid) + QLatin1Char('}'));
}

QString ZoltProjectIssue::toString() const
{
    return QString(QStringLiteral("ZoltProjectIssue{id: ") + show(id) + QStringLiteral(", uuid: ") + show(uuid)
                   + QStringLiteral(", title: ") + show(title) + QStringLiteral(", status: ") + show(status)
                   + QStringLiteral(", projectUuid: ") + show(projectUuid) + QLatin1Char('}'));
}

QString ZoltProjectPermission::toString() const
{
    // Shows the permission type where the other records show a title.
    return QString(QStringLiteral("ZoltProjectPermission{id: ") + show(id) + QStringLiteral(", uuid: ") + show(uuid)
                   + QStringLiteral(", permissionType: ") + show(permissionType) + QStringLiteral(", projectUuid: ")
                   + show(projectUuid) + QLatin1Char('}'));
}

} // namespace tavrio
