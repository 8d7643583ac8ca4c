/*
 * Checks what the mobile document pages do when a document, folder or repository on show is
 * deleted. Most tests open a page, type an unsaved edit with typeInto, merge a deleted row into
 * the store as sync would, and then wait for the page to follow. The unsaved text is the common
 * thread: it lives first in a cache entry keyed by the document's id, and a test then shows
 * whether it was kept, saved or dropped. Because the pages react and write in the background,
 * settleWrites has to run before expectEditDropped, or a late write would go unseen.
 */
#include "app/service/content/content_support.h"
#include "app/service/sync/sync_conflict_notices.h"
#include "app/tests/view/mobile/doc/folder/mobile_doc_folder_fixture.h"
#include "app/view/desktop/note/zolt_mobile_rich_content_view.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/mobile/doc/folder/doc_tree_toggle_button.h"
#include "app/view/mobile/doc/folder/mobile_doc_group_empty_state.h"
#include "app/view/mobile/doc/folder/mobile_doc_group_texts.h"
#include "app/view/mobile/doc/folder/mobile_doc_group_title.h"
#include "app/view/mobile/doc/mobile_doc_card.h"
#include "app/view/mobile/doc/repo/mobile_doc_group_item.h"
#include "app/view/mobile/doc/repo/mobile_doc_repository_page.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/widgets/app/toast.h"
#include "editor/widget/edit_surface.h"
#include "local_store/src/services/instance_map.h"

