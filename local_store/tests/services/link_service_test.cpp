/*
 * Drives the link service at the test's path with sets and links, then checks what its queries
 * return, going to raw SQL where the stored row itself matters. Single create, update and delete
 * calls act as edits made on this device, while batch inserts act as rows received from another
 * one. Both routes have to leave the same state behind: pinned sets listed first, links deleted
 * along with their set, and counters that agree with the live links. Calls are asynchronous, so
 * each is waited for before the next relies on it.
 */
#include "local_store/tests/services/repository_test.h"

#include "local_store/src/services/local_zolt_link_service.h"

using base::test::wait;

namespace local_store::test {
namespace {

using Links = LocalZoltLinkService;

class LinkServiceTest : public RepositoryTest
{
protected:
    Links &links() { return Links::getInstance(path()); }
    // Builds a set in memory without storing it. The uuid doubles as the title, so a keyword
    // search on titles can be checked by uuid, and the counters are left at their defaults.
    Links::LinkSet set(const char *uuid, const char *tags, qint64 created, bool top = false)
    {
        Links::LinkSet s;
        s.uuid = cloud_client::UuidValue(QString::fromUtf8(uuid));
        s.title = QString::fromUtf8(uuid);
        s.tags = QString::fromUtf8(tags);
        s.top = top;
        s.createTime = base::DateTime::fromMs(created);
        return s;
    }
};

TEST_F(LinkServiceTest, SetListsFilterByTagTextsAndPinFirst)
{
    wait(links().createLinkSet(set("s1", "work,home", 100)));
    wait(links().createLinkSet(set("s2", "work", 300)));
    wait(links().createLinkSet(set("s3", "homework", 200, true)));
    // A set must contain all the given texts: s1 holds both and so does "homework", while s2 has
    // "work" but no "home" and drops out.
    auto both = wait(links().queryLinkSetList(QString(), {"work", "home"}));
    ASSERT_EQ(both.size(), 2); // s3 matches as a substring
    EXPECT_EQ(both[0].uuid.toString(), QStringLiteral("s3"));
    // Without a filter the pinned s3 still leads although s2 is newer (300 against 200); the
    // unpinned sets follow newest first.
    auto all = wait(links().queryLinkSetList(QString(), {}));
    EXPECT_EQ(all[0].uuid.toString(), QStringLiteral("s3"));
    EXPECT_EQ(all[1].uuid.toString(), QStringLiteral("s2"));
    // The time bound is strict: s3, made at exactly 200, is left out, and just one of the sets at
    // 100 and 300 lies on the side asked for.
    EXPECT_EQ(wait(links().queryLinkSetList(QString(), {}, 200)).size(), 1);
    // % and _ in a keyword or a tag text are their own characters.
    wait(links().createLinkSet(set("s_4", "50%", 50)));
    // As a wildcard "_" would match the title of all four sets; as a plain character it occurs in
    // "s_4" alone.
    const auto underscore = wait(links().queryLinkSetList(QStringLiteral("_"), {}));
    ASSERT_EQ(underscore.size(), 1);
    EXPECT_EQ(underscore[0].uuid.toString(), QStringLiteral("s_4"));
    // Empty although s_4 carries the tag "50%": the keyword is not looked up in the tags. The same
    // text passed as a tag filter finds that set.
    EXPECT_TRUE(wait(links().queryLinkSetList(QStringLiteral("%"), {})).isEmpty());
    EXPECT_EQ(wait(links().queryLinkSetList(QString(), {QStringLiteral("%")})).size(), 1);
    EXPECT_EQ(wait(links().queryLinkSetList(QString(), {QStringLiteral("w_rk")})).size(), 0);
}

TEST_F(LinkServiceTest, DeletingASetDeletesItsLinks)
{
    wait(links().createLinkSet(set("s1", "", 100)));
    for (int i = 0; i < 3; ++i) {
        Links::Link l;
        l.uuid = cloud_client::UuidValue(QString(QStringLiteral("l") + QString::number(i)));
        l.linkSetId = QStringLiteral("s1");
        // l2 gets index 0 and must come first although it was made last. l0 and l1 tie at 1, so
        // the later create time (101 against 100) puts l1 before l0.
        l.orderIndex = i == 2 ? 0 : 1;
        l.createTime = base::DateTime::fromMs(100 + i);
        wait(links().createLink(l));
    }
    auto list = wait(links().queryLinkList("s1", QString()));
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].uuid.toString(), QStringLiteral("l2"));
    EXPECT_EQ(list[1].uuid.toString(), QStringLiteral("l1"));
    wait(links().deleteLinkSet("s1"));
    EXPECT_TRUE(wait(links().queryLinkList("s1", QString())).isEmpty());
    EXPECT_FALSE(wait(links().queryLinkSet("s1")));
    // Deleted rows stay in their tables. The three links and their set must carry one common
    // delete time, hence a single distinct value over both tables.
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT deleteTime) FROM (SELECT deleteTime FROM zolt_link UNION ALL SELECT deleteTime FROM zolt_link_set)"), 1);
    wait(links().batchInsertLinks({}));
}

