#pragma once

#include "base/json_util.h"
#include "cloud_client/src/protocol/doc_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace tavrio {

class DuvuZirTreeNode;
using DuvuZirTreeNodePtr = std::shared_ptr<DuvuZirTreeNode>;
using DuvuZirNodePtr = std::shared_ptr<cloud_client::DuvuZirNode>;

// One document node of a group's tree. The row is shared with whoever loaded it, so
// edits made here (title, parent, order, group) are the ones the controller saves.
class DuvuZirTreeNode final
{
public:
    explicit DuvuZirTreeNode(DuvuZirNodePtr docNode, bool expanded = false);

    static DuvuZirTreeNodePtr create(DuvuZirNodePtr docNode, bool expanded = false);

    bool expanded = false;
    int depth = 0;
    DuvuZirNodePtr docNode;
    QList<DuvuZirTreeNodePtr> children;
    DuvuZirTreeNode *parent = nullptr;

    QString uuid() const { return docNode->uuid.toString(); }

    void calcDepth(int value = 0);
    void getExpandedList(QList<DuvuZirTreeNodePtr> &out, const DuvuZirTreeNodePtr &self) const;
    void getList(QList<DuvuZirTreeNodePtr> &out, const DuvuZirTreeNodePtr &self) const;
    // This node or a descendant with that uuid, in pre-order.
    DuvuZirTreeNode *findDocNode(const QString &uuid);
    const DuvuZirTreeNode *findDocNode(const QString &uuid) const;
    void setParent(DuvuZirTreeNode *node);
    void insert(qsizetype index, const DuvuZirTreeNodePtr &node);
    int getChildDocNodeIndex(const cloud_client::DuvuZirNode &row) const;
    QStringList getPath() const;
    void setParentExpand();
    void toggleExpanded() { expanded = !expanded; }
    base::Json toJson() const;
};

// Absent order and creation time count as 0.
qint64 orderIndexOf(const cloud_client::DuvuZirNode &row);
bool orderIndexLess(const DuvuZirTreeNodePtr &a, const DuvuZirTreeNodePtr &b);

} // namespace tavrio