namespace tavrio::test {
namespace {

using base::test::wait;

// Documents, folders and repositories deleted on another device while the
// phone's pages show them, the deletion arriving as sync merges it, or a
// document deleted from the tree here: the pages drop the rows; an open editor of a
// document deleted alone elsewhere stays, any other closes and saves nothing into a
// deleted row.
class MobileDocDeletedElsewhereTest : public MobileDocFolderTest
{
protected:
    // Null while another page is current, so the waits can use it to see when the repository page
    // has come or gone.
    MobileDocRepositoryPage *repoPage() const
    {
        return qobject_cast<MobileDocRepositoryPage *>(Routes::webRouter().view()->currentWidget());
    }
    // Gives an empty string when the history has no current entry, so a comparison with a route
    // fails plainly instead of dereferencing nothing.
    QString currentKey() const
    {
        const auto &current = GlobalRouteHistoryService::instance().current();
        return current ? current->key : QString();
    }
    // Keeps the order of the cards, so comparing with a list checks order and membership together.
    // It is empty when the repository list is not shown, which is why some waits test docs_page()
    // as well.
    QStringList cardIds() const
    {
        QStringList ids;
        if (docs_page())
            for (auto *card : docs_page()->cards())
                ids << card->repoId();
        return ids;
    }
    // From the repository list a tap opens the repository, another its folder, as a user goes there.
    void walkToFolder(const QString &repoId, const QString &groupId)
    {
        // Starting at the list gives the history real entries for the list, the repository and the
        // folder. The tests that go back, or that search the history, depend on them.
        go(QStringLiteral("/mobile/doc"));
        ASSERT_TRUE(waitUntil([&] { return docs_page() && docs_page()->card(repoId); }));
        tap(docs_page()->card(repoId)->surface());
        ASSERT_TRUE(waitUntil([&] { return repoPage() && repoPage()->groupItem(groupId); }));
        tap(repoPage()->groupItem(groupId)->card());
        ASSERT_TRUE(waitUntil([&] { return loaded(); }, 20000));
    }
    // Taps the node's row and types `unsaved` into its editor with key events; true
    // once the edit is in the cache of unsaved edits.
    bool typeInto(const cloud_client::DuvuZirNode &node)
    {
        const QString id = node.uuid.toString();
        if (!waitUntil([&] { return row(id) != nullptr; }))
            return false;
        tap(row(id));
        ZoltMobileRichContentView *view = nullptr;
        // Polls until the view has its surface and the note's content is loaded, since keys sent
        // earlier would reach an editor without its document. The view is fetched anew on each
        // poll, so the pointer left at the end is the current one.
        if (!waitUntil([&] {
                view = qobject_cast<ZoltMobileRichContentView *>(page()->contentView());
                return view && view->surface() && controller()->richController()
                       && controller()->richController()->noteProvider().hasContent();
            }))
            return false;
        // The layout has to come to rest first, because the click below uses fixed coordinates
        // within the surface.
        settleSplit();
        QApplication::setActiveWindow(window.get());
        QTest::mouseClick(view->surface(), Qt::LeftButton, {}, QPoint(120, 30));
        QTest::keyClicks(view->surface(), QStringLiteral("unsaved"));
        // Waits for the cache entry, for example doc.cache. followed by the id, to hold the text.
        // Without it a deletion could arrive before there was any unsaved edit, and the checks
        // that it was dropped would pass for nothing.
        return waitUntil([&] { return config(QStringLiteral("doc.cache.") + id).contains(QStringLiteral("unsaved")); });
    }
    // The editor is gone and the tree shows again.
    bool editorClosed() const
    {
        auto *c = controller();
        return c && !c->hasContent() && page()->emptyState() && c->treeVisible();
    }
    // Lets the detached content work run out and then gives the event loop a little longer, so
    // that a write set off by closing the editor has landed before the store is read.
    void settleWrites()
    {
        ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
        settle(30);
    }
    // Nothing of the unsaved edit reached the stored content, and its cache is gone.
    void expectEditDropped(const cloud_client::DuvuZirNode &node)
    {
        const QString id = node.uuid.toString();
        // Passes both when no content is stored and when the stored content lacks the typed text:
        // only the edit getting through is a failure.
        const auto stored = wait(docs().queryNodeContent(id));
        EXPECT_FALSE(stored && stored->docNodeContent && stored->docNodeContent->contains(QStringLiteral("unsaved")))
            << node.title->toStdString();
        EXPECT_TRUE(config(QStringLiteral("doc.cache.") + id).isEmpty()) << node.title->toStdString();
    }
};

// Deleted alone on another device, the open document leaves the tree but its editor
// stays with what is typed in it; the sheet's save brings it back and says so.
TEST_P(MobileDocDeletedElsewhereTest, TheOpenDocumentKeepsItsEditorAndASaveBringsItBack)
{
    const auto gone = addNode(repo, first, QStringLiteral("别处删掉的文档"), 0);
    addNode(repo, first, QStringLiteral("留下的文档"), 1);
    // Collects the messages of the notices. The test expects none until the save and exactly one
    // after it.
    QStringList notices;
    QObject::connect(&SyncConflictNotices::instance(), &SyncConflictNotices::receivedVersionKept, window.get(),
                     [&](const QString &, const QString &, const QString &message) { notices << message; });
    open(first);
    ASSERT_TRUE(typeInto(gone));
    ASSERT_FALSE(controller()->treeVisible());

    // Takes the row as the store has it now, turns it into its deleted form and merges it as a
    // document row, so the page learns of it from the store and not from a call of its own.
    wait(docs().mergeRows(ZoltbakDataType::docNode, {deletedElsewhere(*wait(docs().queryNode(gone.uuid.toString())))}));

    auto *rich = controller()->richController();
    ASSERT_TRUE(rich);
    // The editor's own provider must learn of the deletion; the row leaving the tree does not
    // prove that.
    ASSERT_TRUE(waitUntil([&] { return rich->noteProvider().isDeletedElsewhere(); }));
    EXPECT_TRUE(waitUntil([&] { return rowTitles() == QStringList{QStringLiteral("留下的文档")}; }))
        << rowTitles().join(u',').toStdString();
    // Background work ends before the checks that follow, so an editor closed or replaced late
    // would be caught.
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
    // The same controller object as before the merge: the editor was not closed and opened again,
    // which could have lost the cursor or the text.
    EXPECT_EQ(controller()->richController(), rich);
    EXPECT_EQ(rich->noteId(), gone.uuid.toString());
    // The two checks belong together: the store no longer gives out the document, while the typed
    // text is still in the cache and can be saved.
    EXPECT_FALSE(wait(docs().queryNode(gone.uuid.toString())));
    EXPECT_TRUE(config(QStringLiteral("doc.cache.") + gone.uuid.toString()).contains(QStringLiteral("unsaved")));
    settleSplit();
    png(window.get(), QStringLiteral("mobile_doc_deleted_elsewhere_document_kept"));

    ASSERT_TRUE(openSheet(page()->moreButton()));
    auto *save = row(shownSheet(), MobileDocGroupTexts::kSave);
    ASSERT_TRUE(save);
    EXPECT_TRUE(save->isEnabled());
    tap(save);
    // The save runs in the background, so the document is queried again until it is found.
    ASSERT_TRUE(waitUntil([&] { return wait(docs().queryNode(gone.uuid.toString())).has_value(); }));
    ASSERT_TRUE(waitUntil([&] { return !notices.isEmpty(); }));
    // Comparing the whole list also rules out a second notice for the same save.
    EXPECT_EQ(notices, QStringList{QStringLiteral("文档「别处删掉的文档」已在其他设备上删除，保存时已将它恢复")});
    const auto stored = wait(docs().queryNodeContent(gone.uuid.toString()));
    ASSERT_TRUE(stored && stored->docNodeContent);
    EXPECT_TRUE(stored->docNodeContent->contains(QStringLiteral("unsaved")));
    // The document returns to its old place: it was added at 0 and the other at 1, so it comes
    // first again and not at the end.
    EXPECT_TRUE(waitUntil([&] {
        return rowTitles() == QStringList{QStringLiteral("别处删掉的文档"), QStringLiteral("留下的文档")};
    })) << rowTitles().join(u',').toStdString();
}

// The same deletion told as the note page tells it. Left by 返回 without the
// person's save, the document stays deleted, with no word that it came back,
// and what was typed is among its saved versions.
TEST_P(MobileDocDeletedElsewhereTest, TheOpenDocumentSaysItWasDeletedAndStaysDeletedWhenLeft)
{
    const auto gone = addNode(repo, first, QStringLiteral("别处删掉的文档"), 0);
    const QString id = gone.uuid.toString();
    QStringList notices;
    QObject::connect(&SyncConflictNotices::instance(), &SyncConflictNotices::receivedVersionKept, window.get(),
                     [&](const QString &, const QString &, const QString &message) { notices << message; });
    // Goes by taps because the back button used later needs a page to return to.
    walkToFolder(repo, first);
    ASSERT_TRUE(typeInto(gone));

    wait(docs().mergeRows(ZoltbakDataType::docNode, {deletedElsewhere(*wait(docs().queryNode(id)))}));

    ASSERT_TRUE(waitUntil([] { return Toast::lastMessage() == MobileDocGroupTexts::kDeletedWhileOpen; }))
        << Toast::lastMessage().toStdString();
    EXPECT_TRUE(controller()->richController()->noteProvider().isDeletedElsewhere());
    settleUi();
    png(window.get(), QStringLiteral("mobile_doc_deleted_elsewhere_notice"));

    tap(page()->backButton());
    ASSERT_TRUE(waitUntil([&] { return !page(); }));
    // Objects given to deleteLater may stay alive while this loop polls, so their deletion is
    // delivered by hand. The page's teardown is then included in the wait, along with the
    // background work and the removal of the cache entry.
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return content::runningDetached() == 0 && config(QStringLiteral("doc.cache.") + id).isEmpty();
    }));
    settle(30);
    // Read by SQL because queryNode gives no result for a deleted document. The row itself is
    // still there, and its deleted flag has to be 1.
    const auto flag = wait(local_store::queryRows(
        databasePath(), QStringLiteral("SELECT deleted FROM zolt_doc_node WHERE uuid = ?"), {id}));
    ASSERT_EQ(flag.size(), 1);
    EXPECT_EQ(flag.first().optInt(QStringLiteral("deleted")), 1);
    // Looks for the typed text among the document's content records. Exactly one match means the
    // text was kept, and kept once.
    const auto kept = wait(
        local_store::queryRows(databasePath(),
                               QStringLiteral("SELECT docNodeContent FROM zolt_doc_node_content_record WHERE docNodeId "
                                              "= ? AND docNodeContent LIKE '%unsaved%'"),
                               {id}));
    EXPECT_EQ(kept.size(), 1);
    // No notice may appear, since the text was kept without bringing the document back. value(0)
    // gives an empty string for an empty list, so the message needs no check of its own.
    EXPECT_TRUE(notices.isEmpty()) << notices.value(0).toStdString();
}

