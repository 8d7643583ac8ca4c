/*
 * Drives the document pages in a real window through routes, clicks and key presses, then checks
 * the outcome in the widgets, in the stored rows and in the saved layout. Most tests seed
 * repositories, groups and nodes first, navigate to a route, and go on from the tabs it brings up.
 * Loading, saving and layout writes finish on later turns of the event loop, so results are polled
 * with waitUntil or waitForTabs before anything that depends on them is read. Controllers, tabs
 * and titles may be replaced by a navigation, so a pointer to one holds only until the next one.
 */
#include "app/route/app_router.h"
#include "app/service/content/content_support.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/sync/sync_conflict_notices.h"
#include "app/tests/view/desktop/doc/doc_pages_fixture.h"
#include "app/tests/widgets/accessible_buttons.h"
#include "app/tests/widgets/note/scripted_file_dialogs.h"
#include "app/view/desktop/doc/create_doc_button.h"
#include "app/view/desktop/doc/desktop_workspace_entry_page.h"
#include "app/view/desktop/doc/doc_group_tab_controller.h"
#include "app/view/desktop/doc/doc_group_tree_item.h"
#include "app/view/desktop/doc/doc_layout_state.h"
#include "app/view/desktop/doc/doc_node_rename_dialog.h"
#include "app/view/desktop/doc/doc_tab_title.h"
#include "app/view/desktop/doc/duvu_zir_content_layout_controller.h"
#include "app/view/desktop/doc/duvu_zir_content_layout_view.h"
#include "app/view/desktop/doc/duvu_zir_content_view.h"
#include "app/view/desktop/doc/duvu_zir_doc_tab_content.h"
#include "app/view/desktop/doc/duvu_zir_group_page.h"
#include "app/view/desktop/doc/duvu_zir_page_controller.h"
#include "app/view/desktop/doc/duvu_zir_page_view.h"
#include "app/view/desktop/doc/duvu_zir_tree_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/nav/zolt_app_bar.h"
#include "app/widgets/status_bar/breadcrumb_trail.h"
#include "app/widgets/status_bar/global_status_bar.h"
#include "editor/widget/edit_surface.h"
#include "ui_kit/popup/drop_menu_entry_view.h"
#include "ui_kit/popup/drop_menu_panel.h"
#include "ui_kit/tab/reorderable_tab_bar.h"
#include "ui_kit/tab/reorderable_tab_controller.h"
#include "ui_kit/tab/reorderable_tab_view.h"
#include "ui_kit/utils/split_layout/split_layout_controller.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using base::test::wait;

namespace tavrio {
namespace {

using test::waitUntil;

using test::DocPagesTest;
using test::tabIds;

// Starts with nothing stored, so /doc stays on the entry page. One click on its button has to
// produce a repository, a default group and an open document, and the rename at the end follows
// that same document through the tree, the tab, the editor and the store.
TEST_P(DocPagesTest, EmptyEntryCreatesAWorkspaceAndOpensItsFirstDocument)
{
    go(QStringLiteral("/doc"));
    // The entry page exists before it has finished loading, so both conditions are needed before
    // its breadcrumb and button are used.
    ASSERT_TRUE(waitUntil([&] { return entryPage() && !entryPage()->isLoading(); }));
    EXPECT_EQ(entryPage()->breadcrumbTrail(), (QStringList{QStringLiteral("文档"), QStringLiteral("新建工作区")}));
    test::savePicture(*window, QStringLiteral("doc-entry-empty-") + theme());

    QTest::mouseClick(entryPage()->createButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return docPage() && layout() && layout()->primaryTabs()->tabs.size() == 1; }));
    // Despite its name, tabIds gives the titles the tabs show, joined by spaces when there are
    // several.
    EXPECT_EQ(tabIds(layout()->primaryTabs()), QStringLiteral("新文档"));
    // The repository id is an optional that is dereferenced here without a check; the wait above
    // for the page and its single tab is what makes that possible.
    const QString repo = *docPage()->controller()->docRepoId();
    EXPECT_EQ(Routes::currentPath(), QStringLiteral("/doc/repo/") + repo);
    // The breadcrumb fills in separately from the tabs. Its three parts are the section, the
    // repository and the group, so comparing earlier could meet a shorter list.
    ASSERT_TRUE(waitUntil([&] { return trail().size() == 3; }));
    EXPECT_EQ(trail(), (QStringList{QStringLiteral("文档"), QStringLiteral("新文档仓库"), QStringLiteral("默认分组")}));
    // Tab contents are cached under the tab's id, which is also the id of the document node, as
    // the comparison with docNodeId below shows. The cast gives null for another kind of content,
    // hence the assertion.
    auto *content = qobject_cast<DuvuZirDocTabContent *>(
        layout()->primaryTabs()->contentCache.value(layout()->primaryTabs()->tabs[0]->id).data());
    ASSERT_TRUE(content);
    EXPECT_EQ(content->kind(), DuvuZirDocTabContent::Kind::rich);
    // The path names only the repository. Which document is open is kept in the parameters of the
    // current history entry.
    EXPECT_EQ(GlobalRouteHistoryService::instance().current()->params->value(QStringLiteral("docNodeId")).toString(),
              layout()->primaryTabs()->tabs[0]->id);

