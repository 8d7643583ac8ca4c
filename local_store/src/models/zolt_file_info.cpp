#include "local_store/src/models/zolt_file_info.h"

#include "base/date_time.h"
#include "local_store/src/utils/json_utils.h"

#include <QUuid>

namespace local_store {

base::Json toJsonValue(const base::SqlValue &value)
{
    switch (value.index()) {
    case 1: return std::get<qint64>(value);
    case 2: return std::get<double>(value);
    case 3: return base::toStd(std::get<QString>(value));
    case 4: return std::get<QByteArray>(value).toStdString();
    default: return nullptr;
    }
}

namespace {

const base::Json &member(const base::Json &map, const char *key)
{
    static const base::Json null;
    const auto it = map.find(key);
    return it == map.end() ? null : *it;
}

std::optional<QString> text(const base::Json &map, const char *key)
{
    const base::Json &v = member(map, key);
    if (v.is_null())
        return std::nullopt;
    if (!v.is_string())
        throw base::RowTypeError(QStringLiteral("column ") + QLatin1String(key) + QStringLiteral(": expected text"));
    return base::fromStd(v.get<std::string>());
}

// ISO text, milliseconds (local) or nothing; what does not read gives none.
std::optional<qint64> date(const base::Json &v)
{
    if (v.is_string()) {
        const auto parsed = base::DateTime::parse(base::fromStd(v.get<std::string>()));
        return parsed ? std::optional<qint64>(parsed->ms()) : std::nullopt;
    }
    if (v.is_number_integer())
        return v.get<qint64>();
    return std::nullopt;
}

base::SqlValue opt(const std::optional<qint64> &v) { return v ? base::SqlValue(*v) : base::SqlValue{}; }
base::SqlValue opt(const std::optional<QString> &v) { return v ? base::SqlValue(*v) : base::SqlValue{}; }
QString show(const std::optional<qint64> &v) { return v ? QString::number(*v) : QStringLiteral("null"); }
QString show(const std::optional<QString> &v) { return v ? *v : QStringLiteral("null"); }

} // namespace

ZoltFileInfo ZoltFileInfo::fromJson(const base::Json &map)
{
    ZoltFileInfo f;
    f.id = JsonUtils::readInt(member(map, "id"));
    f.uuid = text(map, "uuid").value_or(QUuid::createUuid().toString(QUuid::WithoutBraces));
    const base::Json &userId = member(map, "userId");
    if (!userId.is_null()) {
        if (!userId.is_number_integer())
            throw base::RowTypeError("column userId: expected integer");
        f.userId = userId.get<qint64>();
    }
    f.name = text(map, "name");
    f.path = text(map, "path");
    f.size = JsonUtils::readInt(member(map, "size"));
    f.mimeType = text(map, "mimeType");
    f.hash = text(map, "hash");
    f.usage = text(map, "usage");
    f.associationId = text(map, "associationId");
    f.storageType = text(map, "storageType");
    f.url = text(map, "url");
    f.deleted = JsonUtils::readBool(member(map, "deleted")).value_or(false);
    f.deletedBy = text(map, "deletedBy");
    f.deletedTime = date(member(map, "deletedTime"));
    f.createdOn = date(member(map, "createdOn"));
    f.createdBy = text(map, "createdBy");
    f.modifiedOn = date(member(map, "modifiedOn"));
    f.modifiedBy = text(map, "modifiedBy");
    return f;
}

ZoltFileInfo ZoltFileInfo::fromMap(const base::RowMap &row)
{
    base::Json map = base::Json::object();
    for (const auto &e : row.entries())
        map[base::toStd(e.first)] = toJsonValue(e.second);
    return fromJson(map);
}

base::RowMap ZoltFileInfo::toMap() const
{
    base::RowMap m;
    if (id)
        m.append(QStringLiteral("id"), *id);
    m.append(QStringLiteral("uuid"), uuid);
    if (userId)
        m.append(QStringLiteral("userId"), *userId);
    m.append(QStringLiteral("name"), opt(name));
    m.append(QStringLiteral("path"), opt(path));
    m.append(QStringLiteral("size"), opt(size));
    m.append(QStringLiteral("mimeType"), opt(mimeType));
    m.append(QStringLiteral("hash"), opt(hash));
    m.append(QStringLiteral("usage"), opt(usage));
    m.append(QStringLiteral("associationId"), opt(associationId));
    m.append(QStringLiteral("storageType"), opt(storageType));
    m.append(QStringLiteral("url"), opt(url));
    m.append(QStringLiteral("deleted"), qint64(deleted ? 1 : 0));
    m.append(QStringLiteral("deletedBy"), opt(deletedBy));
    m.append(QStringLiteral("deletedTime"), opt(deletedTime));
    m.append(QStringLiteral("createdOn"), opt(createdOn));
    m.append(QStringLiteral("createdBy"), opt(createdBy));
    m.append(QStringLiteral("modifiedOn"), opt(modifiedOn));
    m.append(QStringLiteral("modifiedBy"), opt(modifiedBy));
    return m;
}

QString ZoltFileInfo::toString() const
{
    return QString(QStringLiteral("ZoltFileInfo(id: ") + show(id) + QStringLiteral(", uuid: ") + uuid
                   + QStringLiteral(", userId: ") + show(userId) + QStringLiteral(", name: ") + show(name)
                   + QStringLiteral(", deleted: ") + (deleted ? QStringLiteral("true") : QStringLiteral("false"))
                   + QStringLiteral(")"));
}

} // namespace local_store