// Deleting the folder around the open document is handled unlike deleting the document alone: the
// editor closes and the edit is dropped.
TEST_P(MobileDocDeletedElsewhereTest, TheOpenFolderClosesItsDocumentAndShowsTheNextFolder)
{
    const auto gone = addNode(repo, first, QStringLiteral("分组里的文档"), 0);
    addNode(repo, second, QStringLiteral("纪要一"), 0);
    open(first);
    ASSERT_TRUE(typeInto(gone));

    // Only the folder's row is merged as deleted; the document's own row is not part of the merge.
    wait(docs().mergeRows(ZoltbakDataType::docGroup, {deletedElsewhere(*wait(docs().queryDocGroup(first)))}));

    ASSERT_TRUE(waitUntil([&] { return editorClosed(); }));
    // The second folder has to become the active one by itself, with no tap, and be the only one
    // left in the list.
    ASSERT_TRUE(waitUntil([&] { return controller()->activeGroupId() == second && folderRows().size() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return rowTitles() == QStringList{QStringLiteral("纪要一")}; }))
        << rowTitles().join(u',').toStdString();
    EXPECT_EQ(folderRows()[0]->group().uuid.toString(), second);
    EXPECT_TRUE(waitUntil([&] { return page()->titleButton()->shownText() == QStringLiteral("会议纪要"); }));
    settleSplit();
    png(window.get(), QStringLiteral("mobile_doc_deleted_elsewhere_folder"));
    // The writes settle before the store is read, so an autosave on closing could not slip in
    // after the checks.
    settleWrites();
    EXPECT_FALSE(wait(docs().queryDocGroup(first)));
    expectEditDropped(gone);
}

