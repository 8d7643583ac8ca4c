#pragma once

#include "app/view/desktop/doc/duvu_zir_tree_node.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace tavrio {

class MobileDocTreeController;

// The tree panel's sheets and its rename dialog; each guards the controller
// and the context across its waits.
struct MobileDocTreeMenus
{
    // "新建节点" / "新建思维导图" under `parent` (top level when none); the sheet is titled `title`.
    static QCoro::Task<void> showCreateSheet(QWidget *context, MobileDocTreeController *controller,
                                             std::optional<cloud_client::DuvuZirNode> parent, QString title);
    // "文档节点操作" of one row.
    static QCoro::Task<void> showNodeSheet(QWidget *context, MobileDocTreeController *controller,
                                           DuvuZirTreeNodePtr node);
    // "rename", "delete", "move_up" and "move_down"; other keys do nothing.
    static QCoro::Task<void> handleMenuAction(QWidget *context, MobileDocTreeController *controller,
                                              DuvuZirTreeNodePtr node, QString key);
    static QCoro::Task<void> showRenameDialog(QWidget *context, MobileDocTreeController *controller,
                                              DuvuZirTreeNodePtr node);
};

} // namespace tavrio
