/*
 * Drives the folder page through taps and key events in the routed window, then checks both what
 * the widgets show and what docs() has stored. A test seeds its nodes first and opens the folder
 * after that, so the first load already finds them. Loading, saving and the tree's slide all
 * finish later than the call that starts them, which is why nearly every step waits for a
 * condition before the next one relies on it. Pages are replaced when the route changes, so page()
 * and controller() have to be asked again after navigation. Pictures are taken through png() once
 * the split has settled.
 */
#include "app/service/content/content_support.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/search/doc_search_result.h"
#include "app/tests/view/mobile/doc/folder/mobile_doc_folder_fixture.h"
#include "app/view/desktop/doc/doc_group_tab_controller.h"
#include "app/view/desktop/doc/doc_versions_controller.h"
#include "app/view/desktop/doc/doc_versions_dialog.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/mobile_note_info_panel.h"
#include "app/view/desktop/note/zolt_mind_content_controller.h"
#include "app/view/desktop/note/zolt_mobile_mind_content_view.h"
#include "app/view/desktop/note/zolt_mobile_rich_content_view.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/mobile/doc/folder/doc_tree_toggle_button.h"
#include "app/view/mobile/doc/folder/mobile_doc_group_empty_state.h"
#include "app/view/mobile/doc/folder/mobile_doc_group_menus.h"
#include "app/view/mobile/doc/folder/mobile_doc_group_texts.h"
#include "app/view/mobile/doc/folder/mobile_doc_group_title.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_icon_action.h"
#include "app/view/mobile/search/mobile_search_page.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/edit_surface.h"
#include "mindmap/widgets/mind_map_widget.h"
#include "ui_kit/utils/split_layout/split_layout_controller.h"

#include <QAccessible>
#include <QInputMethodEvent>
#include <QLineEdit>

namespace tavrio::test {
namespace {

using base::test::wait;
using T = MobileDocGroupTexts;

// The empty subclass gives these tests a suite name of their own, which the TEST_P cases and the
// instantiation at the end must share.
class MobileDocFolderPageTest : public MobileDocFolderTest
{
};

// Walks one page through its main states: tree shown, rich node open, editing, tree shown again,
// mind map open. The steps build on each other, so a new check has to go where the page is in the
// state it needs.
TEST_P(MobileDocFolderPageTest, TheTreeListsTheFoldersWithTheOpenOnesNodesAndOpensARichNodeForTyping)
{
    const auto rich = addNode(repo, first, QStringLiteral("需求说明"), 0);
    // This child sits under the rich node, whose row starts collapsed. The tree therefore lists
    // two titles at first, and three once the arrow has been tapped.
    addNode(repo, first, QStringLiteral("交互细节"), 0, rich.uuid.toString());
    cloud_client::DuvuZirNode mind;
    mind.title = QStringLiteral("功能脑图");
    mind.docRepoId = repo;
    mind.docGroupId = first;
    mind.orderIndex = 1;
    mind.docNodeType = QStringLiteral("mindmap");
    wait(docs().createDocNode(mind));
    open(first);
    auto *c = controller();
    EXPECT_TRUE(c->treeVisible()) << "a new page starts with the tree";
    EXPECT_EQ(page()->titleButton()->shownText(), QStringLiteral("设计文档"));
    EXPECT_EQ(page()->toggleButton()->accessibleName(), T::kHideTree);
    EXPECT_TRUE(page()->divider()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return folderRows().size() == 2 && rowTitles().size() == 2; }));
    EXPECT_EQ(rowTitles(), QStringList({QStringLiteral("需求说明"), QStringLiteral("功能脑图")}));
    EXPECT_TRUE(folderRows()[0]->expanded());
    EXPECT_TRUE(folderRows()[0]->createButton()) << "the open folder offers 新建节点";
    EXPECT_FALSE(folderRows()[1]->createButton());
    // Depth counts from the nodes directly in the folder: this one has depth 0, so 0 + 1 gives the
    // one level of indent under the folder row.
    EXPECT_EQ(row(rich.uuid.toString())->node()->depth + 1, 1) << "one level in under its folder";
    ASSERT_TRUE(page()->emptyState());
    settleSplit();
    png(window.get(), QStringLiteral("mobile_doc_folder_tree"));