// The counterpart of the test before: the deletion hits a folder that is not open, so neither the
// editor nor its edit may suffer.
TEST_P(MobileDocDeletedElsewhereTest, AnotherFolderLeavesTheFolderListAndTheOpenDocumentKeepsItsEdit)
{
    const auto shown = addNode(repo, first, QStringLiteral("打开的文档"), 0);
    open(first);
    ASSERT_TRUE(typeInto(shown));

    wait(docs().mergeRows(ZoltbakDataType::docGroup, {deletedElsewhere(*wait(docs().queryDocGroup(second)))}));

    ASSERT_TRUE(waitUntil([&] { return folderRows().size() == 1; }));
    EXPECT_EQ(folderRows()[0]->group().uuid.toString(), first);
    EXPECT_TRUE(controller()->hasContent());
    EXPECT_EQ(controller()->richController()->noteId(), shown.uuid.toString());
    // The edit is still unsaved at this point, so the text found in the store below comes from the
    // save that follows and not from an earlier one.
    EXPECT_TRUE(controller()->isCache());
    wait(controller()->saveNote());
    const auto stored = wait(docs().queryNodeContent(shown.uuid.toString()));
    ASSERT_TRUE(stored && stored->docNodeContent);
    EXPECT_TRUE(stored->docNodeContent->contains(QStringLiteral("unsaved")));
}

