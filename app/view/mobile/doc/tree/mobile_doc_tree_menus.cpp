/*
 * Runs the dialogs behind a tree row's buttons: choosing what to create, choosing an action for a
 * node, and entering a new name. A choice in a sheet starts its own detached coroutine, so the
 * sheet does not wait for the work to finish. Since the panel may change during any wait, the
 * controller and widgets are held in guarded pointers, and a chosen node is looked up again by
 * uuid.
 */
#include "app/view/mobile/doc/tree/mobile_doc_tree_menus.h"

#include "app/service/content/content_support.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/view/desktop/doc/duvu_zir_tree.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_controller.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_texts.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/mobile_dialog.h"

#include <QPointer>
#include <QWidget>

namespace tavrio {

using T = MobileDocTreeTexts;

QCoro::Task<void> MobileDocTreeMenus::showCreateSheet(QWidget *context, MobileDocTreeController *controller,
                                                      std::optional<cloud_client::DuvuZirNode> parent, QString title)
{
    QPointer<MobileDocTreeController> c(controller);
    // Captured by value, because the callbacks run later, when the caller's arguments may be gone.
    // Without a type a plain node is created; the mind map entry passes its type.
    const auto create = [c, parent](std::optional<QString> type) {
        if (c)
            content::startDetached(c->createDocNode(parent, type), QStringLiteral("新建节点失败"));
    };
    QList<MobileActionSheetItem> items;
    items << MobileActionSheetItem{QStringLiteral("article"), T::kNewNode, std::nullopt,
                                   [create] { create(std::nullopt); }};
    items << MobileActionSheetItem{QStringLiteral("account_tree"), T::kNewMindMap, std::nullopt,
                                   [create] { create(MobileDocTreeController::kMindMapType); }};
    co_await showMobileActionSheet(context, items, title);
}

QCoro::Task<void> MobileDocTreeMenus::showNodeSheet(QWidget *context, MobileDocTreeController *controller,
                                                    DuvuZirTreeNodePtr node)
{
    QPointer<QWidget> ctx(context);
    QPointer<MobileDocTreeController> c(controller);
    // The folder may load again while the sheet is open and build a new tree: the choice
    // is for this node, as the tree holds it then.
    const QString uuid = node ? node->uuid() : QString();
    // Builds the callback for one key. At the moment of choice it finds the node by uuid, then
    // turns the raw result into a shared pointer, so the node stays alive through the coroutine.
    // If the node has left the tree, the choice does nothing.
    const auto act = [ctx, c, uuid](const QString &key) {
        return [ctx, c, uuid, key] {
            if (!c || !ctx || !c->tree)
                return;
            const DuvuZirTreeNode *found = c->tree->findDocNode(uuid);
            if (const DuvuZirTreeNodePtr now = found ? sharedNodeOf(*c->tree, *found) : nullptr)
                content::startDetached(handleMenuAction(ctx, c, now, key), QStringLiteral("文档节点操作失败"));
        };
    };
    QList<MobileActionSheetItem> items;
    items << MobileActionSheetItem{QStringLiteral("edit"), T::kRename, std::nullopt, act(QStringLiteral("rename"))};
    items << MobileActionSheetItem{QStringLiteral("arrow_upward"), T::kMoveUp, std::nullopt,
                                   act(QStringLiteral("move_up"))};
    items << MobileActionSheetItem{QStringLiteral("arrow_downward"), T::kMoveDown, std::nullopt,
                                   act(QStringLiteral("move_down"))};
    MobileActionSheetItem remove{QStringLiteral("delete"), T::kDelete, std::nullopt, act(QStringLiteral("delete"))};
    remove.destructive = true;
    items << remove;
    co_await showMobileActionSheet(context, items, T::kNodeSheet);
}

QCoro::Task<void> MobileDocTreeMenus::handleMenuAction(QWidget *context, MobileDocTreeController *controller,
                                                       DuvuZirTreeNodePtr node, QString key)
{
    // The branches below use the raw controller just to start their call, not after the wait, so
    // this one check at the start is enough for them.
    if (!controller || !node)
        co_return;
    if (key == QLatin1String("rename")) {
        co_await showRenameDialog(context, controller, node);
    } else if (key == QLatin1String("delete")) {
        // The whole subtree goes at once, without a confirmation.
        QList<DuvuZirTreeNodePtr> subtree;
        node->getList(subtree, node);
        QList<DuvuZirNodePtr> rows;
        // The controller takes the stored rows, not the tree nodes that wrap them.
        for (const auto &n : subtree)
            rows << n->docNode;
        co_await controller->deleteDocNodeList(rows);
    } else if (key == QLatin1String("move_up")) {
        // The step gives the direction: -1 for up, 1 for down.
        co_await controller->moveDocNode(node->docNode, -1);
    } else if (key == QLatin1String("move_down")) {
        co_await controller->moveDocNode(node->docNode, 1);
    }
}

QCoro::Task<void> MobileDocTreeMenus::showRenameDialog(QWidget *context, MobileDocTreeController *controller,
                                                       DuvuZirTreeNodePtr node)
{
    // The controller and the node must not be null here; handleMenuAction checks both before
    // calling.
    QPointer<MobileDocTreeController> c(controller);
    QPointer<QWidget> guard(context);
    // The sheet opens on the node as stored now; one deleted meanwhile opens none.
    const auto stored = co_await c->docService().queryNode(node->docNode->uuid.toString());
    // Either may have been destroyed while the query ran, and the dialog needs both.
    if (!c || !guard)
        co_return;
    if (!stored) {
        Toast::show(guard, T::kDeletedNode);
        co_return;
    }
    const auto name = co_await MobileDialog::showTextInput(
        guard, T::kRenameHint, T::kRename,
        [](const QString &text) -> std::optional<QString> {
            // Text of blanks alone counts as empty: "  " trims to nothing and gets the hint as its
            // error, while a null result accepts the text.
            if (text.trimmed().isEmpty())
                return T::kRenameHint;
            return std::nullopt;
        },
        stored->title.value_or(QString()));
    // No value means the dialog ended without a name. The context is not needed any more, so the
    // controller alone is tested again.
    if (!c || !name || name->isEmpty())
        co_return;
    co_await c->renameDocNode(node->docNode, *name);
}

} // namespace tavrio
