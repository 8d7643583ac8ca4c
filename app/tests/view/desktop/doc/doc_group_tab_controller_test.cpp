/*
 * Checks how the controller behind the doc page's group tabs loads a repository's groups and
 * settles on one of them. A refresh reads the store, picks the group, remembers it under a config
 * key per repository and leaves the loaded state in a cache. A later controller can fill itself
 * from that cache without reading, and syncing moves the selection without remembering it. Each
 * test builds its controllers anew, so whatever passes from one to the next has gone through
 * config or cache.
 */
#include "app/tests/view/desktop/doc/doc_workspace_fixture.h"
#include "app/view/desktop/doc/doc_group_tab_controller.h"
#include "app/view/desktop/doc/doc_last_opened_group.h"

using base::test::wait;

namespace tavrio {
namespace {

// A controller from make has loaded nothing yet; a test has to refresh it or restore it from the
// cache before it looks at groups.
class DocGroupTabTest : public test::DocWorkspaceTest
{
protected:
    std::unique_ptr<DocGroupTabController> make(std::optional<QString> repo, std::optional<QString> group = std::nullopt)
    {
        return std::make_unique<DocGroupTabController>(spaceId, repo, group);
    }
    static QString titles(const QList<cloud_client::DuvuZirGroup> &groups)
    {
        QStringList words;
        // A group without a title shows as a dash, so it still counts in the compared string.
        for (const auto &g : groups)
            words << g.title.value_or(QStringLiteral("-"));
        return words.join(u' ');
    }
};

TEST_F(DocGroupTabTest, DisplayOrderIsOrderIndexThenRowId)
{
    const auto group = [](const char *title, std::optional<qint64> order, std::optional<qint64> id) {
        cloud_client::DuvuZirGroup g;
        g.title = QString::fromLatin1(title);
        g.orderIndex = order;
        g.id = id;
        return g;
    };
    // The row ids run against the order indexes of "two" and "zero", so sorting by row id alone
    // would fail. "row5" has no order index and comes after 2, in line with its row id 5. "none"
    // has neither and still gets a fixed place, behind 0 and before 2.
    QList<cloud_client::DuvuZirGroup> groups{group("two", 2, 1), group("zero", 0, 2), group("row5", std::nullopt, 5),
                                            group("none", std::nullopt, std::nullopt)};
    DocGroupTabController::sortForDisplay(groups);
    EXPECT_EQ(titles(groups), QStringLiteral("zero none two row5"));
}

TEST_F(DocGroupTabTest, SelectionIsAskedThenLastOpenedThenFirstAndOnlyRefreshRemembers)
{
    const QString repo = addRepo(QStringLiteral("仓库"));
    const QString a = addGroup(repo, QStringLiteral("A"), 0);
    const QString b = addGroup(repo, QStringLiteral("B"), 1);
    const QString c = addGroup(repo, QStringLiteral("C"), 2);

    struct Case
    {
        std::optional<QString> asked;
        QString expected;
    };
    // Each refresh remembers its choice, so the next one without a group lands on it.
    const Case cases[] = {{std::nullopt, a}, {b, b}, {std::nullopt, b}, {QStringLiteral("gone"), b}, {c, c}};
    // Traced: nothing asked or remembered gives the first group, A. Asking for B remembers B, so
    // the next case without a group gets B. The unknown "gone" falls back to B as well, not to the
    // first group, and C then replaces B.
    for (const auto &k : cases) {
        auto tabs = make(repo, k.asked);
        wait(tabs->refresh());
        EXPECT_EQ(tabs->docGroupId().value_or(QString()), k.expected) << k.asked.value_or(QStringLiteral("none")).toStdString();
        EXPECT_EQ(tabs->selectedGroup()->uuid.toString(), k.expected);
        EXPECT_EQ(DocLastOpenedGroup::read(repo).value_or(QString()), k.expected);
    }
    // A group reached only by syncing is not remembered.
    auto tabs = make(repo);
    wait(tabs->refresh());
    tabs->syncSelectedGroup(a);
    EXPECT_EQ(tabs->selectedGroup()->uuid.toString(), a);
    EXPECT_EQ(config(DocLastOpenedGroup::kKeyPrefix + repo), c);
    tabs->syncSelectedGroup(QStringLiteral("elsewhere"));
    // Syncing takes over an id that is not in the list: the id is kept, no group counts as
    // selected, and the loaded groups stay.
    EXPECT_EQ(tabs->docGroupId(), QStringLiteral("elsewhere"));
    EXPECT_FALSE(tabs->selectedGroup());
    EXPECT_EQ(titles(tabs->groups()), QStringLiteral("A B C"));
}

TEST_F(DocGroupTabTest, RepositoryWithoutGroupsIsRecordedAsRecentUnderItsUuidWhenTitleIsBlank)
{
    const QString repo = addRepo(QStringLiteral("   "));
    auto tabs = make(repo, QStringLiteral("asked"));
    wait(tabs->refresh());
    EXPECT_TRUE(tabs->loaded());
    EXPECT_TRUE(tabs->groups().isEmpty());
    // Unlike after a sync, an asked id that the refresh cannot find is dropped. With no group to
    // fall back to, the id stays unset and nothing is remembered.
    EXPECT_FALSE(tabs->docGroupId());
    EXPECT_FALSE(tabs->isWorkspaceUnavailable());
    EXPECT_TRUE(config(DocLastOpenedGroup::kKeyPrefix + repo).isEmpty());
    const auto recent = RecentItemsService::instance().getRecentDocs(1);
    ASSERT_EQ(recent.size(), 1);
    EXPECT_EQ(recent[0].id, repo);
    EXPECT_EQ(recent[0].title, repo);
}

TEST_F(DocGroupTabTest, MissingRepositoryMakesTheWorkspaceUnavailable)
{
    auto tabs = make(QStringLiteral("no-such-repo"));
    // Whether the repository exists is known only after the read, so a page that is still loading
    // does not count as unavailable.
    EXPECT_FALSE(tabs->isWorkspaceUnavailable());
    wait(tabs->refresh());
    EXPECT_TRUE(tabs->isWorkspaceUnavailable());
    // The legacy group route with an unknown group asks for no repository: it stays.
    auto legacy = make(std::nullopt, QStringLiteral("no-such-group"));
    wait(legacy->refresh());
    EXPECT_FALSE(legacy->isWorkspaceUnavailable());
    EXPECT_FALSE(legacy->repository());
}

TEST_F(DocGroupTabTest, LegacyGroupLoadsItsRepository)
{
    const QString repo = addRepo(QStringLiteral("仓库"));
    const QString g = addGroup(repo, QStringLiteral("G"));
    // Given just a group, the refresh finds the repository through it and fills in the repository
    // id that was not asked for.
    auto tabs = make(std::nullopt, g);
    wait(tabs->refresh());
    ASSERT_TRUE(tabs->repository());
    EXPECT_EQ(tabs->repository()->uuid.toString(), repo);
    EXPECT_EQ(tabs->docRepoId(), repo);
    EXPECT_EQ(tabs->selectedGroup()->uuid.toString(), g);
}

TEST_F(DocGroupTabTest, CacheFitsOnlyTheSameRepositoryAndAKnownGroupAndGoesOnSpaceSwitch)
{
    const QString repo = addRepo(QStringLiteral("仓库"));
    const QString a = addGroup(repo, QStringLiteral("A"), 0);
    const QString b = addGroup(repo, QStringLiteral("B"), 1);
    // Fills the cache with A selected. The controller is a temporary that lives until the wait is
    // over; the cache stays behind.
    wait(make(repo, a)->refresh());

    struct Case
    {
        std::optional<QString> repo, group;
        QString groups, selected;
    };
    const Case cases[] = {{repo, b, QStringLiteral("A B"), b},
                          {std::nullopt, std::nullopt, QStringLiteral("A B"), QString()},
                          {QStringLiteral("other"), std::nullopt, QString(), QString()},
                          {repo, QStringLiteral("unknown"), QString(), QString()}};
    // The first case selects B although the cache was filled with A: the asked group decides.
    // Without a group the list comes back with nothing selected. Another repository, or an unknown
    // group in the right one, gets nothing at all, not even the list.
    for (const auto &k : cases) {
        auto tabs = make(k.repo, k.group);
        tabs->restoreStateFromCache();
        EXPECT_EQ(titles(tabs->groups()), k.groups);
        EXPECT_EQ(tabs->selectedGroup() ? tabs->selectedGroup()->uuid.toString() : QString(), k.selected);
    }
    auto fits = make(std::nullopt);
    fits->restoreStateFromCache();
    EXPECT_EQ(fits->docRepoId(), repo);

    // After this even the repository that fitted before finds nothing, so groups of one space
    // cannot show up in the next.
    clearDocWorkspaceCaches();
    auto after = make(repo);
    after->restoreStateFromCache();
    EXPECT_TRUE(after->groups().isEmpty());
    EXPECT_FALSE(after->repository());
}

} // namespace
} // namespace tavrio