// A deletion two levels above the open document: the folder page has nothing left to show and must
// leave for the repository list.
TEST_P(MobileDocDeletedElsewhereTest, TheOpenRepositorysFolderPageGoesBackToTheRepositoryList)
{
    // A second repository keeps the list from being empty, so the wait below can tell a list that
    // dropped one card from a list not yet loaded.
    const QString other = addRepo(QStringLiteral("留下的仓库"));
    const auto gone = addNode(repo, first, QStringLiteral("仓库里的文档"), 0);
    walkToFolder(repo, first);
    ASSERT_TRUE(typeInto(gone));

    wait(docs().mergeRows(ZoltbakDataType::docRepository, {deletedElsewhere(*wait(docs().queryDocRepo(repo)))}));

    ASSERT_TRUE(waitUntil([&] { return docs_page() && cardIds() == QStringList{other}; }))
        << cardIds().join(u',').toStdString();
    EXPECT_EQ(currentKey(), QStringLiteral("/mobile/doc"));
    // Neither back nor forward leads into the deleted repository again.
    auto &history = GlobalRouteHistoryService::instance();
    // Both directions are searched for either id, since an entry may name the repository or the
    // folder. A key such as /mobile/doc/repo/ followed by the deleted id would fail here.
    for (const auto *list : {&history.backList(), &history.forwardList()})
        for (const PageItem &item : *list)
            EXPECT_FALSE(item.key.contains(repo) || item.key.contains(first)) << item.key.toStdString();
    png(window.get(), QStringLiteral("mobile_doc_deleted_elsewhere_repository"));
    settleWrites();
    // Only the repository was merged as deleted, yet its folder and document must no longer be
    // found either.
    EXPECT_FALSE(wait(docs().queryDocRepo(repo)));
    EXPECT_FALSE(wait(docs().queryDocGroup(first)));
    EXPECT_FALSE(wait(docs().queryNode(gone.uuid.toString())));
    expectEditDropped(gone);
}

// Here the page itself survives: it loses one folder and stays on the same route.
TEST_P(MobileDocDeletedElsewhereTest, TheRepositoryPageDropsAFolderDeletedElsewhere)
{
    // The one document lies in the folder that stays, so the count of 1 checked below shows that
    // it was not lost with the other folder.
    addNode(repo, second, QStringLiteral("纪要一"), 0);
    go(QStringLiteral("/mobile/doc"));
    ASSERT_TRUE(waitUntil([&] { return docs_page() && docs_page()->card(repo); }));
    tap(docs_page()->card(repo)->surface());
    // Both folders must be on show before the merge; otherwise a size of 1 could come from a page
    // still loading.
    ASSERT_TRUE(waitUntil([&] { return repoPage() && repoPage()->groupItems().size() == 2; }));

    wait(docs().mergeRows(ZoltbakDataType::docGroup, {deletedElsewhere(*wait(docs().queryDocGroup(first)))}));

    ASSERT_TRUE(waitUntil([&] { return repoPage() && repoPage()->groupItems().size() == 1; }));
    EXPECT_TRUE(repoPage()->groupItem(second));
    EXPECT_FALSE(repoPage()->groupItem(first));
    EXPECT_EQ(repoPage()->controller()->docCount(), 1);
    EXPECT_EQ(currentKey(), QStringLiteral("/mobile/doc/repo/") + repo);
    png(window.get(), QStringLiteral("mobile_doc_deleted_elsewhere_repo_folder"));
}