    // To assistive tools a node's row is a button named by its node, pressed as a tap is.
    QAccessibleInterface *told = QAccessible::queryAccessibleInterface(row(mind.uuid.toString()));
    ASSERT_TRUE(told && told->actionInterface());
    EXPECT_EQ(told->role(), QAccessible::Button);
    EXPECT_EQ(told->text(QAccessible::Name), QStringLiteral("功能脑图"));
    EXPECT_TRUE(told->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));

    // Expanding shows the child; the arrow toggles it.
    tap(row(rich.uuid.toString())->expandButton());
    ASSERT_TRUE(waitUntil([&] { return rowTitles().size() == 3; }));

    // This tap goes to the row itself, which opens the node, while the tap before it went to the
    // row's arrow, which only expands it.
    tap(row(rich.uuid.toString()));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ZoltMobileRichContentView *>(page()->contentView()); }));
    EXPECT_TRUE(c->richController());
    EXPECT_EQ(c->treeController()->selectedNodeUuid, rich.uuid.toString());
    ASSERT_TRUE(waitUntil([&] { return !c->treeVisible(); })) << "opening a node hides the tree";
    auto *view = qobject_cast<ZoltMobileRichContentView *>(page()->contentView());
    // The content view can exist before its editing surface does, so the surface gets a wait of
    // its own before it is clicked.
    ASSERT_TRUE(waitUntil([&] { return view->surface() != nullptr; }));
    settleSplit();
    // The closed tree reads to assistive tools as not showing, and shows again with the toggle.
    const auto treeShowing = [&] {
        // The accessible state is read anew on each call, because the same lambda serves for the
        // closed tree here and for the reopened one further down.
        QAccessibleInterface *tree = QAccessible::queryAccessibleInterface(page()->treeView());
        return tree && !tree->state().invisible;
    };
    EXPECT_TRUE(waitUntil([&] { return !treeShowing(); })) << "the closed tree reads as showing";
    EXPECT_EQ(page()->titleButton()->shownText(), QStringLiteral("设计文档 / 需求说明"));
    EXPECT_EQ(page()->toggleButton()->accessibleName(), T::kShowTree);
    EXPECT_FALSE(page()->divider()->isVisible());

    QTest::mouseClick(view->surface(), Qt::LeftButton, {}, QPoint(120, 30));
    ASSERT_TRUE(waitUntil([&] { return c->isEditing(); }));
    settleUi();
    EXPECT_FALSE(page()->searchButton()->isVisible()) << "search hides while editing";
    EXPECT_TRUE(page()->undoButton()->isVisible());
    QTest::keyClicks(view->surface(), QStringLiteral("typed"));
    // Waiting for isCache() makes sure that the typed text has reached the controller before
    // another node is opened; without it the switch could come first and have nothing to save.
    ASSERT_TRUE(waitUntil([&] { return c->isCache(); }));
    png(window.get(), QStringLiteral("mobile_doc_folder_editor"));

    // Opening another node saves the edits first; the mind node gets the map's view.
    tap(page()->toggleButton());
    ASSERT_TRUE(waitUntil([&] { return c->treeVisible(); }));
    settleSplit();
    EXPECT_TRUE(treeShowing());
    tap(row(mind.uuid.toString()));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ZoltMobileMindContentView *>(page()->contentView()); }));
    EXPECT_TRUE(c->isMindMapContent());
    EXPECT_FALSE(c->canUndo());
    auto *mindView = qobject_cast<ZoltMobileMindContentView *>(page()->contentView());
    ASSERT_TRUE(waitUntil([&] { return mindView->canvas() != nullptr; }));
    // The test has not called saveNote() up to here, so the text can only be in the store because
    // the page saved it by itself. The store is polled since that save may end after the mind map
    // is already on show.
    ASSERT_TRUE(waitUntil([&] {
        const auto content = wait(docs().queryNodeContent(rich.uuid.toString()));
        return content && content->docNodeContent.value_or(QString()).contains(QStringLiteral("typed"));
    }));
    // Saving with the mind map open must not store it as rich text, which would happen if the kind
    // of the node left before were still in use. Having no stored content at all is fine too, as
    // nothing was drawn.
    wait(c->saveNote());
    const auto mindContent = wait(docs().queryNodeContent(mind.uuid.toString()));
    EXPECT_TRUE(!mindContent || mindContent->docNodeType != QStringLiteral("richtext"));
}

