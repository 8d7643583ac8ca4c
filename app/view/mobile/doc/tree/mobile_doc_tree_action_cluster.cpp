/*
 * Lays the given widgets out in one row and becomes their parent.
 */
#include "app/view/mobile/doc/tree/mobile_doc_tree_action_cluster.h"

#include <QHBoxLayout>

namespace tavrio {

MobileDocTreeActionCluster::MobileDocTreeActionCluster(const QList<QWidget *> &actions, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (QWidget *action : actions)
        row->addWidget(action);
    // With no actions the cluster takes up no room.
    if (actions.isEmpty())
        setFixedSize(0, 0);
}

} // namespace tavrio
