/*
 * Builds the page's two action sheets, one for the open document and one for a folder, and carries
 * out what is tapped in them. Document entries carry a string key that goes through onMenuSelect,
 * which hands the work to the page, tree or editor controller; folder entries call the controller
 * or open a dialog directly. Taps start detached coroutines, so their callbacks hold the page and
 * the widget through QPointer and do nothing once a needed one is gone. Renaming and deleting ask
 * through a dialog first and check the controller again after it closes.
 */
#include "app/view/mobile/doc/folder/mobile_doc_group_menus.h"

#include "app/service/content/content_support.h"
#include "app/view/desktop/doc/doc_versions_dialog.h"
#include "app/view/desktop/note/zolt_mind_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/mobile/doc/folder/mobile_doc_group_controller.h"
#include "app/view/mobile/doc/folder/mobile_doc_group_texts.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_controller.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/mobile_dialog.h"
#include "base/date_time.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

namespace tavrio {

using T = MobileDocGroupTexts;

namespace {

// Fills what every entry has in common; callers set subtitle, enabled or destructive on the
// returned item where they need them.
MobileActionSheetItem entry(const QString &icon, const QString &title, std::function<void()> onTap)
{
    return MobileActionSheetItem{icon, title, std::nullopt, std::move(onTap)};
}

} // namespace

QCoro::Task<void> MobileDocGroupMenus::showDocumentSheet(QWidget *context, MobileDocGroupController *controller)
{
    QPointer<QWidget> ctx(context);
    QPointer<MobileDocGroupController> c(controller);
    // Turns a key into a tap callback. The callback owns copies of the key and both guarded
    // pointers, because it runs after this lambda has returned and possibly after the page was
    // destroyed. The key must match one of the strings compared in onMenuSelect: an unknown one is
    // silently ignored there.
    const auto select = [ctx, c](const QString &key) {
        return [ctx, c, key] {
            if (c && ctx)
                content::startDetached(onMenuSelect(ctx, c, key), QStringLiteral("更多操作失败"));
        };
    };
    // Read once while the list is built, so the sheet shows the state at opening and does not
    // follow later changes. It is true only when the view reported focus and an editor is open;
    // the two create entries are then left out.
    const bool editing = controller->isEditing();
    QList<MobileActionSheetItem> items;
    items << entry(QStringLiteral("view_sidebar"), controller->treeVisible() ? T::kHideTree : T::kShowTree,
                   select(QStringLiteral("toggle_tree")));
    if (!editing) {
        items << entry(QStringLiteral("article"), T::kNewNode, select(QStringLiteral("create_doc")));
        items << entry(QStringLiteral("account_tree"), T::kNewMindMap, select(QStringLiteral("create_mindmap")));
    }
    items << entry(QStringLiteral("refresh"), T::kRefresh, select(QStringLiteral("refresh")));
    if (controller->hasContent()) {
        MobileActionSheetItem save = entry(QStringLiteral("save"), T::kSave, select(QStringLiteral("save")));
        // isCache decides both the hint and whether the entry can be used, so the two lines must
        // change together.
        save.subtitle = controller->isCache() ? T::kSaveHint : T::kNothingToSave;
        save.enabled = controller->isCache();
        items << save;
        items << entry(QStringLiteral("content_copy"), T::kCopyText, select(QStringLiteral("copy_text")));
        items << entry(QStringLiteral("text_format"), T::kCopyRich, select(QStringLiteral("copy_rich")));
        items << entry(QStringLiteral("code"), T::kCopyMarkdown, select(QStringLiteral("copy_markdown")));
        items << entry(QStringLiteral("link"), T::kCopyLink, select(QStringLiteral("copy_link")));
        items << entry(QStringLiteral("image"), T::kExportPng, select(QStringLiteral("export_png")));
        items << entry(QStringLiteral("description"), T::kExportMarkdown, select(QStringLiteral("export_markdown")));
        items << entry(QStringLiteral("picture_as_pdf"), T::kExportPdf, select(QStringLiteral("export_pdf")));
        items << entry(QStringLiteral("info"), T::kDetails, select(QStringLiteral("details")));
        items << entry(QStringLiteral("history"), T::kVersions, select(QStringLiteral("versions")));
    }
    co_await showMobileActionSheet(context, items, T::kMore);
}

// The key is taken by value because a coroutine's reference parameter could dangle once the
// caller's string is gone. A key whose extra condition fails matches no later branch either, so
// "create_doc" without a tree simply ends without doing anything.
QCoro::Task<void> MobileDocGroupMenus::onMenuSelect(QWidget *context, MobileDocGroupController *controller, QString key)
{
    if (!controller)
        co_return;
    QPointer<MobileDocGroupController> c(controller);
    // The tree and editor pointers are read at tap time, not when the sheet was built, since the
    // open node may have changed in between. Each branch awaits at most once and as its last step,
    // so none of them is used after a suspension; keep that when adding steps, or check them
    // again.
    QPointer<MobileDocTreeController> tree(controller->treeController());
    ZoltRichContentController *rich = controller->richController();
    if (key == QLatin1String("toggle_tree")) {
        controller->toggleDocTree();
    } else if (key == QLatin1String("create_doc") && tree) {
        // Both arguments are left empty here, while the mind map branch differs only in passing
        // its type as the second.
        co_await tree->createDocNode(std::nullopt, std::nullopt);
    } else if (key == QLatin1String("create_mindmap") && tree) {
        co_await tree->createDocNode(std::nullopt, MobileDocTreeController::kMindMapType);
    } else if (key == QLatin1String("refresh") && tree) {
        co_await tree->refresh();
    } else if (key == QLatin1String("save")) {
        co_await controller->saveNote();
    } else if (key == QLatin1String("versions") && controller->currentNode()) {
        DocVersionsDialog::open(context, controller->spaceId(), controller->currentNode()->uuid.toString());
    } else if (key == QLatin1String("copy_text") && rich) {
        co_await rich->copyAsText(context);
    } else if (key == QLatin1String("copy_rich") && rich) {
        co_await rich->copyAsRichText(context);
    } else if (key == QLatin1String("copy_markdown") && rich) {
        co_await rich->copyAsMarkdown(context);
    } else if (key == QLatin1String("copy_link") && controller->currentNode()) {
        // The page's own location opens this node again.
        const auto &node = *controller->currentNode();
        // For folder "g1" and node "n1" the clipboard receives
        // "/mobile/doc/group/g1?docNodeId=n1": a path without scheme or host.
        QGuiApplication::clipboard()->setText(QStringLiteral("/mobile/doc/group/") + controller->activeGroupId()
                                              + QStringLiteral("?docNodeId=") + node.uuid.toString());
        if (context)
            Toast::show(context, T::kLinkCopied);
    } else if (key == QLatin1String("export_png")) {
        // PNG export is the one entry served by both editor kinds: the rich editor is tried first,
        // then the mind map, and with neither open nothing happens.
        if (rich)
            co_await rich->exportAsPng(context);
        else if (auto *mind = controller->mindController())
            co_await mind->exportAsPng(context);
    } else if (key == QLatin1String("export_markdown") && rich) {
        co_await rich->exportAsMarkdown(context);
    } else if (key == QLatin1String("export_pdf") && rich) {
        co_await rich->exportAsPdf(context);
    } else if (key == QLatin1String("details") && controller->currentNode() && context) {
        const auto &node = *controller->currentNode();
        // A missing title counts as empty text, and the time part is added only when the node has
        // an update time. A node titled "Plan" without one shows just "Plan"; with one, the local
        // time to the minute follows the separator.
        QString text = node.title.value_or(QString());
        if (node.updateTime)
            text +=
                QStringLiteral(" · 更新于 ")
                + QDateTime::fromMSecsSinceEpoch(node.updateTime->ms()).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        Toast::show(context, text);
    }
}

// The folder is taken by value and copied again into each callback, so a tap acts on the folder
// the sheet was opened for even if the controller's list has been reloaded meanwhile.
QCoro::Task<void> MobileDocGroupMenus::showFolderSheet(QWidget *context, MobileDocGroupController *controller,
                                                       cloud_client::DuvuZirGroup group)
{
    QPointer<QWidget> ctx(context);
    QPointer<MobileDocGroupController> c(controller);
    // Decides the first entry: the folder already open offers a refresh, any other offers to
    // switch to it.
    const bool active = group.uuid.toString() == controller->activeGroupId();
    QList<MobileActionSheetItem> items;
    if (!active)
        items << entry(QStringLiteral("folder_open"), T::kOpenFolder, [c, group] {
            if (c)
                content::startDetached(c->switchDocGroup(group), QStringLiteral("切换文件夹失败"));
        });
    else
        items << entry(QStringLiteral("refresh"), T::kRefreshFolder, [c] {
            if (c)
                content::startDetached(c->refresh(), QStringLiteral("刷新文件夹失败"));
        });
    // Unlike the entry above, this one also needs the widget alive, because the dialog is opened
    // on it.
    items << entry(QStringLiteral("edit"), T::kRenameFolder, [ctx, c, group] {
        if (c && ctx)
            content::startDetached(showRenameFolderDialog(ctx, c, group), QStringLiteral("重命名文件夹失败"));
    });
    MobileActionSheetItem remove = entry(QStringLiteral("delete"), T::kDeleteFolder, [ctx, c, group] {
        if (c && ctx)
            content::startDetached(showDeleteFolderDialog(ctx, c, group), QStringLiteral("删除文件夹失败"));
    });
    remove.destructive = true;
    items << remove;
    co_await showMobileActionSheet(context, items, T::kFolderSheet);
}

QCoro::Task<void> MobileDocGroupMenus::showRenameFolderDialog(QWidget *context, MobileDocGroupController *controller,
                                                              cloud_client::DuvuZirGroup group)
{
    // The dialog can stay open for any length of time, during which the page may be destroyed; the
    // raw parameter must not be used after the await.
    QPointer<MobileDocGroupController> c(controller);
    const auto name = co_await MobileDialog::showTextInput(
        context, T::kFolderNameHint, T::kRenameFolder,
        [](const QString &text) -> std::optional<QString> {
            // Returning text rejects the input and returning nullopt accepts it. A name of three
            // spaces trims to nothing and is rejected with the hint as its message.
            if (text.trimmed().isEmpty())
                return T::kFolderNameHint;
            return std::nullopt;
        },
        group.title.value_or(QString()));
    // Stops when the page is gone, when the dialog gave no name, or when the name is empty, so
    // renameDocGroup never receives an empty title from here.
    if (!c || !name || name->isEmpty())
        co_return;
    co_await c->renameDocGroup(group, *name);
}

// A folder with no title and one with an empty title both get the untitled label, so the quotes in
// the question are never empty. A folder "Plan" gives the prefix, "Plan" in quotes, then the
// suffix.
QString MobileDocGroupMenus::deleteMessage(const cloud_client::DuvuZirGroup &group)
{
    const QString title = group.title.value_or(QString());
    return T::kDeletePrefix + QLatin1Char('"') + (title.isEmpty() ? T::kUntitledFolder : title) + QLatin1Char('"')
           + T::kDeleteSuffix;
}

QCoro::Task<void> MobileDocGroupMenus::showDeleteFolderDialog(QWidget *context, MobileDocGroupController *controller,
                                                              cloud_client::DuvuZirGroup group)
{
    QPointer<MobileDocGroupController> c(controller);
    const auto confirmed = co_await MobileDialog::showDeleteConfirm(context, deleteMessage(group));
    // The answer has two layers: no result at all and an explicit false both leave the folder
    // alone. Only a true answer with the page still alive reaches deleteDocGroup, which expects
    // the user's consent to have been obtained already.
    if (!c || !confirmed || !*confirmed)
        co_return;
    co_await c->deleteDocGroup(group);
}

} // namespace tavrio