// Key events carrying text, as an input method delivers Chinese.
void typeText(QWidget *field, const QString &text)
{
    // Each QChar is sent as its own click with Key_unknown, since a Chinese character has no key
    // code and only the event's text counts. A character outside the basic plane would be split in
    // two, so keep to text of single QChars.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// A node retitled in its editor, then renamed from the tree while it is open:
// the tree's row and the crumb read the stored title at once, and leaving the
// node does not write the older title back.
TEST_P(MobileDocFolderPageTest, TheTreeAndTheCrumbFollowARetitledNodeAtOnce)
{
    // The node starts with the default title for new nodes, so the crumb first reads "设计文档 /
    // 新建节点", and the later change to "季度计划" cannot be mistaken for the seeded title.
    const auto fresh = addNode(repo, first, MobileDocTreeController::kNewNodeTitle, 0);
    const auto other = addNode(repo, first, QStringLiteral("其他"), 1);
    const QString id = fresh.uuid.toString();
    open(first);
    auto *c = controller();
    ASSERT_TRUE(waitUntil([&] { return rowTitles().size() == 2; }));
    tap(row(id));
    auto *view = qobject_cast<ZoltMobileRichContentView *>(page()->contentView());
    // The view is cast again on every round, because the one read right after the tap may be null
    // or belong to what was shown before.
    ASSERT_TRUE(waitUntil([&] {
        view = qobject_cast<ZoltMobileRichContentView *>(page()->contentView());
        return view && view->titleField() && view->surface();
    }));
    EXPECT_EQ(page()->titleButton()->shownText(), QStringLiteral("设计文档 / 新建节点"));

    QLineEdit *title = view->titleField();
    QTest::mouseClick(title, Qt::LeftButton, {}, title->rect().center());
    // The old title is selected and removed first; otherwise the typed characters would be added
    // to it at the place of the click.
    title->selectAll();
    QTest::keyClick(title, Qt::Key_Backspace);
    typeText(title, QStringLiteral("季度计划"));
    // The title is checked in the store before the widgets, so that the crumb and the row are
    // compared with a change that has surely been written.
    ASSERT_TRUE(waitUntil([&] { return wait(docs().queryNode(id))->title == QStringLiteral("季度计划"); }));
    const auto shownTitle = [&] {
        MobileDocTreeNodeWidget *r = row(id);
        return r ? r->node()->docNode->title.value_or(QString()) : QString();
    };
    // The crumb and the row are tested in one condition, so both must show the new title at the
    // same moment. The text after the macro is evaluated only on failure and tells which of the
    // two lagged.
    EXPECT_TRUE(waitUntil([&] {
        return page()->titleButton()->shownText() == QStringLiteral("设计文档 / 季度计划")
               && shownTitle() == QStringLiteral("季度计划");
    })) << page()->titleButton()->shownText().toStdString()
        << " | " << shownTitle().toStdString();
    settleSplit();
    png(window.get(), QStringLiteral("mobile_doc_folder_retitled_crumb"));

    // Renamed from the tree while it is open.
    tap(page()->toggleButton());
    ASSERT_TRUE(waitUntil([&] { return c->treeVisible(); }));
    settleSplit();
    ASSERT_TRUE(openSheet(row(id)->moreButton()));
    // This row() is the base class's overload that finds a sheet entry by its title; the fixture's
    // own overload takes a node's uuid and looks in the tree.
    tap(row(shownSheet(), QStringLiteral("重命名")));
    ASSERT_TRUE(waitUntil([&] { return shownDialog() != nullptr; }));
    auto *field = shownDialog()->findChild<QLineEdit *>();
    ASSERT_TRUE(field);
    field->setText(QStringLiteral("年度计划"));
    tap(button(shownDialog(), QStringLiteral("确定")));
    ASSERT_TRUE(waitUntil([&] { return shownDialog() == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return wait(docs().queryNode(id))->title == QStringLiteral("年度计划"); }));
    // Three places hold the title while the node is open: the controller's current node, the tree
    // row and the rich editor. All three must take the new name, since an editor left with "季度计划"
    // could write it back on its next save.
    EXPECT_TRUE(waitUntil([&] {
        return c->currentDocNodeTitle() == QStringLiteral("年度计划") && shownTitle() == QStringLiteral("年度计划")
               && c->richController()->titleText() == QStringLiteral("年度计划");
    })) << c->currentDocNodeTitle().toStdString()
        << " | " << c->richController()->titleText().toStdString();
    settleSplit();
    png(window.get(), QStringLiteral("mobile_doc_folder_renamed_tree"));
    tap(page()->toggleButton());
    ASSERT_TRUE(waitUntil([&] { return !c->treeVisible(); }));
    settleSplit();
    EXPECT_EQ(page()->titleButton()->shownText(), QStringLiteral("设计文档 / 年度计划"));
    // The same view pointer is read as before the rename, so the rename is expected to update the
    // title field in place and not to rebuild the editor.
    EXPECT_EQ(view->titleField()->text(), QStringLiteral("年度计划"));
    tap(page()->toggleButton());
    ASSERT_TRUE(waitUntil([&] { return c->treeVisible(); }));
    settleSplit();

    // Leaving the node and then calling saveNote() gives a late save every chance to run. Only
    // after that does the stored title show whether "年度计划" has survived.
    tap(row(other.uuid.toString()));
    ASSERT_TRUE(waitUntil([&] { return c->currentNode() && c->currentNode()->uuid == other.uuid; }));
    wait(c->saveNote());
    settleUi();
    EXPECT_EQ(wait(docs().queryNode(id))->title, QStringLiteral("年度计划")) << "the older title is not written back";
    EXPECT_EQ(shownTitle(), QStringLiteral("年度计划"));
}

// Tags written on the open document elsewhere (another device's row taken in) show in
// its tags line while it is being typed in, and the typing that follows keeps them.
TEST_P(MobileDocFolderPageTest, TheOpenDocumentShowsTagsWrittenElsewhereAndKeepsThemThroughTyping)
{
    const auto node = addNode(repo, first, QStringLiteral("接口约定"), 0);
    const QString id = node.uuid.toString();
    open(first);
    ASSERT_TRUE(waitUntil([&] { return rowTitles().size() == 1; }));
    tap(row(id));
    ZoltMobileRichContentView *view = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        view = qobject_cast<ZoltMobileRichContentView *>(page()->contentView());
        return view && view->surface() && view->infoPanel();
    }));
    settleSplit();
    QTest::mouseClick(view->surface(), Qt::LeftButton, {}, QPoint(120, 30));
    ASSERT_TRUE(waitUntil([&] { return controller()->isEditing(); }));
    QTest::keyClicks(view->surface(), QStringLiteral("first"));
    // The document must have an unsaved edit when the tags arrive, because that is the case in
    // which a reload could drop the typing or a save could drop the tags.
    ASSERT_TRUE(waitUntil([&] { return controller()->isCache(); }));

    // The stored row is copied, changed and written straight through docs(), past the page, so the
    // page can learn of the tags only from the store. Copying the whole row keeps its other fields
    // as they are.
    auto tagged = *wait(docs().queryNode(id));
    tagged.tags = QStringLiteral("周会");
    wait(docs().updateDocNode(tagged));
    EXPECT_TRUE(waitUntil([&] { return view->infoPanel()->chipTexts() == QStringList{QStringLiteral("周会")}; }))
        << view->infoPanel()->chipTexts().join(u',').toStdString();
    // Typing again makes the editor save after the tags have come in. Once no change is pending,
    // saveNote() completes the writing, so a save that still carried the empty tag list would show
    // in the check below.
    QTest::keyClicks(view->surface(), QStringLiteral(" more"));
    ASSERT_TRUE(waitUntil([&] { return !controller()->richController()->hasPendingChange(); }));
    wait(controller()->saveNote());
    settleUi();
    EXPECT_EQ(wait(docs().queryNode(id))->tags, QStringLiteral("周会"));
    EXPECT_EQ(view->infoPanel()->chipTexts(), QStringList{QStringLiteral("周会")});
    png(window.get(), QStringLiteral("mobile_doc_folder_tagged_elsewhere"));
}

