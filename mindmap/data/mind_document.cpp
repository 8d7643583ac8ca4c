/*
 * Converts a mind map between its JSON form and a flat list of records, and builds node trees from
 * that list. fromJson fills only the records; roots stays empty until loadRoots runs. The trees
 * share their records with the list, so a change made through a node shows up in toJson.
 */
#include "mindmap/data/mind_document.h"

#include "mindmap/style/default_mind_style.h"

#include <QHash>

namespace mindmap {

namespace {

std::optional<QString> optText(const base::Json &o, const char *key)
{
    auto it = o.find(key);
    // A missing key and an explicit null both read as absent; only a present value of another type
    // throws.
    if (it == o.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw MindFormatError(std::string("思维导图数据格式错误：字段 ") + key + " 的类型不对");
    return QString::fromStdString(it->get<std::string>());
}

std::optional<double> optReal(const base::Json &o, const char *key)
{
    auto it = o.find(key);
    if (it == o.end() || it->is_null())
        return std::nullopt;
    if (!it->is_number_float())
        throw MindFormatError(std::string("思维导图数据格式错误：字段 ") + key + " 的类型不对");
    return it->get<double>();
}

} // namespace

const MindStyle *MindDocument::style() const { return &DefaultMindStyle::instance(); }

MindDocument MindDocument::fromJson(const base::Json &object)
{
    if (!object.is_object())
        throw MindFormatError("思维导图数据格式错误：文档不是对象");
    MindDocument doc;
    doc.docId = optText(object, "docId");
    doc.noteId = optText(object, "noteId");
    doc.primaryRootId = optText(object, "primaryRootId");
    auto nodes = object.find("nodes");
    if (nodes == object.end() || !nodes->is_array())
        throw MindFormatError("思维导图数据格式错误：缺少节点列表");
    for (const auto &n : *nodes)
        doc.nodes.push_back(std::make_shared<MindNodeInfo>(MindNodeInfo::fromJson(n)));
    doc.xScrollOffset = optReal(object, "xScrollOffset");
    doc.yScrollOffset = optReal(object, "yScrollOffset");
    return doc;
}

base::Json MindDocument::toJson() const
{
    base::Json object = base::Json::object();
    // An absent id is written as null, which optText reads back as absent.
    object["primaryRootId"] = primaryRootId ? base::Json(primaryRootId->toStdString()) : base::Json();
    base::Json list = base::Json::array();
    for (const auto &n : nodes)
        list.push_back(n->toJson());
    object["nodes"] = std::move(list);
    return object;
}

void MindDocument::loadRoots()
{
    QHash<QString, MindNodePtr> byUuid;
    std::vector<MindNodePtr> found;
    for (const auto &record : nodes) {
        auto node = MindNode::create(record, 0);
        // A node is registered before its parent is looked up, so a record naming itself would
        // find itself; the parent != node test below stops that. If a uuid repeats, the later node
        // replaces the earlier one as the parent for records that follow.
        byUuid.insert(record->uuid.value_or(QString()), node);
        if (!record->parentId) {
            found.push_back(node);
            continue;
        }
        // Only earlier records can be parents, so a cycle never closes.
        if (auto parent = byUuid.value(*record->parentId); parent && parent != node)
            parent->addNodeToChildren(node);
    }
    roots = std::move(found);
}

} // namespace mindmap
