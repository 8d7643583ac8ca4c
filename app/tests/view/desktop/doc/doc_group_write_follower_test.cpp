#include "app/service/content/content_support.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/data_change_hub.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/timed_wait.h"
#include "app/view/desktop/doc/doc_group_write_follower.h"
#include "base/testing/wait.h"

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <functional>

namespace tavrio::test {
namespace {

using base::test::wait;

constexpr const char *kG1 = "00000000-0000-4000-8000-000000000001";
constexpr const char *kG2 = "00000000-0000-4000-8000-000000000002";

// A page listing the groups of "r1" (设计文档, 会议纪要) through a follower whose reload
// reads them from the store as the group tab does, and counts itself.
class DocGroupWriteFollowerTest : public ContentTest
{
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        DocServiceImpl::resetForTesting();
        wait(SpaceConfigService::instance().updateCurrentSpace(spaceId));
        cloud_client::DuvuZirRepository repo;
        repo.uuid = cloud_client::UuidValue(QStringLiteral("r1"));
        repo.title = QStringLiteral("产品设计仓库");
        wait(docs().createDocRepository(repo));
        store(kG1, QStringLiteral("设计文档"), 0);
        store(kG2, QStringLiteral("会议纪要"), 1);
        // The page shows the rows as stored, so a later write of one keeps its stamps.
        wait(read());
        reloads = 0;
        // The fixture's own writes are announced before the follower listens.
        waitUntil([] { return content::runningDetached() == 0; }, 5000);
        settle(20);
        follower = std::make_unique<DocGroupWriteFollower>(
            DocGroupWriteFollower::Page{[] { return std::optional<QString>(QStringLiteral("r1")); },
                                        [this] { return shown; }, [this] { return read(); }},
            nullptr);
        // After the follower's own connection: a notice seen here has reached it.
        QObject::connect(&DataChangeHub::instance(), &DataChangeHub::dataChanged, &owner,
                         [this](const DataKindChange &change) {
                             if (change.kind == ZoltbakDataType::docGroup)
                                 ++notices;
                         });
    }
    void TearDown() override
    {
        follower.reset();
        waitUntil([] { return content::runningDetached() == 0; }, 5000);
        settle();
        ContentTest::TearDown();
        DocServiceImpl::resetForTesting();
    }
    void store(const char *uuid, const QString &title, qint64 order)
    {
        cloud_client::DuvuZirGroup g;
        g.uuid = cloud_client::UuidValue(QString::fromLatin1(uuid));
        g.title = title;
        g.docRepoId = QStringLiteral("r1");
        g.orderIndex = order;
        wait(docs().createDocGroup(g));
    }
public:
    // The cases of the table act through these.
    DocServiceImpl &docs() { return DocServiceImpl::getInstance(spaceId); }
    QCoro::Task<void> read()
    {
        ++reloads;
        if (duringRead)
            std::exchange(duringRead, {})();
        while (holdRead)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        const auto response = co_await docs().queryDocGroupList(QStringLiteral("r1"), std::nullopt);
        QList<cloud_client::DuvuZirGroup> groups;
        for (const auto &row : (*response.data)["data"])
            groups << cloud_client::DuvuZirGroup::fromJson(row);
        shown = groups;
    }
    cloud_client::DuvuZirGroup group(const char *uuid) const
    {
        for (const auto &g : shown)
            if (g.uuid.toString() == QLatin1String(uuid))
                return g;
        return {};
    }
    cloud_client::DuvuZirGroup made(const QString &title, const QString &repo = QStringLiteral("r1")) const
    {
        cloud_client::DuvuZirGroup g;
        g.uuid = cloud_client::UuidValue::generate();
        g.title = title;
        g.docRepoId = repo;
        g.orderIndex = 2;
        return g;
    }
    // Every notice of the case's writes has reached the follower and its rounds have ended.
    bool settled(int writes)
    {
        return waitUntil(
            [&] { return notices >= writes && !follower->isFollowing() && content::runningDetached() == 0; }, 10000);
    }
    QStringList shownTitles() const
    {
        QStringList titles;
        for (const auto &g : shown)
            titles << g.title.value_or(QString());
        titles.sort();
        return titles;
    }