TEST_P(MobileDocFolderPageTest, ARouteNodeOpensAtOnceAndAMissingOneLeavesTheEmptyState)
{
    cloud_client::DuvuZirNode mind;
    mind.title = QStringLiteral("脑图");
    mind.docRepoId = repo;
    mind.docGroupId = first;
    // The type is spelled with capitals here and in lower case in the other tests; both spellings
    // must lead to the mind map editor.
    mind.docNodeType = QStringLiteral("MindMap");
    wait(docs().createDocNode(mind));
    // The node goes in under the key docNodeId, so no row is tapped. The check on the route
    // history below reads it back under docNodeContentId, the key the page uses for the node now
    // open.
    open(first, QVariantMap{{QStringLiteral("docNodeId"), mind.uuid.toString()}});
    ASSERT_TRUE(waitUntil([&] { return controller()->mindController() != nullptr; }));
    EXPECT_TRUE(controller()->isMindMapContent());
    ASSERT_TRUE(waitUntil([&] { return !controller()->treeVisible(); }));
    EXPECT_EQ(GlobalRouteHistoryService::instance().current()->params->value(QStringLiteral("docNodeContentId")),
              mind.uuid.toString());

    Routes::webRouter().goTo(QStringLiteral("/mobile/doc/group/") + second,
                             QVariantMap{{QStringLiteral("docNodeId"), QStringLiteral("no-such-node")}});
    settleUi();
    // The group is compared as well as loaded(), because the page of the first folder is loaded
    // already and would end the wait before the route has changed.
    ASSERT_TRUE(waitUntil([&] { return loaded() && controller()->docGroupId == second; }));
    // Once the missing node's lookup has answered, however late on a busy machine.
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }, 20000));
    settleUi();
    EXPECT_FALSE(controller()->hasContent());
    EXPECT_TRUE(page()->emptyState());
}

// Follows a new idea from the map's inline editor to the stored JSON. The map must have a canvas,
// an active window and a selected node, in that order, before a child can be added and typed into.
TEST_P(MobileDocFolderPageTest, AChildTypedIntoAMindNodeReachesItsStoredContent)
{
    cloud_client::DuvuZirNode mind;
    mind.title = QStringLiteral("规划");
    mind.docRepoId = repo;
    mind.docGroupId = first;
    mind.docNodeType = QStringLiteral("mindmap");
    wait(docs().createDocNode(mind));
    open(first);
    ASSERT_TRUE(waitUntil([&] { return row(mind.uuid.toString()) != nullptr; }));
    tap(row(mind.uuid.toString()));
    auto *c = controller();
    ASSERT_TRUE(waitUntil([&] { return c->mindController() && c->mindController()->mindMapController(); }));
    auto *view = qobject_cast<ZoltMobileMindContentView *>(page()->contentView());
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitUntil([&] { return view->canvas() != nullptr; }));
    settleSplit();
    // Focus only takes effect in an active window, so activation is awaited before the canvas gets
    // the keyboard.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 10000));
    auto *map = c->mindController()->mindMapController();
    auto *canvas = view->canvas();
    ASSERT_TRUE(map->root());
    // addChild() works on the selection, so the root is selected first to be the parent of the new
    // node.
    map->selectState().setSelectNode(map->root());
    canvas->setFocus();
    EXPECT_FALSE(c->canUndo()) << "undo stays off for a mind map";
    // Tab in the focus chain of this window moves focus on; the map's own add-child command is what Tab runs.
    map->addChild();
    ASSERT_TRUE(waitUntil([&] { return canvas->editor() && canvas->editor()->isVisible(); }));
    // The text arrives as an input method commit, as Chinese input does, and Return then ends the
    // inline editing. The wait for isCache() after it shows that the map has handed the change to
    // the controller.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("新想法"));
    QApplication::sendEvent(canvas->editor(), &commit);
    QTest::keyClick(canvas->editor(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return c->isCache(); }));
    wait(c->saveNote());
    const auto stored = wait(docs().queryNodeContent(mind.uuid.toString()));
    ASSERT_TRUE(stored && stored->docNodeContent);
    EXPECT_TRUE(stored->docNodeContent->contains(QStringLiteral("新想法"))) << stored->docNodeContent->toStdString();
}

