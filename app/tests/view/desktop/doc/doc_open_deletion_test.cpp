/*
 * Deletes things the document page has open and checks both what the page then shows and what
 * stays in storage. Most tests start from openTwoGroups, which leaves two open documents each
 * holding a cached edit. The deletion then comes either as a row merged into the document service,
 * as sync would bring it, or from the tree controller. The tests first wait for tabs, tree, trail
 * or route to change, then call settleWrites before reading stored rows, because a save still
 * running could bring the edit back after a check had passed.
 */
#include "app/tests/view/desktop/doc/doc_pages_fixture.h"
#include "app/view/desktop/doc/doc_sidebar_header.h"
#include "app/view/desktop/doc/duvu_zir_tree_controller.h"
#include "local_store/src/services/local_duvu_zir_content_service.h"

using base::test::wait;

namespace tavrio {
namespace {

using test::tabIds;
using test::waitUntil;

// Open documents deleted while they hold an unsaved edit, from the tree here or
// with their repository or group on another device (reaching the page by
// sync): they close without saving the edit back.
class DocOpenDeletionTest : public test::DocPagesTest
{
protected:
    struct Workspace
    {
        QString repo;
        QString first;
        QString second;
        cloud_client::DuvuZirNode inFirst;
        cloud_client::DuvuZirNode inSecond;
    };
    // A repository of two groups of one document each, both documents open
    // with "unsaved" typed into them: the second group's in pane, the first
    // group's in the main pane, that group being the page's current one.
    std::optional<Workspace> openTwoGroups(OpenPosition pane)
    {
        // Rows are added parent first: each group takes the repository's id, and each node takes
        // both ids.
        Workspace w;
        w.repo = addRepo(QStringLiteral("同步仓库"));
        w.first = addGroup(w.repo, QStringLiteral("分组一"), 0);
        w.second = addGroup(w.repo, QStringLiteral("分组二"), 1);
        w.inFirst = addNode(w.repo, w.first, QStringLiteral("文档甲"), 0);
        w.inSecond = addNode(w.repo, w.second, QStringLiteral("文档乙"), 0);
        go(QStringLiteral("/doc/repo/") + w.repo, {{QStringLiteral("docGroupId"), w.second}});
        if (!waitUntil([&] { return docPage() && docPage()->controller()->isLoadFinished(); }))
            return std::nullopt;
        auto *page = docPage()->controller();
        // Each typed into while it is the one on screen.
        page->openDocNode(w.inSecond, pane);
        // The expected tabs depend on the pane. With right, the panes read "" and "文档乙" after the
        // first opening, then "文档甲" and "文档乙". With left, the main pane reads "文档乙", then "文档乙
        // 文档甲", and the side pane stays empty.
        const bool right = pane == OpenPosition::right;
        // The tabs are awaited before typing because typeInto looks the document up in the pane's
        // content cache just once and returns false if it is not there yet.
        if (!waitForTabs(right ? QString() : QStringLiteral("文档乙"), right ? QStringLiteral("文档乙") : QString())
            || !typeInto(pane, w.inSecond.uuid.toString(), QStringLiteral("unsaved")))
            return std::nullopt;
        page->openDocNode(w.inFirst, OpenPosition::left);
        if (!waitForTabs(right ? QStringLiteral("文档甲") : QStringLiteral("文档乙 文档甲"),
                         right ? QStringLiteral("文档乙") : QString())
            || !typeInto(OpenPosition::left, w.inFirst.uuid.toString(), QStringLiteral("unsaved")))
            return std::nullopt;
        auto *tree = page->pageController()->treeController();
        tree->expandDocGroup(w.first);
        tree->expandDocGroup(w.second);
        // The list is in sorted order, as treeRows returns it, not in tree order: both groups come
        // before both documents, and 文档乙 comes before 文档甲 by character code.
        const QStringList rows{QStringLiteral("分组一"), QStringLiteral("分组二"), QStringLiteral("文档乙"),
                               QStringLiteral("文档甲")};
        if (!waitUntil([&] { return treeRows() == rows; }))
            return std::nullopt;
        return w;
    }
    // Nothing of the unsaved edit reached the stored content, and its cache is gone.
    void expectEditDropped(const cloud_client::DuvuZirNode &node)
    {
        // A document with no stored content passes the first check. The cache key is the one
        // typeInto waited on, so an empty value here means the entry was removed, not that it was
        // never written.
        const QString id = node.uuid.toString();
        const auto stored = wait(docs().queryNodeContent(id));
        EXPECT_FALSE(stored && stored->docNodeContent && stored->docNodeContent->contains(QStringLiteral("unsaved")))
            << node.title->toStdString();
        EXPECT_TRUE(config(QStringLiteral("doc.cache.") + id).isEmpty()) << node.title->toStdString();
    }
    void settleWrites()
    {
        // A timeout here fails the test but returns from this helper alone, so the checks after
        // the call still run.
        ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
        settle(30);
    }
};

TEST_P(DocOpenDeletionTest, TheOpenRepositoryClosesItsDocumentsAndLeavesForTheEntry)
{
    // One document sits in each pane, so the deletion has to empty both of them.
    const auto w = openTwoGroups(OpenPosition::right);
    ASSERT_TRUE(w);

    // Only the repository's own row is merged. The checks further down show that its groups and
    // documents go with it.
    wait(docs().mergeRows(ZoltbakDataType::docRepository, {deletedElsewhere(*wait(docs().queryDocRepo(w->repo)))}));

    // entryPage() is null until the router's current page is the entry page, so this waits for the
    // navigation and then for the page's own loading.
    ASSERT_TRUE(waitUntil([&] { return entryPage() && !entryPage()->isLoading(); }));
    EXPECT_EQ(Routes::currentPath(), QStringLiteral("/doc"));
    QTest::qWait(100);
    test::savePicture(*window, QStringLiteral("doc-repo-deleted-by-sync-") + theme());
    settleWrites();
    EXPECT_FALSE(wait(docs().queryDocRepo(w->repo)));
    EXPECT_FALSE(wait(docs().queryDocGroup(w->first)));
    EXPECT_FALSE(wait(docs().queryDocGroup(w->second)));
    for (const auto &node : {w->inFirst, w->inSecond}) {
        EXPECT_FALSE(wait(docs().queryNode(node.uuid.toString()))) << node.title->toStdString();
        expectEditDropped(node);
    }
}

TEST_P(DocOpenDeletionTest, TheCurrentGroupClosesItsDocumentsAndLeavesTheTree)
{
    // Both documents share the main pane here, so one tab has to go while its neighbour stays.
    const auto w = openTwoGroups(OpenPosition::left);
    ASSERT_TRUE(w);
    auto *tree = docPage()->controller()->pageController()->treeController();
    // The trail names the first group because its document was opened last. This is the starting
    // point for the later check that the trail moves to 分组二.
    ASSERT_EQ(trail(), (QStringList{QStringLiteral("文档"), QStringLiteral("同步仓库"), QStringLiteral("分组一")}));

    wait(docs().mergeRows(ZoltbakDataType::docGroup, {deletedElsewhere(*wait(docs().queryDocGroup(w->first)))}));

    EXPECT_TRUE(waitForTabs(QStringLiteral("文档乙"), QString()));
    EXPECT_TRUE(waitUntil([&] {
        return treeRows() == QStringList{QStringLiteral("分组二"), QStringLiteral("文档乙")};
    })) << treeRows().join(u',').toStdString();
    EXPECT_FALSE(tree->findLoadedDocNode(w->inFirst.uuid.toString()));
    EXPECT_TRUE(waitUntil([&] {
        return trail() == QStringList{QStringLiteral("文档"), QStringLiteral("同步仓库"), QStringLiteral("分组二")};
    }));
    // The route names just the repository, so losing the current group must not change it.
    EXPECT_EQ(Routes::currentPath(), QStringLiteral("/doc/repo/") + w->repo);
    QTest::qWait(100);
    test::savePicture(*window, QStringLiteral("doc-group-deleted-by-sync-") + theme());

    // The document left open keeps its edit; the deleted group's document drops its own.
    layout()->closeTab(w->inSecond.uuid.toString());
    // The edit of 文档乙 is looked for in stored content, not in the cache, so the writes that follow
    // the closing of its tab have to finish first.
    settleWrites();
    EXPECT_FALSE(wait(docs().queryDocGroup(w->first)));
    expectEditDropped(w->inFirst);
    const auto kept = wait(docs().queryNodeContent(w->inSecond.uuid.toString()));
    ASSERT_TRUE(kept && kept->docNodeContent);
    EXPECT_TRUE(kept->docNodeContent->contains(QStringLiteral("unsaved")));
}

TEST_P(DocOpenDeletionTest, AnotherRepositoryLeavesTheRepositoryMenu)
{
    // This repository gets no groups or documents, as it only has to be listed in the menu.
    const QString other = addRepo(QStringLiteral("别处删掉的仓库"));
    const QString repo = addRepo(QStringLiteral("同步仓库"));
    const QString group = addGroup(repo, QStringLiteral("分组"), 0);
    const auto node = addNode(repo, group, QStringLiteral("文档甲"), 0);
    go(QStringLiteral("/doc/repo/") + repo,
       {{QStringLiteral("docGroupId"), group}, {QStringLiteral("docNodeId"), node.uuid.toString()}});
    ASSERT_TRUE(waitForTabs(QStringLiteral("文档甲"), QString()));
    auto *header = docPage()->findChild<DocSidebarHeader *>();
    ASSERT_TRUE(header);
    // Both repositories must be listed before the merge, or the later count of one could be met by
    // a list that was still filling.
    ASSERT_TRUE(waitUntil([&] { return header->repositories().size() == 2 && !header->loading(); }));

    wait(docs().mergeRows(ZoltbakDataType::docRepository, {deletedElsewhere(*wait(docs().queryDocRepo(other)))}));

    EXPECT_TRUE(waitUntil([&] { return header->repositories().size() == 1 && !header->loading(); }));
    // value(0) gives a default entry for an empty list, so a failed wait above ends in a mismatch
    // here and not in an out-of-range access.
    EXPECT_EQ(header->repositories().value(0).uuid.toString(), repo);
    header->toggleMenu();
    // The remaining repository's entry is awaited first. Without that, the missing entry checked
    // next could just mean that the menu had not been filled yet.
    ASSERT_TRUE(waitUntil([&] { return menuEntry(QStringLiteral("同步仓库")) != nullptr; }));
    EXPECT_FALSE(menuEntry(QStringLiteral("别处删掉的仓库")));
    EXPECT_EQ(tabIds(layout()->primaryTabs()), QStringLiteral("文档甲"));
    EXPECT_EQ(Routes::currentPath(), QStringLiteral("/doc/repo/") + repo);
    QTest::qWait(100);
    test::savePicture(*window, QStringLiteral("doc-other-repo-deleted-by-sync-") + theme());
    header->toggleMenu();
}

TEST_P(DocOpenDeletionTest, ADocumentDeletedFromTheTreeSavesNothingBack)
{
    const auto w = openTwoGroups(OpenPosition::left);
    ASSERT_TRUE(w);
    auto *tree = docPage()->controller()->pageController()->treeController();
    // The row is used only to obtain the node to delete. Later checks look the document up by id
    // again, since the row need not outlive the deletion.
    auto *row = tree->findLoadedDocNode(w->inFirst.uuid.toString());
    ASSERT_TRUE(row);

    // What the row menu's "删除" runs.
    content::startDetached(tree->deleteDocNodeList({row->docNode}), QStringLiteral("test"));

    EXPECT_TRUE(waitForTabs(QStringLiteral("文档乙"), QString()));
    EXPECT_TRUE(waitUntil([&] { return !tree->findLoadedDocNode(w->inFirst.uuid.toString()); }));
    QTest::qWait(100);
    test::savePicture(*window, QStringLiteral("doc-deleted-from-tree-") + theme());
    settleWrites();
    EXPECT_FALSE(wait(docs().queryNode(w->inFirst.uuid.toString())));
    expectEditDropped(w->inFirst);
    // What was typed stays with the deleted document, among its saved versions.
    const auto versions = wait(
        local_store::LocalDuvuZirContentService::getInstance(databasePath()).queryVersions(w->inFirst.uuid.toString()));
    // A version without content counts as empty text, so one version that holds the typed word is
    // enough.
    EXPECT_TRUE(std::any_of(versions.begin(), versions.end(), [](const auto &version) {
        return version.docNodeContent.value_or(QString()).contains(QStringLiteral("unsaved"));
    }));
}

// Bool() runs each test twice, with false as "light" and true as "dark", the same words theme()
// puts into the picture names.
INSTANTIATE_TEST_SUITE_P(Themes, DocOpenDeletionTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio
