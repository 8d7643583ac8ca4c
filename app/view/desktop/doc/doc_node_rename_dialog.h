#pragma once

#include "app/view/desktop/doc/duvu_zir_tree_node.h"

#include <qcoro/qcorotask.h>

class QLineEdit;
class QWidget;

namespace tavrio {

class DesktopDialogHost;
class DuvuZirTreeController;

// Renames one document node: the title as typed (not trimmed, empty allowed) goes to
// the tree controller, and the page hears of it to rename the node's tab.
class DocNodeRenameDialog final
{
public:
    static inline const QString kTitle = QStringLiteral("重命名");
    static inline const QString kHint = QStringLiteral("请输入文档名称");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kConfirm = QStringLiteral("确定");
    static inline const QString kGone = QStringLiteral("该文档已被删除");

    static DesktopDialogHost *createHost(QWidget *context, DuvuZirTreeController *controller, DuvuZirNodePtr row);
    // Shows it without waiting, on the node as stored now; one deleted meanwhile
    // opens none and is said to be.
    static void open(QWidget *context, DuvuZirTreeController *controller, DuvuZirNodePtr row);
    static QLineEdit *field(DesktopDialogHost *host);
};

} // namespace tavrio
