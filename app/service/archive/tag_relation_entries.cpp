#include "app/service/archive/tag_relation_entries.h"

#include "base/error.h"

namespace tavrio {

namespace {

QString requiredText(const base::Json &entry, const char *key)
{
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_string() || it->get<std::string>().empty())
        throw base::Error(QStringLiteral("缺少 ") + QString::fromLatin1(key));
    return base::fromStd(it->get<std::string>());
}

} // namespace

QString tagRelationEntryName(const QString &relationUuid)
{
    return kTagRelationPrefix + relationUuid + QStringLiteral(".json");
}

base::Json tagRelationEntry(const base::RowMap &relation, const QString &tagName)
{
    base::Json entry = base::Json::object();
    const auto text = [&](const char *key) {
        return base::toStd(relation.optText(QString::fromLatin1(key)).value_or(QString()));
    };
    entry["uuid"] = text("uuid");
    entry["tagUuid"] = text("tagUuid");
    entry["tagName"] = base::toStd(tagName);
    entry["targetType"] = text("targetType");
    entry["targetId"] = text("targetId");
    entry["deleted"] = false;
    if (const auto created = relation.optInt(QStringLiteral("createTime")))
        entry["createTime"] = *created;
    return entry;
}

local_store::TagRelationEntry readTagRelationEntry(const base::Json &entry)
{
    local_store::TagRelationEntry read;
    read.tagName = requiredText(entry, "tagName");
    if (const auto it = entry.find("tagUuid"); it != entry.end() && it->is_string())
        read.tagUuid = base::fromStd(it->get<std::string>());
    read.targetType = requiredText(entry, "targetType");
    read.targetId = requiredText(entry, "targetId");
    return read;
}

} // namespace tavrio