    // A rename from the tree reaches the tab and the open editor's title field.
    auto *tree = docPage()->controller()->pageController()->treeController();
    const QString id = layout()->primaryTabs()->tabs[0]->id;
    // The tree loads its nodes on its own schedule and returns null for one it has not loaded. The
    // next line dereferences the result, so this wait has to come first.
    ASSERT_TRUE(waitUntil([&] { return tree->findLoadedDocNode(id) != nullptr; }));
    DocNodeRenameDialog::open(window.get(), tree, tree->findLoadedDocNode(id)->docNode);
    DesktopDialogHost *rename = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The dialog host is a top-level window, not reachable through the page. Hidden hosts are
        // passed over so that a dialog already dismissed is not picked up.
        for (auto *w : QApplication::topLevelWidgets())
            if (auto *h = qobject_cast<DesktopDialogHost *>(w); h && h->isVisible())
                rename = h;
        return rename != nullptr;
    }));
    DocNodeRenameDialog::field(rename)->setText(QStringLiteral("改名后的文档"));
    QTest::keyClick(DocNodeRenameDialog::field(rename), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return tabIds(layout()->primaryTabs()) == QStringLiteral("改名后的文档"); }));
    // Looked up afresh each time: the tab may build its editor again meanwhile.
    EXPECT_TRUE(waitUntil(
        [&] {
        auto *shown = qobject_cast<DuvuZirDocTabContent *>(layout()->primaryTabs()->contentCache.value(id).data());
        auto *editor = shown ? qobject_cast<ZoltRichContentView *>(shown->editorView()) : nullptr;
        return editor && editor->titleField() && editor->titleField()->text() == QStringLiteral("改名后的文档");
        },
        3000));
    // Written once the node is read as stored now.
    EXPECT_TRUE(waitUntil([&] { return wait(docs().queryNode(id))->title == QStringLiteral("改名后的文档"); }))
        << wait(docs().queryNode(id))->title.value_or(QString()).toStdString();
}

// The repository is deleted before the route to it is opened. The page must notice that the id
// leads nowhere and change the route as well, so that the current path reads /doc and not the dead
// address.
TEST_P(DocPagesTest, DeletedRepositoryLeadsToTheEntryPage)
{
    const QString repo = addRepo(QStringLiteral("将删除"));
    // Only the uuid is filled in on this row, so the deletion has to work from the id alone.
    cloud_client::DuvuZirRepository gone;
    gone.uuid = cloud_client::UuidValue(repo);
    wait(docs().deleteDocRepository(gone));
    go(QStringLiteral("/doc/repo/") + repo);
    ASSERT_TRUE(waitUntil([&] { return entryPage() != nullptr; }));
    EXPECT_EQ(Routes::currentPath(), QStringLiteral("/doc"));
}

