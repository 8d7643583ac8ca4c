#include "app/view/desktop/doc/duvu_zir_tree_node.h"

namespace tavrio {

DuvuZirTreeNode::DuvuZirTreeNode(DuvuZirNodePtr row, bool isExpanded) : expanded(isExpanded), docNode(std::move(row)) {}

DuvuZirTreeNodePtr DuvuZirTreeNode::create(DuvuZirNodePtr row, bool isExpanded)
{
    return std::make_shared<DuvuZirTreeNode>(std::move(row), isExpanded);
}

void DuvuZirTreeNode::calcDepth(int value)
{
    depth = value;
    for (const auto &child : children)
        child->calcDepth(value + 1);
}

void DuvuZirTreeNode::getExpandedList(QList<DuvuZirTreeNodePtr> &out, const DuvuZirTreeNodePtr &self) const
{
    out << self;
    if (!expanded)
        return;
    for (const auto &child : children)
        child->getExpandedList(out, child);
}

void DuvuZirTreeNode::getList(QList<DuvuZirTreeNodePtr> &out, const DuvuZirTreeNodePtr &self) const
{
    out << self;
    for (const auto &child : children)
        child->getList(out, child);
}

DuvuZirTreeNode *DuvuZirTreeNode::findDocNode(const QString &id)
{
    if (uuid() == id)
        return this;
    for (const auto &child : children)
        if (auto *found = child->findDocNode(id))
            return found;
    return nullptr;
}

const DuvuZirTreeNode *DuvuZirTreeNode::findDocNode(const QString &id) const
{
    return const_cast<DuvuZirTreeNode *>(this)->findDocNode(id);
}

void DuvuZirTreeNode::setParent(DuvuZirTreeNode *node)
{
    parent = node;
    for (const auto &child : children)
        child->setParent(this);
}

void DuvuZirTreeNode::insert(qsizetype index, const DuvuZirTreeNodePtr &node)
{
    children.insert(std::clamp<qsizetype>(index, 0, children.size()), node);
    node->docNode->puuid = uuid();
    node->parent = this;
}

int DuvuZirTreeNode::getChildDocNodeIndex(const cloud_client::DuvuZirNode &row) const
{
    for (int i = 0; i < children.size(); ++i)
        if (children[i]->docNode->uuid.toString() == row.uuid.toString())
            return i;
    return -1;
}

QStringList DuvuZirTreeNode::getPath() const
{
    QStringList path;
    for (const DuvuZirTreeNode *n = this; n; n = n->parent)
        path.prepend(n->uuid());
    return path;
}

void DuvuZirTreeNode::setParentExpand()
{
    for (DuvuZirTreeNode *n = parent; n; n = n->parent)
        n->expanded = true;
}

base::Json DuvuZirTreeNode::toJson() const
{
    base::Json json = base::Json::object();
    json["expanded"] = expanded;
    json["docNode"] = docNode->toJson();
    base::Json list = base::Json::array();
    for (const auto &child : children)
        list.push_back(child->toJson());
    json["children"] = std::move(list);
    return json;
}

qint64 orderIndexOf(const cloud_client::DuvuZirNode &row)
{
    return row.orderIndex.value_or(0);
}

bool orderIndexLess(const DuvuZirTreeNodePtr &a, const DuvuZirTreeNodePtr &b)
{
    const qint64 ia = orderIndexOf(*a->docNode), ib = orderIndexOf(*b->docNode);
    if (ia != ib)
        return ia < ib;
    const qint64 ta = a->docNode->createTime ? a->docNode->createTime->ms() : 0;
    const qint64 tb = b->docNode->createTime ? b->docNode->createTime->ms() : 0;
    return ta < tb;
}

} // namespace tavrio