// As with the folder page, but from one level higher and with no editor open.
TEST_P(MobileDocDeletedElsewhereTest, TheRepositoryPageOfADeletedRepositoryGoesBackToTheList)
{
    const QString other = addRepo(QStringLiteral("留下的仓库"));
    go(QStringLiteral("/mobile/doc"));
    ASSERT_TRUE(waitUntil([&] { return docs_page() && docs_page()->card(repo); }));
    tap(docs_page()->card(repo)->surface());
    ASSERT_TRUE(waitUntil([&] { return repoPage() && repoPage()->groupItems().size() == 2; }));

    wait(docs().mergeRows(ZoltbakDataType::docRepository, {deletedElsewhere(*wait(docs().queryDocRepo(repo)))}));

    ASSERT_TRUE(waitUntil([&] { return docs_page() && cardIds() == QStringList{other}; }))
        << cardIds().join(u',').toStdString();
    EXPECT_EQ(currentKey(), QStringLiteral("/mobile/doc"));
    // Going back must not leave the deleted repository's page as a forward entry.
    EXPECT_FALSE(GlobalRouteHistoryService::instance().canForward());
    png(window.get(), QStringLiteral("mobile_doc_deleted_elsewhere_repo_page"));
}

// The list is the page on show, so it has to drop the card without leaving its route.
TEST_P(MobileDocDeletedElsewhereTest, TheRepositoryListDropsADeletedRepositoryInPlace)
{
    // The two differ in their time value so that their order is known: the one with
    // 1'800'000'000'000 is expected ahead of the one with 1'700'000'000'000, which gives newer,
    // older once the third is gone.
    const QString older = addRepo(QStringLiteral("较早的仓库"), std::nullopt, 1'700'000'000'000);
    const QString newer = addRepo(QStringLiteral("较新的仓库"), std::nullopt, 1'800'000'000'000);
    go(QStringLiteral("/mobile/doc"));
    ASSERT_TRUE(waitUntil([&] { return cardIds().size() == 3; }));
    auto *list = docs_page()->controller();
    // Taken before the merge, as a later value is the proof of a new count. Two entries in
    // folderCounts would not show by themselves that they had been counted again.
    const int generation = list->statsGeneration;

    wait(docs().mergeRows(ZoltbakDataType::docRepository, {deletedElsewhere(*wait(docs().queryDocRepo(repo)))}));

    ASSERT_TRUE(waitUntil([&] {
        return cardIds() == (QStringList{newer, older});
    })) << cardIds().join(u',').toStdString();
    // The cards left keep their counts, counted again.
    EXPECT_TRUE(waitUntil([&] { return list->folderCounts.size() == 2 && list->statsGeneration > generation; }));
    EXPECT_EQ(currentKey(), QStringLiteral("/mobile/doc"));
    png(window.get(), QStringLiteral("mobile_doc_deleted_elsewhere_list"));
}

// The deletion comes from the tree's own menu this time, not from a merge, and the editor still
// holds an unsaved edit when it happens.
TEST_P(MobileDocDeletedElsewhereTest, TheOpenDocumentDeletedFromTheTreeHereSavesNothingBack)
{
    const auto gone = addNode(repo, first, QStringLiteral("这里删掉的文档"), 0);
    addNode(repo, first, QStringLiteral("留下的文档"), 1);
    open(first);
    ASSERT_TRUE(typeInto(gone));

    // The open editor hides the tree, so it has to be brought back before the document's row can
    // be tapped.
    tap(page()->toggleButton());
    ASSERT_TRUE(waitUntil([&] { return controller()->treeVisible(); }));
    settleSplit();
    ASSERT_TRUE(openSheet(row(gone.uuid.toString())->moreButton()));
    tap(row(shownSheet(), QStringLiteral("删除")));

    ASSERT_TRUE(waitUntil([&] { return editorClosed(); }));
    EXPECT_TRUE(waitUntil([&] { return rowTitles() == QStringList{QStringLiteral("留下的文档")}; }))
        << rowTitles().join(u',').toStdString();
    settleSplit();
    png(window.get(), QStringLiteral("mobile_doc_deleted_from_tree"));
    // Closing the editor could still set off a save, so the store is read only after that work has
    // ended.
    settleWrites();
    EXPECT_FALSE(wait(docs().queryNode(gone.uuid.toString())));
    expectEditDropped(gone);
}

// Each test runs once with false and once with true, with light or dark at the end of its name.
INSTANTIATE_TEST_SUITE_P(Themes, MobileDocDeletedElsewhereTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test
