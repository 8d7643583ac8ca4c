#include "agent/src/persistence/entities/todo_entities.h"

#include "agent/src/persistence/entities/map_read.h"

namespace agent {

namespace {

std::optional<qint64> completedAtOf(const base::Json &map)
{
    auto it = map.find("completedAt");
    if (it == map.end() || !it->is_number_integer())
        return std::nullopt;
    const qint64 v = it->get<qint64>();
    return v >= 1 ? std::optional<qint64>(v) : std::nullopt;
}

QString textForm(const char *kind, const QString &id, const QString &title, const QString &status)
{
    return QLatin1String(kind) % QStringLiteral("(id: ") % id % QStringLiteral(", title: ") % title
        % QStringLiteral(", status: ") % status % u')';
}

} // namespace

base::Json rowToCamelMap(const sql::Row &row)
{
    base::Json map = base::Json::object();
    for (auto it = row.begin(); it != row.end(); ++it) {
        QString key;
        bool upper = false;
        for (QChar c : it.key()) {
            if (c == u'_') {
                upper = true;
                continue;
            }
            key.append(upper ? c.toUpper() : c);
            upper = false;
        }
        const QVariant &v = it.value();
        if (!v.isValid() || v.isNull())
            map[base::toStd(key)] = nullptr;
        else if (v.typeId() == QMetaType::LongLong)
            map[base::toStd(key)] = v.toLongLong();
        else if (v.typeId() == QMetaType::Double)
            map[base::toStd(key)] = v.toDouble();
        else
            map[base::toStd(key)] = base::toStd(v.toString());
    }
    return map;
}

TodoTopicEntity TodoTopicEntity::copyWith(int deletedFlag) const
{
    TodoTopicEntity e = *this;
    e.deleted = deletedFlag;
    return e;
}

base::Json TodoTopicEntity::toMap() const
{
    base::Json m = base::Json::object();
    m["id"] = base::toStd(id);
    m["employeeId"] = base::toStd(employeeId);
    m["title"] = base::toStd(title);
    m["description"] = base::toStd(description);
    m["status"] = base::toStd(status);
    m["sortOrder"] = sortOrder;
    m["deleted"] = deleted;
    m["createTime"] = createTime;
    m["updateTime"] = updateTime;
    m["completedAt"] = map_read::orNull(completedAt);
    return m;
}

TodoTopicEntity TodoTopicEntity::fromMap(const base::Json &map)
{
    using namespace map_read;
    TodoTopicEntity e;
    e.id = requireText(map, "id");
    e.employeeId = requireText(map, "employeeId");
    e.title = requireText(map, "title");
    e.description = optText(map, "description").value_or(QString());
    e.status = optText(map, "status").value_or(QStringLiteral("pending"));
    e.sortOrder = int(optInt(map, "sortOrder").value_or(0));
    e.deleted = int(optInt(map, "deleted").value_or(0));
    e.createTime = optTime(map, "createTime").value_or(0);
    e.updateTime = optTime(map, "updateTime").value_or(0);
    e.completedAt = completedAtOf(map);
    return e;
}

QString TodoTopicEntity::toString() const
{
    return textForm("TodoTopicEntity", id, title, status);
}

TodoTaskItemEntity TodoTaskItemEntity::copyWith(int deletedFlag) const
{
    TodoTaskItemEntity e = *this;
    e.deleted = deletedFlag;
    return e;
}

base::Json TodoTaskItemEntity::toMap() const
{
    base::Json m = base::Json::object();
    m["id"] = base::toStd(id);
    m["employeeId"] = base::toStd(employeeId);
    m["topicId"] = base::toStd(topicId);
    m["title"] = base::toStd(title);
    m["content"] = base::toStd(content);
    m["status"] = base::toStd(status);
    m["sortOrder"] = sortOrder;
    m["deleted"] = deleted;
    m["createTime"] = createTime;
    m["updateTime"] = updateTime;
    m["completedAt"] = map_read::orNull(completedAt);
    return m;
}

TodoTaskItemEntity TodoTaskItemEntity::fromMap(const base::Json &map)
{
    using namespace map_read;
    TodoTaskItemEntity e;
    e.id = requireText(map, "id");
    e.employeeId = requireText(map, "employeeId");
    e.topicId = requireText(map, "topicId");
    e.title = requireText(map, "title");
    e.content = optText(map, "content").value_or(QString());
    e.status = optText(map, "status").value_or(QStringLiteral("pending"));
    e.sortOrder = int(optInt(map, "sortOrder").value_or(0));
    e.deleted = int(optInt(map, "deleted").value_or(0));
    e.createTime = optTime(map, "createTime").value_or(0);
    e.updateTime = optTime(map, "updateTime").value_or(0);
    e.completedAt = completedAtOf(map);
    return e;
}

QString TodoTaskItemEntity::toString() const
{
    return textForm("TodoTaskItemEntity", id, title, status);
}

SpecItemEntity SpecItemEntity::copyWith(int deletedFlag) const
{
    SpecItemEntity e = *this;
    e.deleted = deletedFlag;
    return e;
}

base::Json SpecItemEntity::toMap() const
{
    base::Json m = base::Json::object();
    m["id"] = base::toStd(id);
    m["employeeId"] = base::toStd(employeeId);
    m["title"] = base::toStd(title);
    m["content"] = base::toStd(content);
    m["status"] = base::toStd(status);
    m["priority"] = base::toStd(priority);
    m["tags"] = base::toStd(tags);
    m["sortOrder"] = sortOrder;
    m["deleted"] = deleted;
    m["createTime"] = createTime;
    m["updateTime"] = updateTime;
    return m;
}

SpecItemEntity SpecItemEntity::fromMap(const base::Json &map)
{
    using namespace map_read;
    SpecItemEntity e;
    e.id = requireText(map, "id");
    e.employeeId = requireText(map, "employeeId");
    e.title = requireText(map, "title");
    e.content = optText(map, "content").value_or(QString());
    e.status = optText(map, "status").value_or(QStringLiteral("pending"));
    e.priority = optText(map, "priority").value_or(QStringLiteral("medium"));
    e.tags = optText(map, "tags").value_or(QString());
    e.sortOrder = int(optInt(map, "sortOrder").value_or(0));
    e.deleted = int(optInt(map, "deleted").value_or(0));
    e.createTime = optTime(map, "createTime").value_or(0);
    e.updateTime = optTime(map, "updateTime").value_or(0);
    return e;
}

QString SpecItemEntity::toString() const
{
    return textForm("SpecItemEntity", id, title, status);
}

} // namespace agent
