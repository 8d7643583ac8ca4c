#include "app/tests/service/content/note/note_area_test.h"

#include "app/service/content/content_support.h"
#include "app/service/link/zolt_link_service_impl.h"
#include "base/testing/wait.h"

using namespace tavrio;
using base::test::wait;
using cloud_client::ZoltLink;
using cloud_client::ZoltLinkSet;

namespace {

class LinkServiceTest : public test::NoteAreaTest
{
protected:
    ZoltLinkServiceImpl &links() { return ZoltLinkServiceImpl::getInstance(spaceId); }

    ZoltLinkSet createSet(const QString &title)
    {
        ZoltLinkSet set;
        set.title = title;
        set.linkCount = 2;
        return *wait(links().createLinkSet(set));
    }

    ZoltLink createLink(const QString &setUuid, const QString &title)
    {
        ZoltLink link;
        link.linkSetId = setUuid;
        link.title = title;
        link.type = QStringLiteral("note");
        return *wait(links().createLink(link));
    }
};

TEST_F(LinkServiceTest, DeletingASetMarksItsLinksButPushesOnlyTheSet)
{
    const auto set = createSet(QStringLiteral("澜序链"));
    const auto a = createLink(set.uuid.toString(), QStringLiteral("a"));
    const auto b = createLink(set.uuid.toString(), QStringLiteral("b"));
    settleUntil([&] { return pushes.size() >= 3; });
    ASSERT_EQ(pushedRows(ZoltbakDataType::linkSet).size(), 1u);
    EXPECT_EQ(pushedRows(ZoltbakDataType::linkSet)[0], set.toJson());
    ASSERT_EQ(pushedRows(ZoltbakDataType::link).size(), 2u);
    pushes.clear();
    clock.advanceMs(1000);
    content::setSignedInUserIdForTesting(std::optional<QString>(QStringLiteral("7")));

    wait(links().deleteLinkSet(set.uuid.toString()));
    settleUntil([&] { return !pushes.isEmpty(); });

    const auto setRow = *storedRow(QStringLiteral("zolt_link_set"), set.uuid.toString());
    EXPECT_EQ(setRow["deleted"], 1);
    for (const auto &link : {a, b}) {
        const auto row = *storedRow(QStringLiteral("zolt_link"), link.uuid.toString());
        EXPECT_EQ(row["deleted"], 1);
        EXPECT_EQ(row["deleteTime"], setRow["deleteTime"]);
    }
    ASSERT_EQ(pushes.size(), 1);
    const auto pushed = pushedRows(ZoltbakDataType::linkSet);
    ASSERT_EQ(pushed.size(), 1u);
    const auto deleted = ZoltLinkSet::fromJson(pushed[0]);
    EXPECT_EQ(deleted.uuid, set.uuid);
    EXPECT_TRUE(deleted.deleted);
    EXPECT_EQ(deleted.deleteTime->ms(), clock.nowMs());
    EXPECT_EQ(deleted.deleteBy, QStringLiteral("7"));
    EXPECT_EQ(deleted.updateBy, QStringLiteral("7"));
    EXPECT_FALSE(wait(links().queryLinkSet(set.uuid.toString())));
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(LinkServiceTest, DeletingWhatIsNotLivePushesNothing)
{
    const auto set = createSet(QStringLiteral("s"));
    const auto link = createLink(set.uuid.toString(), QStringLiteral("l"));
    wait(links().deleteLink(link.uuid.toString()));
    settleUntil([&] { return pushesOf(ZoltbakDataType::link).size() >= 2; });
    const auto rows = pushedRows(ZoltbakDataType::link);
    ASSERT_EQ(rows.size(), 2u);
    // Detached pushes may reach the bridge in either order.
    const auto deleted = ZoltLink::fromJson(rows[0]["deleted"] == true ? rows[0] : rows[1]);
    EXPECT_TRUE(deleted.deleted);
    EXPECT_FALSE(deleted.deleteBy);
    EXPECT_FALSE(wait(links().queryLink(link.uuid.toString())));
    pushes.clear();

    wait(links().deleteLink(link.uuid.toString()));
    wait(links().deleteLink(QStringLiteral("never")));
    wait(links().deleteLinkSet(QStringLiteral("never")));
    settle(100);
    EXPECT_TRUE(pushes.isEmpty());
}

TEST_F(LinkServiceTest, UpdatePushesTheCallersSetWithItsNewTimeEvenWithoutARow)
{
    ZoltLinkSet ghost;
    ghost.title = QStringLiteral("ghost");
    ghost.updateTime = base::DateTime::fromMs(1);
    clock.advanceMs(500);
    wait(links().updateLinkSet(ghost));
    settleUntil([&] { return !pushes.isEmpty(); });
    const auto rows = pushedRows(ZoltbakDataType::linkSet);
    ASSERT_EQ(rows.size(), 1u);
    const auto pushed = ZoltLinkSet::fromJson(rows[0]);
    EXPECT_EQ(pushed.uuid, ghost.uuid);
    EXPECT_EQ(pushed.updateTime->ms(), clock.nowMs());
    EXPECT_FALSE(storedRow(QStringLiteral("zolt_link_set"), ghost.uuid.toString()));
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(LinkServiceTest, AnEditPushesTheUpdateTimeItStores)
{
    auto set = createSet(QStringLiteral("v1"));
    settleUntil([&] { return !pushes.isEmpty(); });
    pushes.clear();
    // Each read of the clock moves on, so a second stamp would differ from the first.
    base::Clock::setCurrentForTesting(&tickingClock);

    set.title = QStringLiteral("v2");
    wait(links().updateLinkSet(set));
    settleUntil([&] { return !pushes.isEmpty(); });
    const auto rows = pushedRows(ZoltbakDataType::linkSet);
    ASSERT_EQ(rows.size(), 1u);
    const auto stored = storedRow(QStringLiteral("zolt_link_set"), set.uuid.toString());
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["updateTime"], ZoltLinkSet::fromJson(rows[0]).updateTime->ms());
    EXPECT_EQ(test::text(*stored, "title"), QStringLiteral("v2"));
}

TEST_F(LinkServiceTest, ListsPageOnCreationTimeAndFilterByKeyword)
{
    const auto older = createSet(QStringLiteral("older"));
    clock.advanceMs(1000);
    const auto newer = createSet(QStringLiteral("newer"));
    createLink(newer.uuid.toString(), QStringLiteral("第一"));
    createLink(newer.uuid.toString(), QStringLiteral("second"));

    const auto first = wait(links().queryLinkSetList(QString(), std::nullopt));
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first[0].uuid, newer.uuid);
    const auto before = wait(links().queryLinkSetList(QString(), newer.createTime->ms()));
    ASSERT_EQ(before.size(), 1);
    EXPECT_EQ(before[0].uuid, older.uuid);
    EXPECT_EQ(wait(links().queryLinkSetList(QStringLiteral("new"), std::nullopt)).size(), 1);
    EXPECT_EQ(wait(links().queryLinkList(newer.uuid.toString(), QString())).size(), 2);
    EXPECT_EQ(wait(links().queryLinkList(newer.uuid.toString(), QStringLiteral("第"))).size(), 1);
    EXPECT_EQ(&ZoltLinkService::forSpace(spaceId), &links());
}

TEST_F(LinkServiceTest, MergeStoresLinkKindsOnlyAndQuietly)
{
    ZoltLinkSet remoteSet;
    remoteSet.title = QStringLiteral("remote");
    remoteSet.updateTime = base::DateTime::fromMs(kNowMs - 100);
    ZoltLink remoteLink;
    remoteLink.linkSetId = remoteSet.uuid.toString();
    remoteLink.title = QStringLiteral("remote link");
    remoteLink.updateTime = base::DateTime::fromMs(kNowMs - 100);

    auto empty = links().mergeRows(ZoltbakDataType::link, {});
    EXPECT_TRUE(empty.isReady());
    wait(links().mergeRows(ZoltbakDataType::linkSet, {remoteSet.toJson()}));
    wait(links().mergeRows(ZoltbakDataType::link, {remoteLink.toJson()}));
    EXPECT_EQ(wait(links().queryLinkSet(remoteSet.uuid.toString()))->title, QStringLiteral("remote"));
    EXPECT_EQ(wait(links().queryLink(remoteLink.uuid.toString()))->title, QStringLiteral("remote link"));

    base::Json task{{"uuid", "3f1e1d1c-0000-4000-8000-000000000001"}, {"name", "t"}, {"updateTime", kNowMs}};
    wait(links().mergeRows(ZoltbakDataType::task, {task}));
    EXPECT_FALSE(storedRow(QStringLiteral("zolt_task"), QStringLiteral("3f1e1d1c-0000-4000-8000-000000000001")));
    EXPECT_FALSE(links().mergeLock().isLocked());
    settle();
    EXPECT_TRUE(pushes.isEmpty());
    EXPECT_TRUE(events.isEmpty());
}

} // namespace