TEST_P(MobileDocFolderPageTest, SwitchingRenamingAndDeletingFolders)
{
    const auto a = addNode(repo, first, QStringLiteral("甲"), 0);
    const auto b = addNode(repo, second, QStringLiteral("乙"), 0);
    // The third folder gets order index 2, after the fixture's 0 and 1, so it is row 2 of the
    // tree. Row numbers used below rely on that order.
    const QString third = addGroup(repo, QStringLiteral("归档"), 2);
    open(first);
    ASSERT_TRUE(waitUntil([&] { return folderRows().size() == 3 && rowTitles().size() == 1; }));
    auto *c = controller();

    // A tap on another folder shows its nodes; the open document stays, highlighted only in its own folder.
    wait(c->openDocNode(a));
    // Opening a document closes the tree, so it is toggled back before a folder row can be tapped.
    c->toggleDocTree();
    settleSplit();
    tap(folderRows()[1]);
    ASSERT_TRUE(
        waitUntil([&] { return c->activeGroupId() == second && rowTitles() == QStringList({QStringLiteral("乙")}); }));
    EXPECT_EQ(page()->titleButton()->shownText(), QStringLiteral("会议纪要"));
    EXPECT_EQ(c->treeController()->repositoryId, repo);
    EXPECT_TRUE(c->richController()) << "the open document stays open";
    EXPECT_FALSE(c->treeController()->selectedNodeUuid);
    // Going back and forth shows that the highlight follows the open document: it is set to that
    // node in its own folder and is empty in any folder that does not hold it. The document is not
    // opened again in between.
    wait(c->switchDocGroup(*wait(docs().queryDocGroup(first))));
    EXPECT_EQ(c->treeController()->selectedNodeUuid, a.uuid.toString());
    wait(c->switchDocGroup(*wait(docs().queryDocGroup(second))));
    ASSERT_TRUE(waitUntil([&] { return rowTitles() == QStringList({QStringLiteral("乙")}); }));

    // The folder sheet of the open folder, then its rename.
    ASSERT_TRUE(openSheet(folderRows()[1]->moreButton()));
    EXPECT_EQ(rowTitles(shownSheet()), QStringList({T::kRefreshFolder, T::kRenameFolder, T::kDeleteFolder}));
    tap(row(shownSheet(), T::kRenameFolder));
    ASSERT_TRUE(waitUntil([&] { return shownDialog() != nullptr; }));
    auto *field = shownDialog()->findChild<QLineEdit *>();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("会议纪要"));
    // Three spaces test more than an empty field would: the name has characters, yet counts as
    // blank. The dialog must stay open, so the same field can then take a proper name.
    field->setText(QStringLiteral("   "));
    tap(button(shownDialog(), QStringLiteral("确定")));
    EXPECT_TRUE(shownDialog()) << "a blank name is refused";
    field->setText(QStringLiteral("周会纪要"));
    tap(button(shownDialog(), QStringLiteral("确定")));
    ASSERT_TRUE(waitUntil([&] { return shownDialog() == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return wait(docs().queryDocGroup(second))->title == QStringLiteral("周会纪要"); }));
    ASSERT_TRUE(waitUntil([&] { return page()->titleButton()->shownText() == QStringLiteral("周会纪要"); }));

    // Deleting another folder only reloads.
    EXPECT_EQ(MobileDocGroupMenus::deleteMessage(*wait(docs().queryDocGroup(third))),
              QStringLiteral("确定要删除文件夹 \"归档\" 吗？此操作不可撤销。"));
    ASSERT_TRUE(openSheet(folderRows()[2]->moreButton()));
    // A folder that is not open offers opening as its first entry. The sheet of the open folder,
    // read above, has no such entry and lists only refresh, rename and delete.
    EXPECT_EQ(rowTitles(shownSheet()).first(), T::kOpenFolder);
    tap(row(shownSheet(), T::kDeleteFolder));
    ASSERT_TRUE(waitUntil([&] { return shownDialog() != nullptr; }));
    tap(button(shownDialog(), QStringLiteral("取消")));
    ASSERT_TRUE(waitUntil([&] { return shownDialog() == nullptr; }));
    EXPECT_TRUE(wait(docs().queryDocGroup(third))) << "a cancelled delete changes nothing";
    // The delete now goes straight to the controller, without the dialog, whose cancel path has
    // just been covered. The active folder must not change, since another one was deleted.
    wait(c->deleteDocGroup(*wait(docs().queryDocGroup(third))));
    ASSERT_TRUE(waitUntil([&] { return folderRows().size() == 2; }));
    EXPECT_EQ(c->activeGroupId(), second);

    // Deleting the open folder moves to the first one left.
    wait(c->deleteDocGroup(*wait(docs().queryDocGroup(second))));
    ASSERT_TRUE(waitUntil([&] { return c->activeGroupId() == first && folderRows().size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return rowTitles() == QStringList({QStringLiteral("甲")}); }));

    // The last one gives way to the repository page.
    wait(c->deleteDocGroup(*wait(docs().queryDocGroup(first))));
    ASSERT_TRUE(waitUntil([&] {
        return GlobalRouteHistoryService::instance().current()->key == QStringLiteral("/mobile/doc/repo/") + repo;
    }));
    // No folder page may be left in the back list, or going back from the repository page would
    // lead to a folder that has been deleted.
    for (const auto &item : GlobalRouteHistoryService::instance().backList())
        EXPECT_FALSE(item.key.startsWith(QStringLiteral("/mobile/doc/group/"))) << item.key.toStdString();
    Q_UNUSED(b);
}

TEST_P(MobileDocFolderPageTest, TheTreeWidthIsRememberedAcrossPagesAndNeverZero)
{
    open(first);
    auto *split = controller()->splitController();
    settleSplit();
    // SetUp() cleared the remembered width, so the tree takes the whole 390 of the window. The
    // split must settle first, because its size changes while it slides.
    EXPECT_EQ(split->size, 390) << "full width before any width was seen";
    split->updatePosition(260);
    settleUi();
    EXPECT_EQ(MobileDocGroupController::rememberedTreeWidth(), 260);
    // Closing the tree must leave the remembered width at 260. If the closed state were stored as
    // a width of 0, the next opening would show a tree with no room.
    controller()->toggleDocTree();
    settleSplit();
    EXPECT_FALSE(controller()->treeVisible());
    EXPECT_EQ(MobileDocGroupController::rememberedTreeWidth(), 260) << "closing keeps the width";
    EXPECT_EQ(page()->toggleButton()->toolTip(), T::kShowTree);
    png(window.get(), QStringLiteral("mobile_doc_folder_empty"));
    tap(page()->emptyState()->showTreeButton());
    settleSplit();
    EXPECT_EQ(split->size, 260);
    png(window.get(), QStringLiteral("mobile_doc_folder_split"));

    Routes::webRouter().goTo(QStringLiteral("/mobile/doc/group/") + second);
    settleUi();
    // The route brings a new page with its own controller, so the split controller is fetched
    // again below; the pointer taken at the start belongs to the page before.
    ASSERT_TRUE(waitUntil([&] { return loaded() && controller()->docGroupId == second; }));
    settleSplit();
    EXPECT_EQ(controller()->splitController()->size, 260) << "a new page opens at the remembered width";
}