// A set deleted on another device comes without its links; a fresh device may
// get the set's delete before the links made earlier. Either way the links
// are deleted with the set's delete time, as deleteLinkSet deletes them, and
// nothing of it is owed to this device's change log.
TEST_F(LinkServiceTest, AReceivedDeletedSetTakesItsLinksInEitherOrder)
{
    auto link = [](const char *uuid, const char *set) {
        Links::Link l;
        l.uuid = cloud_client::UuidValue(QString::fromUtf8(uuid));
        l.linkSetId = QString::fromUtf8(set);
        l.type = QStringLiteral("note");
        l.createTime = base::DateTime::fromMs(100);
        l.updateTime = base::DateTime::fromMs(100);
        return l;
    };
    // The delete time 5000 differs from the links' 100 and from the 300 of the link deleted
    // earlier, so a row's delete time tells which delete set it.
    auto deletedSet = [&](const char *uuid) {
        auto s = set(uuid, "", 100);
        s.deleted = true;
        s.deleteTime = base::DateTime::fromMs(5000);
        s.updateTime = base::DateTime::fromMs(5000);
        return s;
    };
    for (const bool setFirst : {false, true}) {
        SCOPED_TRACE(setFirst ? "the deleted set first" : "the links first");
        // Both rounds use the same uuids, so rows of the first round would otherwise decide the
        // outcome of the second.
        exec(QStringLiteral("DELETE FROM zolt_link; DELETE FROM zolt_link_set; DELETE FROM zolt_pending_push;"));
        wait(links().batchInsertLinkSets({set("s1", "", 100), set("s2", "", 100)}));
        // This link was deleted on its own before its set was. It must keep its time of 300 and
        // not be stamped again with the set's 5000.
        auto early = link("l0", "s1");
        early.deleted = true;
        early.deleteTime = base::DateTime::fromMs(300);
        if (setFirst) {
            wait(links().batchInsertLinkSets({deletedSet("s1")}));
            wait(links().batchInsertLinks({link("l1", "s1"), link("l2", "s1"), early, link("l3", "s2")}));
        } else {
            wait(links().batchInsertLinks({link("l1", "s1"), link("l2", "s1"), early, link("l3", "s2")}));
            wait(links().batchInsertLinkSets({deletedSet("s1")}));
        }
        // The two are l1 and l2. l0 is in the same set but keeps 300, and l3 belongs to s2, which
        // stays live.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_link WHERE linkSetId = 's1' AND deleted = 1 AND deleteTime = 5000"), 2);
        EXPECT_EQ(scalar("SELECT deleteTime FROM zolt_link WHERE uuid = 'l0'"), 300);
        EXPECT_EQ(wait(links().queryLinkList("s2", QString())).size(), 1);
        EXPECT_EQ(scalar("SELECT linkCount FROM zolt_link_set WHERE uuid = 's1'"), 0);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_pending_push"), 0);
    }
}

// The counters follow the live links through every write, the stored ones
// that a received set brings included.
TEST_F(LinkServiceTest, CountersFollowAddedRemovedAndReceivedLinks)
{
    // Puts the four counters into one text so that a mismatch shows them together: "2 n1 d0 t1" is
    // two links, one note, no doc, one task.
    auto counts = [&](const char *set) {
        const auto s = wait(links().queryLinkSet(QString::fromUtf8(set)));
        return s ? QStringLiteral("%1 n%2 d%3 t%4").arg(s->linkCount).arg(s->noteCount).arg(s->docCount).arg(s->taskCount)
                 : QStringLiteral("none");
    };
    auto link = [](const char *uuid, const char *set, const char *type) {
        Links::Link l;
        l.uuid = cloud_client::UuidValue(QString::fromUtf8(uuid));
        l.linkSetId = QString::fromUtf8(set);
        l.type = QString::fromUtf8(type);
        return l;
    };
    auto s1 = set("s1", "", 100);
    s1.linkCount = 9; // what a caller passes is not what is stored
    wait(links().createLinkSet(s1));
    wait(links().createLinkSet(set("s2", "", 200)));
    EXPECT_EQ(counts("s1"), QStringLiteral("0 n0 d0 t0"));
    wait(links().createLink(link("l1", "s1", "note")));
    wait(links().createLink(link("l2", "s1", "doc")));
    wait(links().createLink(link("l3", "s1", "task")));
    EXPECT_EQ(counts("s1"), QStringLiteral("3 n1 d1 t1"));
    // Removing the doc link lowers two counters, the total from 3 to 2 and the docs from 1 to 0.
    wait(links().deleteLink("l2"));
    EXPECT_EQ(counts("s1"), QStringLiteral("2 n1 d0 t1"));
    // A stale copy saved by the edit dialog keeps the true counters.
    auto stale = *wait(links().queryLinkSet("s1"));
    stale.linkCount = 0;
    stale.title = QStringLiteral("改名");
    wait(links().updateLinkSet(stale));
    EXPECT_EQ(counts("s1"), QStringLiteral("2 n1 d0 t1"));
    // Received: a new link of s2, and l1 moved from s1 to s2; a received set's counters are recounted.
    wait(links().batchInsertLinks({link("l4", "s2", "note"), link("l1", "s2", "note")}));
    // Moving l1 changes two sets: s1 is left with the task l3, and s2 now has l4 and l1.
    // Recounting just the set named in the received link would leave s1 too high.
    EXPECT_EQ(counts("s1"), QStringLiteral("1 n0 d0 t1"));
    EXPECT_EQ(counts("s2"), QStringLiteral("2 n2 d0 t0"));
    auto received = set("s2", "", 200);
    received.linkCount = 7;
    received.noteCount = 7;
    wait(links().batchInsertLinkSets({received}));
    EXPECT_EQ(counts("s2"), QStringLiteral("2 n2 d0 t0"));
}

} // namespace
} // namespace local_store::test
