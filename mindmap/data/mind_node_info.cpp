/*
 * Reads and writes one node record, with MINDMAP_NODE_FIELDS driving both directions so that they
 * cover the same keys. The read overload is picked by the type of the member, which makes the kind
 * in the field list the type check. A wrong type throws out of fromJson, so the caller gets no
 * half-filled record.
 */
#include "mindmap/data/mind_node_info.h"

#include "mindmap/utils/time_uuid.h"

namespace mindmap {

namespace {

[[noreturn]] void wrongType(const char *key)
{
    throw MindFormatError(std::string("思维导图数据格式错误：字段 ") + key + " 的类型不对");
}

void read(const base::Json &v, const char *key, MindNodeInfo::Text &out)
{
    if (!v.is_string())
        wrongType(key);
    out = QString::fromStdString(v.get<std::string>());
}

void read(const base::Json &v, const char *key, MindNodeInfo::Int &out)
{
    if (!v.is_number_integer())
        wrongType(key);
    out = v.get<qint64>();
}

void read(const base::Json &v, const char *key, MindNodeInfo::Real &out)
{
    // Whole numbers are accepted for real fields, so 16 and 16.0 both read as 16.0.
    if (!v.is_number())
        wrongType(key);
    out = v.get<double>();
}

void read(const base::Json &v, const char *key, MindNodeInfo::Bool &out)
{
    if (!v.is_boolean())
        wrongType(key);
    out = v.get<bool>();
}

base::Json write(const MindNodeInfo::Text &v) { return v ? base::Json(v->toStdString()) : base::Json(); }
template <typename T>
base::Json write(const std::optional<T> &v) { return v ? base::Json(*v) : base::Json(); }

} // namespace

MindNodeInfo MindNodeInfo::create()
{
    MindNodeInfo info;
    info.uuid = newTimeUuid();
    return info;
}

MindNodeInfo MindNodeInfo::fromJson(const base::Json &object)
{
    if (!object.is_object())
        throw MindFormatError("思维导图数据格式错误：节点不是对象");
    MindNodeInfo info;
// Null counts as absent, and keys outside the list are ignored. A record without a uuid gets a new
// one after the loop of reads.
#define MINDMAP_READ_FIELD(kind, name)                                                             \
    if (auto it = object.find(#name); it != object.end() && !it->is_null())                        \
        read(*it, #name, info.name);
    MINDMAP_NODE_FIELDS(MINDMAP_READ_FIELD)
#undef MINDMAP_READ_FIELD
    if (!info.uuid)
        info.uuid = newTimeUuid();
    return info;
}

base::Json MindNodeInfo::toJson() const
{
    base::Json object = base::Json::object();
// Absent fields are written as null, so the set of keys is the same for each node.
#define MINDMAP_WRITE_FIELD(kind, name) object[#name] = write(name);
    MINDMAP_NODE_FIELDS(MINDMAP_WRITE_FIELD)
#undef MINDMAP_WRITE_FIELD
    return object;
}

MindNodeInfo MindNodeInfo::copyWith(qint64 newIndex, std::optional<QString> newParentId) const
{
    MindNodeInfo copy = *this;
    copy.index = newIndex;
    // An absent newParentId means keep the old one; this method cannot clear it.
    if (newParentId)
        copy.parentId = std::move(newParentId);
    return copy;
}

} // namespace mindmap
