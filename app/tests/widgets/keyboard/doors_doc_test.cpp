/*
 * Runs the doors of the document page while the keys are in the body of an open document. Openers
 * are composed from an area of the page, the name of a control in it, the menu entries to choose
 * after the press and the mouse button. The test creates a document, opens it from the tree so
 * that its tab exists, waits for body and title to show, and then passes the table to the runner.
 * Areas and editor are looked up at the time of use, so no widget is held from one door to the
 * next.
 */
#include "app/tests/widgets/keyboard/app_doors_fixture.h"
#include "app/view/desktop/doc/duvu_zir_doc_tab_content.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/edit_surface.h"

#include <QTest>

namespace tavrio::test::doors {

namespace {

// The editor of the document open in the page's tab.
ZoltRichContentView *docView()
{
    // Both the tab and the editor in it have to be visible, so a tab that is open but hidden
    // behind another is passed over.
    for (QWidget *w : QApplication::allWidgets())
        if (auto *tab = qobject_cast<DuvuZirDocTabContent *>(w); tab && tab->isVisible())
            if (auto *view = qobject_cast<ZoltRichContentView *>(tab->editorView()); view && view->isVisible())
                return view;
    return nullptr;
}

// Builds an opener in steps: `in` finds the area, the control is looked up by name inside it and
// clicked, and the entries are chosen in the menu that opens. For tree_node_rename that is the
// document tree, then 更多操作, then 重命名. Everything is captured by value, because the table keeps the
// function for the rest of the run.
std::function<QWidget *(AppDoorsTest &)> pressInDocPage(std::function<QWidget *(AppDoorsTest &)> in,
                                                        const QString &name, QStringList entries = {},
                                                        Qt::MouseButton button = Qt::LeftButton)
{
    return [in, name, entries, button](AppDoorsTest &t) {
        QPointer<QWidget> control = named(in(t), name);
        click(control, {}, button);
        // Without entries the menu stays open, as the menu itself is then the door.
        if (!entries.isEmpty())
            choose(entries);
        return control.data();
    };
}

// Takes the test it does not need so that it has the same signature as docTree and docTabs and can
// be passed as `in`.
QWidget *docEditorArea(AppDoorsTest &)
{
    return docView();
}

// The title 周报 appears both in the tree and in the tab strip. Searching inside one area decides
// which of the two gets the press.
QWidget *docTree(AppDoorsTest &t)
{
    return named(t.root.get(), QStringLiteral("文档树"));
}

QWidget *docTabs(AppDoorsTest &t)
{
    return named(t.root.get(), QStringLiteral("文档内容"));
}

QString docOpener(const char *file, const char *place)
{
    return QStringLiteral("app/view/desktop/doc/") + QString::fromUtf8(file) + u' ' + QString::fromUtf8(place);
}

} // namespace

// The document page's doors: the editor's 更多 and its entries, the tab's
// right-click menu and its 历史版本, the tree's menus and dialogs.
const DoorTable &docPageDoors()
{
    // Built once, on the first call. The openers hold names and functions but no widgets, so they
    // stay valid when the page is built anew.
    static const DoorTable doors{
        {"more_menu", {}, pressInDocPage(docEditorArea, QStringLiteral("更多"))},
        {"more_details", {}, pressInDocPage(docEditorArea, QStringLiteral("更多"), {QStringLiteral("详情")})},
        {"more_convert", {}, pressInDocPage(docEditorArea, QStringLiteral("更多"), {QStringLiteral("转换")})},
        {"more_export_markdown",
         {},
         pressInDocPage(docEditorArea, QStringLiteral("更多"),
                        {QStringLiteral("导出"), QStringLiteral("导出为 Markdown")})},
        {"more_export_pdf",
         {},
         pressInDocPage(docEditorArea, QStringLiteral("更多"), {QStringLiteral("导出"), QStringLiteral("导出为 PDF")})},
        {"tab_menu",
         {docOpener("duvu_zir_content_layout_view.cpp", "DuvuZirContentLayoutView::showTabContextMenu › showDropMenu")},
         pressInDocPage(docTabs, QStringLiteral("周报"), {}, Qt::RightButton),
         {},
         {},
         false,
         true},
        {"tab_versions",
         {docOpener("doc_versions_dialog.cpp", "DocVersionsDialog::open › showDesktopDialog")},
         pressInDocPage(docTabs, QStringLiteral("周报"), {QStringLiteral("历史版本")}, Qt::RightButton),
         {},
         {},
         false,
         true},
        {"tree_node_menu",
         {docOpener("duvu_zir_node_tree_node_widget.cpp", "DuvuZirNodeTreeNodeWidget::showActionMenu › showDropMenu")},
         pressInDocPage(docTree, QStringLiteral("更多操作"))},
        {"tree_node_rename",
         {docOpener("doc_node_rename_dialog.cpp", "DocNodeRenameDialog::open › showDesktopDialog")},
         pressInDocPage(docTree, QStringLiteral("更多操作"), {QStringLiteral("重命名")})},
        {"tree_node_context",
         {docOpener("duvu_zir_node_tree_node_widget.cpp",
                    "DuvuZirNodeTreeNodeWidget::showContextMenu › showMouseDropMenu")},
         pressInDocPage(docTree, QStringLiteral("周报"), {}, Qt::RightButton),
         {},
         {},
         false,
         true},
        {"new_document_menu",
         {docOpener("create_doc_button.cpp", "CreateDocButton::showMenu › showDropMenu")},
         pressInDocPage(docTree, QStringLiteral("新建文档"))},
        {"create_group",
         {docOpener("create_group_dialog.cpp", "CreateGroupDialog::show › showDesktopDialog")},
         pressInDocPage(docTree, QStringLiteral("创建分组"))},
        {"new_repository",
         {docOpener("create_doc_dialog.cpp", "CreateDocDialog::show › showDesktopDialog")},
         pressInDocPage(docTree, QStringLiteral("新建文档仓库"))},
        {"repository_menu",
         {docOpener("doc_sidebar_header.cpp", "DocSidebarHeader::showMenuNow › showDropMenu")},
         pressInDocPage(docTree, QStringLiteral("产品手册"))},
    };
    return doors;
}

namespace {

class DocDoorsTest : public AppDoorsTest
{
};

// A document open in its tab, the keys in its body: every door of the page,
// closed every way, gives them back at the caret.
TEST_F(DocDoorsTest, TheDocumentPagesDoorsGiveTheKeysBackToTheBody)
{
    // The document exists before the app opens, and the route leads to its repository, so the tree
    // can list it from the start.
    const auto node = createDocument(spaceId);
    openApp(QStringLiteral("/doc/repo/") + node.docRepoId.value_or(QString()));
    // Opening the document from the tree also creates the tab that the doors in docTabs press.
    click(named(named(root.get(), QStringLiteral("文档树")), QStringLiteral("周报")));
    ASSERT_TRUE(waitUntil([] { return docView() && docView()->surface() && docView()->surface()->isVisible(); }));
    // A document just opened hands its title the keyboard as the title first
    // shows, unless the body has it by then: the keys go in once it shows.
    ASSERT_TRUE(waitUntil([] { return docView()->titleField()->isVisible(); }));
    // Both functions go through docView() each time, so they follow the editor if a door makes the
    // page replace it.
    const KeysPlace keys = editorKeys([] { return docView()->surface(); },
                                      [] { return docView()->controller().editController(); });
    ASSERT_TRUE(keys.widget);
    runDoors(docPageDoors(), keys, QStringLiteral("doc"));
}

} // namespace
} // namespace tavrio::test::doors
