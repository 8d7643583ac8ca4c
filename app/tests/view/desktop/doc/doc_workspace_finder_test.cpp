/*
 * Checks which document workspace DocWorkspaceFinder picks and what it creates when asked to. Rows
 * go in through the real service, then find() builds a new finder for each call and blocks until
 * the result is there, so a finder object carries nothing from one search to the next. What does
 * carry over is the stored rows, the recent list and the remembered group. Each test changes these
 * step by step, so later expectations depend on the earlier steps.
 */
#include "app/tests/view/desktop/doc/doc_workspace_fixture.h"
#include "app/view/desktop/doc/doc_last_opened_group.h"
#include "app/view/desktop/doc/doc_workspace_finder.h"

using base::test::wait;

namespace tavrio {
namespace {

class DocWorkspaceFinderTest : public test::DocWorkspaceTest
{
protected:
    std::optional<DocWorkspaceTarget> find() { return wait(DocWorkspaceFinder(spaceId).findWorkspace()); }
};

TEST_F(DocWorkspaceFinderTest, RecentFirstThenMostRecentlyUpdatedOfAll)
{
    const qint64 t0 = 1'700'000'000'000;
    // Created first but updated last: the newest-created list would put it last.
    const QString old = addRepo(QStringLiteral("旧"), t0 + 9000, t0);
    const QString mid = addRepo(QStringLiteral("中"), t0 + 2000, t0 + 1000);
    const QString young = addRepo(QStringLiteral("新"), t0 + 3000, t0 + 2000);
    // No recent entry has been added yet, so update times decide: t0 + 9000 beats t0 + 2000 and t0
    // + 3000.
    EXPECT_EQ(find()->repoId, old);

    // The newest recent entry names a deleted repository: it leaves the list, the next one opens.
    const QString deleted = addRepo(QStringLiteral("删"));
    cloud_client::DuvuZirRepository gone;
    gone.uuid = cloud_client::UuidValue(deleted);
    wait(docs().deleteDocRepository(gone));
    // The entry added last is the newest, so the finder meets deleted, never-existed, mid and
    // young in that order. It settles on mid although young and old both have later update times,
    // which shows that recent entries rank above update times.
    RecentItemsService::instance().addDoc(young, QStringLiteral("新"));
    RecentItemsService::instance().addDoc(mid, QStringLiteral("中"));
    RecentItemsService::instance().addDoc(QStringLiteral("never-existed"), QStringLiteral("?"));
    RecentItemsService::instance().addDoc(deleted, QStringLiteral("删"));
    EXPECT_EQ(find()->repoId, mid);
    // The search itself removes both dead entries from the stored list; it does not just skip
    // them.
    EXPECT_EQ(recentDocIds(), (QStringList{mid, young}));
}

TEST_F(DocWorkspaceFinderTest, OpensTheLastGroupAndItsFirstNodeAtAnyDepth)
{
    const QString repo = addRepo(QStringLiteral("仓库"));
    const QString first = addGroup(repo, QStringLiteral("一"), 0);
    const QString last = addGroup(repo, QStringLiteral("二"), 1);
    // The child has order 0 and its parent order 3, so a search limited to roots would return the
    // parent.
    const auto parent = addNode(repo, last, QStringLiteral("父"), 3);
    const auto nested = addNode(repo, last, QStringLiteral("子"), 0, parent.uuid.toString());
    addNode(repo, first, QStringLiteral("别处"), 0);

    auto target = find();
    // With no group remembered for the repository, the group with the lowest orderIndex is taken.
    EXPECT_EQ(target->groupId, first);
    DocLastOpenedGroup::remember(repo, last);
    target = find();
    EXPECT_EQ(target->path(), QStringLiteral("/doc/repo/") + repo);
    EXPECT_EQ(target->groupId, last);
    EXPECT_EQ(target->nodeId, nested.uuid.toString());
    EXPECT_EQ(target->extra(), (QVariantMap{{QStringLiteral("docGroupId"), last},
                                            {QStringLiteral("docNodeId"), nested.uuid.toString()}}));

    // A stored group that is gone falls back to the first.
    DocLastOpenedGroup::remember(repo, QStringLiteral("gone"));
    EXPECT_EQ(find()->groupId, first);
}

TEST_F(DocWorkspaceFinderTest, RepositoryWithoutGroupsOpensWithoutExtraAndNoneGivesNothing)
{
    EXPECT_FALSE(find());
    const QString repo = addRepo(QStringLiteral("空"));
    const auto target = find();
    // Stops the test here if there is no target, since the lines below dereference it.
    ASSERT_TRUE(target);
    EXPECT_EQ(target->repoId, repo);
    EXPECT_FALSE(target->groupId);
    EXPECT_TRUE(target->extra().isEmpty());
}

TEST_F(DocWorkspaceFinderTest, CreatedWorkspaceHasTheDefaultNames)
{
    const auto target = wait(DocWorkspaceFinder(spaceId).createWorkspace());
    ASSERT_TRUE(target && target->groupId && target->nodeId);
    const auto repo = wait(docs().queryDocRepo(target->repoId));
    EXPECT_EQ(repo->title, QStringLiteral("新文档仓库"));
    const auto group = wait(docs().queryDocGroup(*target->groupId));
    EXPECT_EQ(group->title, QStringLiteral("默认分组"));
    // The ids must link up as well: the group points to the repository, and the node to both.
    EXPECT_EQ(group->docRepoId, target->repoId);
    EXPECT_EQ(group->orderIndex, 0);
    const auto node = wait(docs().queryNode(*target->nodeId));
    EXPECT_EQ(node->title, QStringLiteral("新文档"));
    EXPECT_EQ(node->docNodeType, QStringLiteral("richtext"));
    EXPECT_EQ(node->docGroupId, *target->groupId);
    EXPECT_EQ(node->docRepoId, target->repoId);
    EXPECT_EQ(node->orderIndex, 0);
}

} // namespace
} // namespace tavrio