// Fills both panes from two groups, then checks that the arrangement survives a navigation, a
// restart, a closed tab and finally the deletion of one of its documents. Each stage starts from
// the tabs the previous one left, so the order of the steps matters.
TEST_P(DocPagesTest, TwoPanesComeBackAfterARestartWithoutTheNodeDeletedMeanwhile)
{
    const QString repo = addRepo(QStringLiteral("产品文档"));
    const QString other = addGroup(repo, QStringLiteral("草稿"), 1);
    const QString group = addGroup(repo, QStringLiteral("设计"), 0);
    const auto a = addNode(repo, group, QStringLiteral("需求说明"), 0);
    const auto b = addNode(repo, group, QStringLiteral("接口约定"), 1);
    const auto c = addNode(repo, other, QStringLiteral("会议记录"), 0);

    go(QStringLiteral("/doc/repo/") + repo,
       {{QStringLiteral("docGroupId"), group}, {QStringLiteral("docNodeId"), a.uuid.toString()}});
    // The first argument lists the titles in the primary pane and the second those in the
    // secondary pane; an empty string stands for a pane without tabs.
    ASSERT_TRUE(waitForTabs(QStringLiteral("需求说明"), QString()));
    auto *groupController = docPage()->controller();
    // A tab can appear before the controller has finished loading. More nodes are opened only
    // after it reports the end, so that they add to a settled layout.
    ASSERT_TRUE(waitUntil([&] { return groupController->isLoadFinished(); }));
    groupController->openRightDocNode(b);
    // A node of the other group makes that group current.
    groupController->openDocNode(c, std::nullopt);
    ASSERT_TRUE(waitForTabs(QStringLiteral("需求说明 会议记录"), QStringLiteral("接口约定")));
    EXPECT_EQ(groupController->tabController()->selectedGroup()->uuid.toString(), other);
    ASSERT_TRUE(waitUntil([&] { return trail().value(2) == QStringLiteral("草稿"); }));

    // Toggling the tree twice gives it its width back.
    auto *split = docPage()->controller()->pageController()->split();
    // A hidden tree is a split of size 0, so the width has to be remembered elsewhere while it is
    // hidden. Exact equality is wanted: the second toggle restores the former number.
    const double treeWidth = split->size;
    groupController->toggleDocTree();
    EXPECT_EQ(split->size, 0);
    groupController->toggleDocTree();
    EXPECT_EQ(split->size, treeWidth);
    QTest::qWait(400);
    test::savePicture(*window, QStringLiteral("doc-page-two-panes-") + theme());

    // A navigation inside the repository keeps the page and its tabs.
    QPointer<DuvuZirGroupPage> page(docPage());
    // The page widget stays the same object, but its controller is a new one. The old pointer is
    // only compared, not followed, and later steps ask docPage() for the controller again.
    go(QStringLiteral("/doc/repo/") + repo, {{QStringLiteral("docGroupId"), group}});
    EXPECT_EQ(docPage(), page.data());
    EXPECT_NE(docPage()->controller(), groupController);
    EXPECT_TRUE(waitForTabs(QStringLiteral("需求说明 会议记录"), QStringLiteral("接口约定")));

    restart();
    // No group or document is given this time, so the tabs in both panes can only come from the
    // stored layout.
    go(QStringLiteral("/doc/repo/") + repo);
    EXPECT_TRUE(waitForTabs(QStringLiteral("需求说明 会议记录"), QStringLiteral("接口约定")));

    // The tab's close button, clicked as a user would.
    auto *bar = docPage()->findChildren<ui_kit::ReorderableTabBar *>().value(0);
    ASSERT_TRUE(bar);
    // The close glyph is found by the title beside it. Collecting the matches first lets the test
    // fail cleanly when there is none, instead of indexing an empty list.
    QList<DocTabTitle *> titles;
    for (auto *title : docPage()->findChildren<DocTabTitle *>())
        if (title->shownTitle() == QStringLiteral("需求说明"))
            titles << title;
    ASSERT_FALSE(titles.isEmpty());
    // closeRect() is expressed in the coordinates of the title's parent, so the click goes to the
    // parent widget and not to the title.
    QWidget *slot = titles[0]->parentWidget();
    QTest::mouseClick(slot, Qt::LeftButton, {}, titles[0]->closeRect().center());
    EXPECT_TRUE(waitForTabs(QStringLiteral("会议记录"), QStringLiteral("接口约定")));

    // The stored layout still names this document when it is deleted. After the restart its tab
    // must be left out, which empties the primary pane while the secondary one keeps its document.
    wait(docs().deleteDocNode(c));
    restart();
    go(QStringLiteral("/doc/repo/") + repo);
    EXPECT_TRUE(waitForTabs(QString(), QStringLiteral("接口约定")));
    // Reads the saved layout itself: a deleted node that was only hidden from the tab bar would
    // still be counted here. Expected are no primary items and one secondary item.
    const auto saved = DocLayoutState::fromJsonText(config(DocLayoutState::kRepoKeyPrefix + repo));
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->primaryOpenItems.isEmpty());
    EXPECT_EQ(saved->secondaryOpenItems.size(), 1);
}

// The × painted on a document tab is a button assistive tools list as 关闭,
// over the glyph; their press closes that tab and the stored layout follows.
TEST_P(DocPagesTest, AssistiveToolsPressATabsCloseButton)
{
    // Two documents share the primary pane, so that closing one through accessibility leaves the
    // other to prove that the right tab went.
    const QString repo = addRepo(QStringLiteral("读屏仓库"));
    const QString group = addGroup(repo, QStringLiteral("分组"), 0);
    const auto a = addNode(repo, group, QStringLiteral("需求说明"), 0);
    const auto b = addNode(repo, group, QStringLiteral("接口约定"), 1);
    go(QStringLiteral("/doc/repo/") + repo,
       {{QStringLiteral("docGroupId"), group}, {QStringLiteral("docNodeId"), a.uuid.toString()}});
    ASSERT_TRUE(waitForTabs(QStringLiteral("需求说明"), QString()));
    auto *groupController = docPage()->controller();
    ASSERT_TRUE(waitUntil([&] { return groupController->isLoadFinished(); }));
    groupController->openDocNode(b, std::nullopt);
    ASSERT_TRUE(waitForTabs(QStringLiteral("需求说明 接口约定"), QString()));

    // The strip looks as it did: the buttons paint nothing over the glyphs. The
    // picture runs the event loop, so the titles are looked up after it.
    test::savePicture(*window, QStringLiteral("doc-tabs-with-close-buttons-") + theme());
    DocTabTitle *title = nullptr;
    QAccessibleInterface *close = nullptr;
    // Both pointers are looked up again on each pass, and title is cleared first, so a widget
    // replaced between two passes is not used. Invisible titles with the same text are ignored.
    ASSERT_TRUE(waitUntil([&] {
        title = nullptr;
        for (auto *each : docPage()->findChildren<DocTabTitle *>())
            if (each->shownTitle() == QStringLiteral("需求说明") && each->isVisible())
                title = each;
        close = test::accessibleButton(title, QStringLiteral("关闭"));
        return close != nullptr;
    }));
    const QRect glyph = title->closeRect();
    // Accessible rectangles are in screen coordinates. The glyph's corner is therefore mapped
    // through the parent, while its size stays as it is: a glyph at (80, 6) in a parent at (200,
    // 100) is expected at (280, 106).
    EXPECT_EQ(close->rect(), QRect(title->parentWidget()->mapToGlobal(glyph.topLeft()), glyph.size()));
    ASSERT_TRUE(test::pressAccessibly(close));
    EXPECT_TRUE(waitForTabs(QStringLiteral("接口约定"), QString()));
    // The layout is written some time after the tab disappears, so it is polled. An entry count of
    // one together with the id of the remaining document rules out that the wrong tab was closed.
    EXPECT_TRUE(waitUntil([&] {
        const auto saved = DocLayoutState::fromJsonText(config(DocLayoutState::kRepoKeyPrefix + repo));
        return saved && saved->primaryOpenItems.size() == 1 && saved->primaryOpenItems.front().id == b.uuid.toString();
    }));
}