    QObject owner;
    std::unique_ptr<DocGroupWriteFollower> follower;
    QList<cloud_client::DuvuZirGroup> shown;
    std::function<void()> duringRead;
    // The reload under way waits while set.
    bool holdRead = false;
    int reloads = 0;
    int notices = 0;
};

struct FollowCase
{
    const char *name;
    std::function<void(DocGroupWriteFollowerTest &)> act;
    // Notices the writes give, reloads they cost, and the titles shown after.
    int writes;
    int wantReloads;
    QStringList wantShown;
};

class DocGroupWriteFollowCases : public DocGroupWriteFollowerTest, public ::testing::WithParamInterface<FollowCase>
{
public:
    void act() { GetParam().act(*this); }
};

TEST_P(DocGroupWriteFollowCases, EveryWriteIsReadOnceAndNoWriteTwice)
{
    const FollowCase &c = GetParam();
    act();
    ASSERT_TRUE(settled(c.writes)) << "notices " << notices << " following " << follower->isFollowing();
    EXPECT_EQ(reloads, c.wantReloads);
    EXPECT_EQ(shownTitles(), c.wantShown);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, DocGroupWriteFollowCases,
    ::testing::Values(
        // The page's own write: its reload after the write starts the round before the
        // write's notice comes, and the notice finds it read.
        FollowCase{"OwnWriteAskedFirst",
                   [](DocGroupWriteFollowerTest &t) {
                       wait(t.docs().createDocGroup(t.made(QStringLiteral("周报"))));
                       wait(t.follower->reloadAfterOwnWrite());
                       EXPECT_EQ(t.reloads, 1);
                   },
                   1, 1, {"会议纪要", "周报", "设计文档"}},
        // The notice started the round first: the page's reload waits for it.
        FollowCase{"OwnWriteNoticedFirst",
                   [](DocGroupWriteFollowerTest &t) {
                       wait(t.docs().createDocGroup(t.made(QStringLiteral("周报"))));
                       ASSERT_TRUE(waitUntil([&] { return t.notices == 1; }));
                       wait(t.follower->reloadAfterOwnWrite());
                       EXPECT_EQ(t.shown.size(), 3);
                   },
                   1, 1, {"会议纪要", "周报", "设计文档"}},
        // The assistant renames a group and deletes the other, one after the other.
        FollowCase{"RenameAndDeleteByAnotherWriter",
                   [](DocGroupWriteFollowerTest &t) {
                       auto g1 = t.group(kG1);
                       g1.title = QStringLiteral("设计稿");
                       wait(t.docs().updateDocGroup(g1));
                       ASSERT_TRUE(t.settled(1));
                       wait(t.docs().deleteDocGroup(t.group(kG2)));
                   },
                   2, 2, {"设计稿"}},
        // Written while a round reads: the round may have read the rows before it, so one
        // more round follows.
        FollowCase{"WrittenWhileARoundReads",
                   [](DocGroupWriteFollowerTest &t) {
                       t.duringRead = [&t] {
                           content::startDetached(t.docs().createDocGroup(t.made(QStringLiteral("月报"))),
                                                  QStringLiteral("写分组"));
                       };
                       wait(t.docs().createDocGroup(t.made(QStringLiteral("周报"))));
                   },
                   2, 2, {"会议纪要", "周报", "月报", "设计文档"}},
        // Rows the list shows as written, and another repository's group, cost nothing.
        FollowCase{"NothingNewCostsNothing",
                   [](DocGroupWriteFollowerTest &t) {
                       wait(t.docs().updateDocGroupList({t.group(kG1), t.group(kG2)}));
                       wait(t.docs().createDocGroup(t.made(QStringLiteral("别处"), QStringLiteral("r2"))));
                   },
                   2, 0, {"会议纪要", "设计文档"}}),
    [](const auto &info) { return info.param.name; });

// The page's reload after its own write comes back at once when nothing is unread, and
// a follower that goes while a round runs lets its waiter go.
TEST_F(DocGroupWriteFollowerTest, AWaiterOfAFollowerThatGoesIsLetGo)
{
    wait(follower->reloadAfterOwnWrite());
    EXPECT_EQ(reloads, 0);
    bool resumed = false;
    holdRead = true;
    duringRead = [&] {
        [](DocGroupWriteFollower *f, bool *done) -> QCoro::Task<void> {
            co_await f->reloadAfterOwnWrite();
            *done = true;
        }(follower.get(), &resumed);
    };
    wait(docs().createDocGroup(made(QStringLiteral("周报"))));
    ASSERT_TRUE(waitUntil([&] { return reloads == 1; }));
    EXPECT_FALSE(resumed);
    follower.reset();
    EXPECT_TRUE(waitUntil([&] { return resumed; }));
    holdRead = false;
}

} // namespace
} // namespace tavrio::test