TEST_P(MobileDocFolderPageTest, TheDocumentSheetFollowsTheOpenContent)
{
    const auto a = addNode(repo, first, QStringLiteral("甲"), 0);
    open(first);
    ASSERT_TRUE(openSheet(page()->moreButton()));
    EXPECT_EQ(rowTitles(shownSheet()), QStringList({T::kHideTree, T::kNewNode, T::kNewMindMap, T::kRefresh}));
    tap(row(shownSheet(), T::kNewMindMap));
    // One seeded node and the new one make two. The new node comes last in the list, which is why
    // back() is the one whose type is checked.
    ASSERT_TRUE(waitUntil([&] { return wait(docs().queryDocNodeList(first)).size() == 2; }));
    EXPECT_EQ(wait(docs().queryDocNodeList(first)).back().docNodeType, QStringLiteral("mindmap"));

    wait(controller()->openDocNode(a));
    ASSERT_TRUE(waitUntil([&] { return controller()->richController() != nullptr; }));
    settleSplit();
    ASSERT_TRUE(openSheet(page()->moreButton()));
    const QStringList titles = rowTitles(shownSheet());
    EXPECT_TRUE(titles.contains(T::kSave));
    EXPECT_TRUE(titles.contains(T::kExportPdf));
    EXPECT_EQ(titles.first(), T::kShowTree);
    auto *save = row(shownSheet(), T::kSave);
    ASSERT_TRUE(save);
    // The document has only been opened, not changed, so the entry is present but disabled. This
    // is a different state from the first sheet, which had no entry for saving because no document
    // was open.
    EXPECT_FALSE(save->isEnabled()) << "nothing to save";
    // The sheet is closed, and its end awaited, before the search button is tapped; an open sheet
    // lies over the page and would be in the way of the tap.
    QTest::keyClick(shownSheet(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return shownSheet() == nullptr; }));

    // The search opens this repository's own search, in place of the page.
    tap(page()->searchButton());
    ASSERT_TRUE(waitUntil([&] {
        const auto &current = GlobalRouteHistoryService::instance().current();
        return current && current->key == QStringLiteral("/mobile/doc/repo/") + repo + QStringLiteral("/search");
    }));
    EXPECT_EQ(GlobalRouteHistoryService::instance().current()->params->value(QStringLiteral("replaceRoute")), true);
}

// Deletes a page at three stages of loading. With i = 0 no event has run since it was built, with
// i = 1 one round of events has been processed, and with i = 2 its content has been given up to
// ten seconds to arrive.
TEST_P(MobileDocFolderPageTest, APageTornDownAtOnceLeavesItsLoadsHarmless)
{
    const auto a = addNode(repo, first, QStringLiteral("甲"), 0);
    for (int i = 0; i < 3; ++i) {
        // The page is built directly and not through the router, so the test owns it and can
        // delete it at a chosen moment.
        auto *page = new MobileDocGroupView(new MobileDocGroupController(first, a.uuid.toString()));
        page->resize(390, 800);
        page->show();
        if (i > 0)
            QCoreApplication::processEvents();
        if (i > 1)
            waitUntil([&] { return page->controller()->hasContent(); }, 10000);
        delete page;
    }
    // Loads started by the deleted pages may still be running. They are left to finish here,
    // inside the test, so an answer that touches a deleted page shows up in this test and not in a
    // later one.
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }, 20000));
    settleUi();
    EXPECT_TRUE(wait(docs().queryNode(a.uuid.toString())));
}

// The sheet's "历史版本" shows the versions a save replaced, in the phone's width.
TEST_P(MobileDocFolderPageTest, TheDocumentSheetOpensTheDocumentsVersions)
{
    const auto a = addNode(repo, first, QStringLiteral("甲"), 0);
    // Content is written twice because a version is made of what a save replaces: the second save
    // pushes "第一版" into the history, and that is the text looked for in the dialog.
    for (const char *body : {"第一版", "第二版"}) {
        cloud_client::DuvuZirNodeContent c;
        c.docNodeId = a.uuid.toString();
        c.docRepoId = repo;
        c.docGroupId = first;
        c.textContent = QString::fromUtf8(body);
        c.docNodeContent = QStringLiteral(R"([{"type":"text","level":0,"text":"%1"}])").arg(QString::fromUtf8(body));
        wait(docs().updateDocNodeContent(c));
    }
    open(first);
    wait(controller()->openDocNode(a));
    ASSERT_TRUE(waitUntil([&] { return controller()->richController() != nullptr; }));
    settleSplit();
    ASSERT_TRUE(openSheet(page()->moreButton()));
    auto *versions = row(shownSheet(), T::kVersions);
    ASSERT_TRUE(versions);
    tap(versions);
    DesktopDialogHost *host = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The dialog is a top-level window of its own, so it is searched for among all of them. A
        // host counts only if it is visible and has a versions controller, which tells it from
        // other dialogs.
        for (auto *top : QApplication::topLevelWidgets())
            if (auto *shown = qobject_cast<DesktopDialogHost *>(top);
                shown && shown->isVisible() && DocVersionsDialog::controller(shown))
                host = shown;
        // Both conditions are needed: before the load starts the list is empty, and while it runs
        // the list may not be complete.
        return host && !DocVersionsDialog::controller(host)->isLoading() && DocVersionsDialog::list(host)->count() > 0;
    }));
    QStringList texts;
    for (const auto &version : DocVersionsDialog::controller(host)->versions())
        texts << DocVersionsController::textOf(version);
    EXPECT_TRUE(texts.contains(QStringLiteral("第一版"))) << texts.join(u'|').toStdString();
    EXPECT_LE(host->findChild<DesktopDialogFrame *>()->width(), window->width());
    png(host, QStringLiteral("mobile_doc_versions_dialog"));
    host->dismiss();
}

// 文档 → a folder → a node → its date chip: the phone's own search page opens on the
// documents of that day, in the phone's window, and finds the node just typed into; the
// chip of a mind-map node does the same.
TEST_P(MobileDocFolderPageTest, ADocumentsDateChipOpensThePhoneSearchOnItsDocuments)
{
    const auto rich = addNode(repo, first, QStringLiteral("接口约定"), 0);
    cloud_client::DuvuZirNode mind;
    mind.title = QStringLiteral("版本脑图");
    mind.docRepoId = repo;
    mind.docGroupId = first;
    mind.orderIndex = 1;
    mind.docNodeType = QStringLiteral("mindmap");
    wait(docs().createDocNode(mind));
    // The node is read back from the store, because the expected day is worked out below from its
    // createTime and updateTime.
    const auto mindNode = *wait(docs().queryNode(mind.uuid.toString()));
    open(first);
    ASSERT_TRUE(waitUntil([&] { return rowTitles().size() == 2; }));

    for (const auto &node : {rich, mindNode}) {
        const bool isMind = node.uuid == mindNode.uuid;
        SCOPED_TRACE(isMind ? "mind-map node" : "rich node");
        // The tree may be closed when a pass begins, since opening a document hides it, and its
        // rows can be tapped only while it is shown.
        if (!controller()->treeVisible()) {
            tap(page()->toggleButton());
            ASSERT_TRUE(waitUntil([&] { return controller()->treeVisible(); }));
            settleSplit();
        }
        tap(row(node.uuid.toString()));
        MobileNoteInfoPanel *panel = nullptr;
        // The panel is found anew on each round and set to null when neither editor is ready. On
        // the second pass this keeps a pointer from the first page's view from being used.
        ASSERT_TRUE(waitUntil([&] {
            if (auto *v = qobject_cast<ZoltMobileRichContentView *>(page()->contentView()); v && v->surface())
                panel = v->infoPanel();
            else if (auto *m = qobject_cast<ZoltMobileMindContentView *>(page()->contentView()); m && m->canvas())
                panel = m->infoPanel();
            else
                panel = nullptr;
            return panel && panel->dateChip()->isVisible();
        }));
        settleSplit();
        if (!isMind) {
            auto *view = qobject_cast<ZoltMobileRichContentView *>(page()->contentView());
            QTest::mouseClick(view->surface(), Qt::LeftButton, {}, QPoint(120, 30));
            ASSERT_TRUE(waitUntil([&] { return controller()->isEditing(); }));
            QTest::keyClicks(view->surface(), QStringLiteral("rate limit"));
            ASSERT_TRUE(waitUntil([&] { return controller()->isCache(); }));
        }
        // The expected day comes from the same helper and the node's two times, so the test does
        // not fix any rule of its own for which of the two is chosen.
        const auto day = MobileNoteInfoPanel::searchDay(node.createTime, node.updateTime);
        tap(panel->dateChip());

        MobileSearchPage *search = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            search = qobject_cast<MobileSearchPage *>(Routes::webRouter().currentPage());
            // A count above zero shows that a search has really started; isLoading() alone is also
            // false before the first one, and the wait would then end too early.
            return search && search->isVisible() && search->controller()->searchCount() > 0
                   && !search->controller()->isLoading();
        })) << GlobalRouteHistoryService::instance().current()->key.toStdString();
        EXPECT_EQ(search->controller()->type, MobileSearchController::kDocType);
        EXPECT_EQ(search->controller()->dateFilter, day);
        // The page's rectangle is moved into window coordinates before the comparison, so the
        // check covers its position as well as its size.
        EXPECT_TRUE(window->rect().contains(QRect(search->mapTo(window.get(), QPoint()), search->size())));
        for (QWidget *w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible() && w != window.get() && w->width() > window->width())
                << "no wider window opens: " << w->metaObject()->className();
        if (!isMind) {
            const auto found = [&] {
                for (const auto &hit : search->controller()->results)
                    if (const auto *d = dynamic_cast<const global_search::DocSearchResult *>(hit.get());
                        d && d->source.docNodeId == rich.uuid.toString())
                        return true;
                return false;
            };
            // The search is polled and not read once, because the node's typed text may still be
            // on its way to the store when the first results appear.
            ASSERT_TRUE(waitUntil(found)) << "the node just typed into is among the day's documents";
            png(window.get(), QStringLiteral("mobile_doc_date_chip_search"));
        }
        // The search page has taken the folder page's place, so the folder is opened again to give
        // the second node a tree to be tapped in.
        open(first);
        ASSERT_TRUE(waitUntil([&] { return rowTitles().size() == 2; }));
    }
}

// The folder page is built again on the way back from the search a chip
// opened: it showed the folder's tree, the document left and the keys typed next lost.
TEST_P(MobileDocFolderPageTest, BackFromTheDateChipsSearchShowsTheOpenDocumentAgain)
{
    const auto rich = addNode(repo, first, QStringLiteral("接口约定"), 0);
    // This way in does not go through open(), so the test shows the window and waits for the load
    // itself. loaded() comes first in the condition because rowTitles() needs a tree.
    NavigationHelper::navigateToMobileDocGroup(nullptr, first);
    window->show();
    ASSERT_TRUE(waitUntil([&] { return loaded() && rowTitles().size() == 1; }, 20000));
    if (!controller()->treeVisible()) {
        tap(page()->toggleButton());
        ASSERT_TRUE(waitUntil([&] { return controller()->treeVisible(); }));
    }
    settleSplit();
    tap(row(rich.uuid.toString()));
    // The chip is looked up from page() each time and every step may give null. The page is built
    // again on the way back, so a chip pointer kept from before the search must not be used after
    // it.
    const auto chip = [&]() -> QWidget * {
        auto *view = page() ? qobject_cast<ZoltMobileRichContentView *>(page()->contentView()) : nullptr;
        return view && view->surface() && view->infoPanel() && view->infoPanel()->dateChip()->isVisible()
                   ? view->infoPanel()->dateChip()
                   : nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return chip() != nullptr; }));
    settleSplit();
    tap(chip());
    MobileSearchPage *search = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        search = qobject_cast<MobileSearchPage *>(Routes::webRouter().currentPage());
        return search && search->isVisible();
    }));
    tap(search->cancelButton());
    // Each part is needed: the right node is current, the tree is closed, and the chip is visible,
    // which means that the editor is really on show and not only recorded in the controller.
    ASSERT_TRUE(waitUntil([&] {
        return controller() && controller()->currentNode() && controller()->currentNode()->uuid == rich.uuid
               && !controller()->treeVisible() && chip() != nullptr;
    })) << "tree shown: "
        << (controller() && controller()->treeVisible());
    settleSplit();
    // The keyboard is back in the document, not on 返回: a Space goes into the text.
    const auto editorHasTheKeyboard = [&] {
        auto *view = page() ? qobject_cast<ZoltMobileRichContentView *>(page()->contentView()) : nullptr;
        return view && view->surface() && QApplication::focusWidget() == view->surface();
    };
    EXPECT_TRUE(waitUntil(editorHasTheKeyboard))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->accessibleName().toStdString() : "none");
    settleSplit();
    // Taking the keyboard leaves the title and its chips in view.
    auto *title = qobject_cast<ZoltMobileRichContentView *>(page()->contentView())->titleField();
    // Giving the editor focus could scroll the title out at the top, which would make its y in the
    // window negative.
    EXPECT_GE(title->mapTo(window.get(), QPoint(0, 0)).y(), 0);
    png(window.get(), QStringLiteral("mobile_doc_back_from_date_chip_search"));
    // If the Space went to the back button, it would press it and leave the page. The page kept
    // here is compared with the current one after the key to rule that out.
    QPointer<QWidget> shown = page();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(page(), shown.data());
    EXPECT_TRUE(waitUntil([&] {
        auto *editor = controller() && controller()->richController() ? controller()->richController()->editController()
                                                                      : nullptr;
        // The node was created without content, so the first block must hold exactly one space;
        // more or less would mean that a key was lost or other text came in.
        return editor && !editor->blockManager().blocks.empty()
               && editor->blockManager().blocks.front()->element()->getText() == QStringLiteral(" ");
    }));
}