// Another device deleted the open document: the deletion arrives by sync and the
// document leaves the tree, but its tab stays with the unsaved edit in it, and the
// save button brings the document back with that edit and says so.
TEST_P(DocPagesTest, ADeletionFromAnotherDeviceKeepsTheOpenDocumentAndASaveBringsItBack)
{
    const QString repo = addRepo(QStringLiteral("同步仓库"));
    const QString group = addGroup(repo, QStringLiteral("分组"), 0);
    const auto kept = addNode(repo, group, QStringLiteral("留下"), 0);
    const auto gone = addNode(repo, group, QStringLiteral("别处删掉"), 1);
    const QString goneId = gone.uuid.toString();
    QStringList notices;
    // Collects only the message of each notice, so the comparison near the end checks both the
    // wording and that there was exactly one.
    QObject::connect(&SyncConflictNotices::instance(), &SyncConflictNotices::receivedVersionKept, window.get(),
                     [&](const QString &, const QString &, const QString &message) { notices << message; });
    go(QStringLiteral("/doc/repo/") + repo,
       {{QStringLiteral("docGroupId"), group}, {QStringLiteral("docNodeId"), kept.uuid.toString()}});
    ASSERT_TRUE(waitForTabs(QStringLiteral("留下"), QString()));
    auto *groupController = docPage()->controller();
    ASSERT_TRUE(waitUntil([&] { return groupController->isLoadFinished(); }));
    groupController->openDocNode(gone, std::nullopt);
    ASSERT_TRUE(waitForTabs(QStringLiteral("留下 别处删掉"), QString()));
    auto *tree = groupController->pageController()->treeController();
    ASSERT_TRUE(waitUntil([&] { return tree->findLoadedDocNode(goneId) != nullptr; }));

    auto *content = qobject_cast<DuvuZirDocTabContent *>(layout()->primaryTabs()->contentCache.value(goneId).data());
    ASSERT_TRUE(content);
    auto *view = qobject_cast<ZoltRichContentView *>(content->editorView());
    ASSERT_TRUE(view);
    // The editor's surface and the note's content arrive later than the tab. Typing waits for
    // both, so that the text goes into the loaded document.
    ASSERT_TRUE(waitUntil([&] { return view->surface() && content->richController()->noteProvider().hasContent(); }));
    // Qt gives keyboard focus only within the active window, so the window is activated before
    // setFocus().
    QApplication::setActiveWindow(window.get());
    view->surface()->setFocus();
    QTest::keyClicks(view->surface(), QStringLiteral("unsaved"));
    // Unsaved text is kept in the configuration under a key made from the node id. Waiting for it
    // proves that the edit exists before the deletion arrives.
    const QString cacheKey = QStringLiteral("doc.cache.") + goneId;
    ASSERT_TRUE(waitUntil([&] { return config(cacheKey).contains(QStringLiteral("unsaved")); }));

    // Builds the row as a sync would deliver it: the same node marked deleted, with times 60000 ms
    // ahead of now so that it is newer than the local row and wins the merge.
    auto remote = gone;
    const qint64 later = QDateTime::currentMSecsSinceEpoch() + 60000;
    remote.deleted = true;
    remote.deleteTime = base::DateTime::fromMs(later);
    remote.updateTime = base::DateTime::fromMs(later);
    wait(docs().mergeRows(ZoltbakDataType::docNode, {remote.toJson()}));

    EXPECT_TRUE(waitUntil([&] { return tree->findLoadedDocNode(goneId) == nullptr; }));
    EXPECT_TRUE(tree->findLoadedDocNode(kept.uuid.toString()));
    ASSERT_TRUE(waitUntil([&] { return content->richController()->noteProvider().isDeletedElsewhere(); }));
    EXPECT_EQ(tabIds(layout()->primaryTabs()), QStringLiteral("留下 别处删掉"));
    // Compares the object and not just the title: a tab that had been rebuilt could show the same
    // name and have lost the edit.
    EXPECT_EQ(layout()->primaryTabs()->contentCache.value(goneId).data(), content);
    EXPECT_TRUE(view->saveButton()->isEnabled());
    // Background work has to end before the next check. Otherwise the missing row could merely
    // mean that a write had not happened yet, while the point is that the open tab does not bring
    // the document back unasked.
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
    EXPECT_FALSE(wait(docs().queryNode(goneId)));
    EXPECT_TRUE(config(cacheKey).contains(QStringLiteral("unsaved")));
    QTest::qWait(100);
    test::savePicture(*window, QStringLiteral("doc-deleted-by-sync-kept-open-") + theme());

    // From here the save has to restore the node row, its content with the typed text and its
    // former group, put it back into the tree and clear the provider's deleted mark.
    QTest::mouseClick(view->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return wait(docs().queryNode(goneId)).has_value(); }));
    ASSERT_TRUE(waitUntil([&] { return !notices.isEmpty(); }));
    EXPECT_EQ(notices, QStringList{QStringLiteral("文档「别处删掉」已在其他设备上删除，保存时已将它恢复")});
    const auto stored = wait(docs().queryNodeContent(goneId));
    ASSERT_TRUE(stored && stored->docNodeContent);
    EXPECT_TRUE(stored->docNodeContent->contains(QStringLiteral("unsaved")));
    EXPECT_EQ(wait(docs().queryNode(goneId))->docGroupId, group);
    EXPECT_TRUE(waitUntil([&] { return tree->findLoadedDocNode(goneId) != nullptr; }));
    EXPECT_FALSE(content->richController()->noteProvider().isDeletedElsewhere());
}

// Bool() yields false and true, and the name generator turns them into the suffixes light and
// dark, so a failing theme can be read from the test's name.
INSTANTIATE_TEST_SUITE_P(Themes, DocPagesTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio
