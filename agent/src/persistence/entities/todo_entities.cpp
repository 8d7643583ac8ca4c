#include "agent/src/persistence/entities/todo_entities.h"

#include "agent/src/persistence/entities/map_fields.h"
#include "base/sql/row_map.h"

namespace agent {

namespace {

// Written as null when unset; only an integer of at least 1 reads as set.
struct CompletedAtCodec : map_fields::LooseIntCodec
{
    static void read(const base::Json &m, const char *k, std::optional<qint64> &v)
    {
        LooseIntCodec::read(m, k, v);
        if (v && *v < 1)
            v = std::nullopt;
    }
};

using namespace map_fields;
using TopicRow = TodoTopicEntity;
using TaskItemRow = TodoTaskItemEntity;
using SpecRow = SpecItemEntity;
constexpr auto completedAt = base::fields::codec<CompletedAtCodec>;

constexpr auto kTopicFields = base::fields::table<TopicRow>(
    requiredText("id", &TopicRow::id), requiredText("employeeId", &TopicRow::employeeId),
    requiredText("title", &TopicRow::title), text("description", &TopicRow::description),
    text("status", &TopicRow::status), integer("sortOrder", &TopicRow::sortOrder),
    integer("deleted", &TopicRow::deleted), timeMs("createTime", &TopicRow::createTime),
    timeMs("updateTime", &TopicRow::updateTime), completedAt("completedAt", &TopicRow::completedAt));

constexpr auto kTaskItemFields = base::fields::table<TaskItemRow>(
    requiredText("id", &TaskItemRow::id), requiredText("employeeId", &TaskItemRow::employeeId),
    requiredText("topicId", &TaskItemRow::topicId), requiredText("title", &TaskItemRow::title),
    text("content", &TaskItemRow::content), text("status", &TaskItemRow::status),
    integer("sortOrder", &TaskItemRow::sortOrder), integer("deleted", &TaskItemRow::deleted),
    timeMs("createTime", &TaskItemRow::createTime), timeMs("updateTime", &TaskItemRow::updateTime),
    completedAt("completedAt", &TaskItemRow::completedAt));

constexpr auto kSpecItemFields = base::fields::table<SpecRow>(
    requiredText("id", &SpecRow::id), requiredText("employeeId", &SpecRow::employeeId),
    requiredText("title", &SpecRow::title), text("content", &SpecRow::content), text("status", &SpecRow::status),
    text("priority", &SpecRow::priority), text("tags", &SpecRow::tags), integer("sortOrder", &SpecRow::sortOrder),
    integer("deleted", &SpecRow::deleted), timeMs("createTime", &SpecRow::createTime),
    timeMs("updateTime", &SpecRow::updateTime));

QString textForm(const char *kind, const QString &id, const QString &title, const QString &status)
{
    return QLatin1String(kind) % QStringLiteral("(id: ") % id % QStringLiteral(", title: ") % title
        % QStringLiteral(", status: ") % status % u')';
}

} // namespace

base::Json rowToCamelMap(const base::RowMap &row)
{
    base::Json map = base::Json::object();
    // Keys in name order, as the records have always been written.
    const QVariantMap columns = base::sql::toVariantMap(row);
    for (auto it = columns.begin(); it != columns.end(); ++it) {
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
    return kTopicFields.write(*this);
}

TodoTopicEntity TodoTopicEntity::fromMap(const base::Json &map)
{
    return kTopicFields.read(map);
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
    return kTaskItemFields.write(*this);
}

TodoTaskItemEntity TodoTaskItemEntity::fromMap(const base::Json &map)
{
    return kTaskItemFields.read(map);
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
    return kSpecItemFields.write(*this);
}

SpecItemEntity SpecItemEntity::fromMap(const base::Json &map)
{
    return kSpecItemFields.read(map);
}

QString SpecItemEntity::toString() const
{
    return textForm("SpecItemEntity", id, title, status);
}

} // namespace agent