// Keys typed at the end of a document, its date chip, 取消 on the search it
// opened, keys at once: the page is built again with the keyboard back in the
// document and the caret where it was, so the keys follow on the end, and the
// stored content reads so.
TEST_P(MobileDocFolderPageTest, BackFromTheDateChipsSearchPutsTheCaretWhereItWas)
{
    const auto rich = addNode(repo, first, QStringLiteral("接口约定"), 0);
    cloud_client::DuvuZirNodeContent body;
    body.docNodeId = rich.uuid.toString();
    body.docRepoId = repo;
    body.docGroupId = first;
    body.textContent = QStringLiteral("doc body one");
    body.docNodeContent = QStringLiteral(R"([{"type":"text","level":0,"text":"doc body one"}])");
    wait(docs().updateDocNodeContent(body));
    NavigationHelper::navigateToMobileDocGroup(nullptr, first);
    window->show();
    ASSERT_TRUE(waitUntil([&] { return loaded() && rowTitles().size() == 1; }, 20000));
    if (!controller()->treeVisible()) {
        tap(page()->toggleButton());
        ASSERT_TRUE(waitUntil([&] { return controller()->treeVisible(); }));
    }
    settleSplit();
    tap(row(rich.uuid.toString()));
    // Asks for the view again at every use, for the same page is not there before and after the
    // search.
    const auto view = [&] {
        return page() ? qobject_cast<ZoltMobileRichContentView *>(page()->contentView()) : nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return view() && view()->surface() && view()->infoPanel()->dateChip()->isVisible(); }));
    settleSplit();
    // keys() below sends to the active window's focused widget, so the window must be active
    // before the first key.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 5000));
    // As the window hands keys on: to the active window's focused widget.
    const auto keys = [](const QString &text) {
        // The ASSERT inside leaves only the lambda, so the test goes on and fails at its next text
        // check. toLatin1() limits the helper to Latin-1 characters, which is enough for the keys
        // used here.
        for (const QChar c : text) {
            QWidget *active = QApplication::activeWindow();
            ASSERT_TRUE(active && active->focusWidget()) << "no widget has the keyboard";
            QTest::keyClick(active->focusWidget(), c.toLatin1());
        }
    };
    // The click gives the surface the keyboard, and End then moves the caret to the end of the
    // line wherever the click has put it. Without End the typed text could land in the middle of
    // the body.
    QTest::mouseClick(view()->surface(), Qt::LeftButton, {}, QPoint(view()->surface()->width() - 10, 200));
    ASSERT_TRUE(waitUntil([&] { return view()->surface()->hasFocus(); }));
    QTest::keyClick(view()->surface(), Qt::Key_End);
    keys(QStringLiteral(" k2"));
    const auto text = [&] {
        auto *editor = controller() && controller()->richController() ? controller()->richController()->editController()
                                                                      : nullptr;
        return editor && !editor->blockManager().blocks.empty()
                   ? editor->blockManager().blocks.front()->element()->getText()
                   : QString();
    };
    // "doc body one" followed by " k2" gives "doc body one k2". This is an ASSERT because the
    // caret test below means nothing unless the caret stands at this end.
    ASSERT_EQ(text(), QStringLiteral("doc body one k2"));

    tap(view()->infoPanel()->dateChip());
    MobileSearchPage *search = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        search = qobject_cast<MobileSearchPage *>(Routes::webRouter().currentPage());
        return search && search->isVisible();
    }));
    tap(search->cancelButton());
    // The keys follow the tap with no wait between them, so the rebuilt page must have taken the
    // keyboard by then. With the caret restored the text ends in "k2k3"; with the caret at the
    // start it would read "k3doc body one k2".
    keys(QStringLiteral("k3"));
    EXPECT_TRUE(waitUntil([&] { return text() == QStringLiteral("doc body one k2k3"); })) << text().toStdString();
    png(window.get(), QStringLiteral("mobile_doc_caret_back_from_date_chip_search"));
    wait(controller()->saveNote());
    const auto stored = wait(docs().queryNodeContent(rich.uuid.toString()));
    ASSERT_TRUE(stored && stored->docNodeContent);
    // The match includes the JSON key and both quotes, so it holds only if the whole text of the
    // block is "doc body one k2k3" and not merely contains it.
    EXPECT_TRUE(stored->docNodeContent->contains(QStringLiteral(R"("text":"doc body one k2k3")")))
        << stored->docNodeContent->toStdString();
}

// Bool() runs every test of the suite twice, once with false and once with true as its parameter,
// so a new test must pass under both values.
INSTANTIATE_TEST_SUITE_P(Themes, MobileDocFolderPageTest, ::testing::Bool());

} // namespace
} // namespace tavrio::test
