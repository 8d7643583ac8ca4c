/*
 * Tests the document service of a space directly: what its writes leave in the database, which
 * rows they push to other devices and which change events they announce. A typical test writes
 * through docs(), calls settle so that pushes and events arrive, and compares the recorded lists
 * with the stored rows; where preparation has filled the lists, they are cleared first. Other
 * tests feed rows in through mergeRows, which must store them without pushing them again, or cover
 * the restoring of a deleted node, the merge lock and the choice of instance.
 */
#include "app/tests/service/content/doc/doc_test_support.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/service/sync/zoltbak_row_merge_helper.h"
#include "base/testing/wait.h"

#include <QUuid>

using namespace tavrio;
using base::test::wait;
using cloud_client::UuidValue;

namespace {

// Gives the plain 36-character form. The merge and restore tests use it, while short ids such as
// r1 do for tests that only write locally.
QString freshUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

class DocServiceTest : public test::DocAreaTest
{
protected:
    DocServiceImpl &docs() { return DocServiceImpl::getInstance(spaceId); }

    static DocService::Repo repo(const QString &uuid, std::optional<QString> tags = std::nullopt)
    {
        DocService::Repo r;
        r.uuid = UuidValue(uuid);
        r.title = QStringLiteral("仓库");
        r.tags = std::move(tags);
        return r;
    }
    static DocService::Group group(const QString &uuid, const QString &repoUuid = QStringLiteral("r1"))
    {
        DocService::Group g;
        g.uuid = UuidValue(uuid);
        g.docRepoId = repoUuid;
        return g;
    }
    // The defaults of these helpers fit together: a node lies in group g1 and a group in
    // repository r1. A node can be created without either of them existing, and several tests do
    // so.
    static DocService::Node node(const QString &uuid, const QString &groupUuid = QStringLiteral("g1"))
    {
        DocService::Node n;
        n.uuid = UuidValue(uuid);
        n.docRepoId = QStringLiteral("r1");
        n.docGroupId = groupUuid;
        return n;
    }
    // Turns the time text of a pushed row into milliseconds, so that it can be compared with the
    // integer columns. Unreadable text gives -1, and a missing key throws.
    static qint64 msOf(const base::Json &row, const char *key)
    {
        const auto parsed = base::DateTime::parse(base::fromStd(row.at(key).get<std::string>()));
        return parsed ? parsed->ms() : -1;
    }
};

TEST_F(DocServiceTest, CreatingARepositoryStoresPushesAnnouncesAndTagsIt)
{
    const auto response = wait(docs().createDocRepository(repo("r1", QStringLiteral(R"(["a","b"])"))));
    EXPECT_EQ(response.code, 200);
    // The write is awaited but its push and its event are not, so both lists are read only after
    // this.
    settle();

    ASSERT_TRUE(wait(docs().queryDocRepo("r1")));
    const auto pushed = pushesOf(ZoltbakDataType::docRepository);
    ASSERT_EQ(pushed.size(), 1);
    ASSERT_EQ(pushed[0].rows.size(), 1u);
    EXPECT_EQ(pushed[0].rows[0]["uuid"], "r1");
    // No user was signed in for this test, and the row goes out with user id 0.
    EXPECT_EQ(pushed[0].rows[0]["userId"], 0);
    // The clock stands still in this test, so the creation time can be compared exactly.
    EXPECT_EQ(msOf(pushed[0].rows[0], "createTime"), fixedClock.nowMs());
    const auto announced = eventsOf(ZoltbakDataType::docRepository);
    ASSERT_EQ(announced.size(), 1);
    // Creation too is announced as an update, so a listener cannot tell a new row from a changed
    // one by this field.
    EXPECT_EQ(announced[0].changeType, DataChangeType::update);
    EXPECT_EQ(announced[0].dataUuids, QStringList{"r1"});

    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_tag WHERE deleted = 0 AND name IN ('a', 'b')"), 2);
    const auto byTag = wait(docs().queryDocRepositoryList(std::nullopt, 10, QStringList{"b"}));
    EXPECT_EQ(byTag.data->at("data").size(), 1u);

    // The count is taken before the second repository: an empty tag text must add no tag row, not
    // even one with an empty name.
    const qint64 tagRows = scalar("SELECT COUNT(*) FROM zolt_tag");
    wait(docs().createDocRepository(repo("r2", QString())));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_tag"), tagRows);
}

TEST_F(DocServiceTest, DeletingARepositorySoftDeletesItsTreeButPushesOneRow)
{
    // With a user signed in, the pushed row has to name that user in both deleteBy and updateBy.
    content::setSignedInUserIdForTesting(std::optional<QString>(QStringLiteral("42")));
    wait(docs().createDocRepository(repo("r1")));
    for (const char *g : {"g1", "g2"})
        wait(docs().createDocGroup(group(QString::fromLatin1(g))));
    // Nodes n0 to n2 go to g1, n3 and n4 to g2. With one repository and two groups that makes the
    // 8 deleted rows expected below.
    for (int i = 0; i < 5; ++i)
        wait(docs().createDocNode(node(QString(QStringLiteral("n") + QString::number(i)), i < 3 ? "g1" : "g2")));
    settle();
    // The preparation has pushed and announced rows of its own, which would spoil the counts.
    pushes.clear();
    events.clear();

    wait(docs().deleteDocRepository(repo("r1")));
    settle();
    const qint64 deleted = scalar("SELECT COUNT(*) FROM zolt_doc_repository WHERE deleted = 1")
                           + scalar("SELECT COUNT(*) FROM zolt_doc_group WHERE deleted = 1")
                           + scalar("SELECT COUNT(*) FROM zolt_doc_node WHERE deleted = 1");
    EXPECT_EQ(deleted, 8);
    // One distinct value over the three tables means the whole tree got the same delete time.
    // COUNT(DISTINCT) passes over NULL, so it is the count of 8 above that rules out rows left
    // undeleted.
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT deleteTime) FROM (SELECT deleteTime FROM zolt_doc_repository UNION ALL "
                     "SELECT deleteTime FROM zolt_doc_group UNION ALL SELECT deleteTime FROM zolt_doc_node)"),
              1);

    // Only the repository's row is sent: a device that merges it deletes the tree itself, as the
    // merge test further down shows.
    ASSERT_EQ(pushes.size(), 1);
    ASSERT_EQ(pushes[0].rows.size(), 1u);
    const auto &row = pushes[0].rows[0];
    EXPECT_EQ(pushes[0].dataType, "docRepository");
    EXPECT_EQ(row["deleted"], true);
    EXPECT_EQ(row["deleteBy"], "42");
    EXPECT_EQ(row["updateBy"], "42");
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].changeType, DataChangeType::update);
    EXPECT_EQ(events[0].dataType, ZoltbakDataType::docRepository);
}

TEST_F(DocServiceTest, NodeWritesAreAnnouncedAsUpdatesOnly)
{
    wait(docs().createDocNode(node("n1")));
    // The change is made on a freshly built node, not on the stored one; the uuid ties it to the
    // row.
    auto changed = node("n1");
    changed.title = QStringLiteral("新标题");
    wait(docs().updateDocNode(changed));
    settle();
    const auto announced = eventsOf(ZoltbakDataType::docNode);
    ASSERT_EQ(announced.size(), 2);
    for (const auto &event : announced) {
        EXPECT_EQ(event.changeType, DataChangeType::update);
        EXPECT_EQ(event.dataUuids, QStringList{"n1"});
    }
    EXPECT_EQ(pushesOf(ZoltbakDataType::docNode).size(), 2);
    EXPECT_EQ(wait(docs().queryNode("n1"))->title, QStringLiteral("新标题"));
}

TEST_F(DocServiceTest, NodeTagsAreEnsuredAndRelated)
{
    auto tagged = node("n1");
    // This is the comma form, not the JSON list given to the repository above. Pieces are trimmed
    // and the empty one is dropped, which leaves x, y and z.
    tagged.tags = QStringLiteral(" x , y,, z ");
    wait(docs().createDocNode(tagged));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_tag WHERE deleted = 0 AND name IN ('x', 'y', 'z')"), 3);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_tag_relation WHERE targetId = 'n1' AND deleted = 0"), 3);
}

TEST_F(DocServiceTest, DeletingANodeListStampsOneTimeForAll)
{
    // On a moving clock, equal times can only come from one time taken for the whole list, not
    // from three deletions in quick succession.
    useTickingClock();
    for (const char *n : {"n1", "n2", "n3"})
        wait(docs().createDocNode(node(QString::fromLatin1(n))));
    settle();
    pushes.clear();
    events.clear();

    // An empty list is a success that sends nothing at all, not even a push without rows.
    const auto none = wait(docs().deleteDocNodeList({}));
    EXPECT_EQ(none.code, 200);
    settle();
    EXPECT_TRUE(pushes.isEmpty());
    EXPECT_TRUE(events.isEmpty());

    const auto response = wait(docs().deleteDocNodeList({node("n1"), node("n2"), node("n3")}));
    EXPECT_EQ(response.code, 200);
    settle();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_doc_node WHERE deleted = 1"), 3);
    ASSERT_EQ(pushes.size(), 1);
    const auto &rows = pushes[0].rows;
    ASSERT_EQ(rows.size(), 3u);
    for (const auto &row : rows) {
        EXPECT_EQ(row["deleted"], true);
        EXPECT_EQ(row["deleteTime"], rows[0]["deleteTime"]);
        EXPECT_EQ(row["updateTime"], rows[0]["deleteTime"]);
        // Without a signed-in user the key is left out, not sent as null.
        EXPECT_FALSE(row.contains("deleteBy"));
    }
    ASSERT_EQ(events.size(), 1);
    // One event covers the three nodes, with their ids in the order of the list passed in.
    EXPECT_EQ(events[0].dataUuids, (QStringList{"n1", "n2", "n3"}));
}

TEST_F(DocServiceTest, UpdatingGroupsPushesTheTimesTheRepositorySet)
{
    useTickingClock();
    content::setSignedInUserIdForTesting(std::optional<QString>(QStringLiteral("7")));
    QList<DocService::Group> groups;
    for (const char *g : {"g1", "g2", "g3"}) {
        wait(docs().createDocGroup(group(QString::fromLatin1(g))));
        // The groups are read back so that the update gets them as stored, not the bare ones made
        // by the helper.
        groups << *wait(docs().queryDocGroup(QString::fromLatin1(g)));
    }
    settle();
    pushes.clear();

    wait(docs().updateDocGroupList(groups));
    settle();
    ASSERT_EQ(pushes.size(), 1);
    ASSERT_EQ(pushes[0].rows.size(), 3u);
    QSet<qint64> times;
    for (const auto &row : pushes[0].rows) {
        const QString uuid = base::fromStd(row["uuid"].get<std::string>());
        // The pushed time has to be the one written to the table, not the one the caller passed in
        // or one taken at the moment of pushing.
        EXPECT_EQ(msOf(row, "updateTime"),
                  scalar(QString(QStringLiteral("SELECT updateTime FROM zolt_doc_group WHERE uuid = '") + uuid + "'")));
        EXPECT_EQ(row["updateBy"], "7");
        times.insert(msOf(row, "updateTime"));
    }
    // Three different times show that each group is stamped on its own, in contrast to the
    // deletion of a node list.
    EXPECT_EQ(times.size(), 3);

    // The path for a single group has to keep the same two rules as the list: the signed-in user
    // and the stored time.
    auto single = *wait(docs().queryDocGroup("g1"));
    single.title = QStringLiteral("改名");
    wait(docs().updateDocGroup(single));
    settle();
    ASSERT_EQ(pushes.size(), 2);
    EXPECT_EQ(pushes[1].rows[0]["updateBy"], "7");
    EXPECT_EQ(msOf(pushes[1].rows[0], "updateTime"), scalar("SELECT updateTime FROM zolt_doc_group WHERE uuid = 'g1'"));
}

TEST_F(DocServiceTest, ContentSavePushesTheSavedTimeAndEmptySearchFindsNothing)
{
    useTickingClock();
    wait(docs().createDocRepository(repo("r1")));
    wait(docs().createDocNode(node("n1")));
    DocService::Content content;
    content.uuid = UuidValue(QStringLiteral("c1"));
    content.docNodeId = QStringLiteral("n1");
    content.docRepoId = QStringLiteral("r1");
    content.docNodeContent = QStringLiteral("needle");
    content.textContent = QStringLiteral("needle");
    wait(docs().updateDocNodeContent(content));
    settle();
    // The same content is saved a second time on a moving clock. The second push must carry the
    // time of this save, which is then the one in the table.
    wait(docs().updateDocNodeContent(content));
    settle();
    const auto pushed = pushesOf(ZoltbakDataType::docNodeContent);
    ASSERT_EQ(pushed.size(), 2);
    EXPECT_EQ(msOf(pushed[1].rows[0], "updateTime"), scalar("SELECT updateTime FROM zolt_doc_node_content"));
    EXPECT_EQ(eventsOf(ZoltbakDataType::docNodeContent).size(), 2);
    // An empty keyword is contained in any text; the search answers it with no hits instead of
    // with all documents.
    EXPECT_TRUE(wait(docs().searchDocByKeyword(std::nullopt, QString())).isEmpty());
    EXPECT_EQ(wait(docs().searchDocByKeyword(QStringLiteral("r1"), QStringLiteral("needle"))).size(), 1);
}

TEST_F(DocServiceTest, TreeExpandStatusIsKeptPerGroup)
{
    // A group with no saved state reads as an empty text and not as an error.
    EXPECT_EQ(wait(docs().readDocTreeExpandStatus("g1")), QString());
    const QString status = QStringLiteral(R"({"n1":true})");
    wait(docs().writeDocTreeExpandStatus("g1", status));
    EXPECT_EQ(wait(docs().readDocTreeExpandStatus("g1")), status);
    // The status lives in the configuration under a key that ends with the group's id, which is
    // why writing g1 leaves g2 empty.
    EXPECT_EQ(ConfigServiceImpl::instance().readConfig<QString>("docGroup.expandStatus.g1"), status);
    EXPECT_EQ(wait(docs().readDocTreeExpandStatus("g2")), QString());
}

TEST_F(DocServiceTest, MergeStoresEachDocumentKindAndNothingElse)
{
    struct Case
    {
        ZoltbakDataType type;
        base::Json row;
        const char *table;
    };
    const QList<Case> cases =
        {
            {ZoltbakDataType::docRepository, repo(freshUuid()).toJson(), "zolt_doc_repository"},
            {ZoltbakDataType::docGroup, group(freshUuid()).toJson(), "zolt_doc_group"},
            {ZoltbakDataType::docNode, node(freshUuid()).toJson(), "zolt_doc_node"},
            {ZoltbakDataType::docNodeContent,
             [] {
        DocService::Content c;
        c.uuid = UuidValue(freshUuid());
        c.docNodeId = QStringLiteral("nm");
        return c.toJson();
             }(),
             "zolt_doc_node_content"},
    };
    for (const auto &c : cases) {
        auto row = c.row;
        // The merge gets an explicit update time, as a row from another device would carry one.
        row["updateTime"] = "2024-03-10T12:00:00.000Z";
        wait(docs().mergeRows(c.type, {row}));
        EXPECT_EQ(scalar(QString(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(c.table))), 1) << c.table;
    }
    // A whole task row: the merge store keeps what it can read.
    cloud_client::ZoltTask record;
    record.uuid = UuidValue(freshUuid());
    record.name = QStringLiteral("任务");
    base::Json task = record.toJson();
    task["updateTime"] = "2024-03-10T12:00:00.000Z";
    // A task is not the document service's to store: zolt_task stays empty, and the row is kept in
    // the merge store, where the count for "task" goes to 1.
    wait(docs().mergeRows(ZoltbakDataType::task, {task}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_task"), 0);
    EXPECT_EQ(wait(ZoltbakRowMergeHelper::getInstance(spaceId).queryCount("task")), 1);
    settle();
    // Rows that came in by merging must not go out again, or devices would send the same row back
    // and forth.
    EXPECT_TRUE(pushes.isEmpty());
    EXPECT_TRUE(events.isEmpty());
}

// A repository or group deleted on another device, arriving by sync: the open
// views learn which of its nodes were live here, and only the repository takes
// its tree along, as its deletion did on the device that made it.
TEST_F(DocServiceTest, ADeletionFromAnotherDeviceNamesTheLiveNodesOfItsRepositoryOrGroup)
{
    const QString r1 = freshUuid(), g1 = freshUuid(), g2 = freshUuid();
    const QString n1 = freshUuid(), n2 = freshUuid(), gone = freshUuid();
    // The node helper writes the literal repository id r1, so nodes here get the fresh uuid of
    // this test's repository in its place.
    const auto nodeIn = [&](const QString &uuid, const QString &groupUuid) {
        auto n = node(uuid, groupUuid);
        n.docRepoId = r1;
        return n;
    };
    wait(docs().createDocRepository(repo(r1)));
    wait(docs().createDocGroup(group(g1, r1)));
    wait(docs().createDocGroup(group(g2, r1)));
    wait(docs().createDocNode(nodeIn(n1, g1)));
    wait(docs().createDocNode(nodeIn(n2, g2)));
    wait(docs().createDocNode(nodeIn(gone, g1)));
    // This node is deleted before the merges below, so no event may name it and its own delete
    // time has to survive them.
    wait(docs().deleteDocNodeList({*wait(docs().queryNode(gone))}));
    // Looks at deleted rows only, so a row that is still live cannot match by its time.
    const auto deleteTimeOf = [&](const char *table, const QString &uuid) {
        return scalar(QStringLiteral("SELECT deleteTime FROM %1 WHERE deleted = 1 AND uuid = '%2'")
                          .arg(QLatin1String(table), uuid));
    };
    const qint64 goneAt = deleteTimeOf("zolt_doc_node", gone);
    settle();
    pushes.clear();

    QList<EditEvent> edits;
    QObject owner;
    EditServiceImpl::getInstance(spaceId).addListener(&owner, [&](const EditEvent &e) -> QCoro::Task<void> {
        edits.append(e);
        co_return;
    });
    // One minute ahead of the local clock makes the arriving version newer than the stored one and
    // its time different from goneAt.
    const qint64 later = fixedClock.nowMs() + 60000;
    // Takes its own copy of a repository or group and returns the row another device would send
    // after deleting it.
    const auto deletedElsewhere = [later](auto record) {
        record.deleted = true;
        record.deleteTime = base::DateTime::fromMs(later);
        record.updateTime = base::DateTime::fromMs(later);
        return record.toJson();
    };

    // The group has to be merged before the repository: afterwards it would already be deleted
    // with the tree, and the query here would have no row to give.
    wait(docs().mergeRows(ZoltbakDataType::docGroup, {deletedElsewhere(*wait(docs().queryDocGroup(g2)))}));
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits[0].type, EditEventType::docGroupDeleted);
    EXPECT_EQ(edits[0].id, g2);
    EXPECT_EQ(EditServiceImpl::deletedNodeIdsOf(edits[0]), QStringList{n2});
    EXPECT_FALSE(wait(docs().queryDocGroup(g2)));
    // A group deleted here leaves its nodes too.
    EXPECT_TRUE(wait(docs().queryNode(n2)));

    wait(docs().mergeRows(ZoltbakDataType::docRepository, {deletedElsewhere(*wait(docs().queryDocRepo(r1)))}));
    ASSERT_EQ(edits.size(), 2);
    EXPECT_EQ(edits[1].type, EditEventType::docRepoDeleted);
    EXPECT_EQ(edits[1].id, r1);
    // Node n2 is named a second time, as it was still live although its group had gone. Both lists
    // are sorted because the uuids are random and the order of the ids is not what is tested.
    QStringList named = EditServiceImpl::deletedNodeIdsOf(edits[1]);
    named.sort();
    QStringList expected{n1, n2};
    expected.sort();
    EXPECT_EQ(named, expected);
    EXPECT_FALSE(wait(docs().queryDocRepo(r1)));
    EXPECT_FALSE(wait(docs().queryNode(n1)));
    EXPECT_TRUE(wait(docs().queryDocNodeList(g1)).isEmpty());
    // The tree goes with the repository's delete time; earlier deletions keep theirs.
    EXPECT_EQ(deleteTimeOf("zolt_doc_group", g1), later);
    EXPECT_EQ(deleteTimeOf("zolt_doc_node", n1), later);
    EXPECT_EQ(deleteTimeOf("zolt_doc_node", n2), later);
    EXPECT_EQ(deleteTimeOf("zolt_doc_node", gone), goneAt);

    // Deletions already known here, or of rows never seen, name nothing.
    wait(docs().mergeRows(ZoltbakDataType::docRepository, {deletedElsewhere(repo(r1))}));
    wait(docs().mergeRows(ZoltbakDataType::docRepository, {deletedElsewhere(repo(freshUuid()))}));
    wait(docs().mergeRows(ZoltbakDataType::docGroup, {deletedElsewhere(group(freshUuid(), r1))}));
    EXPECT_EQ(edits.size(), 2);
    settle();
    // The list was cleared after the preparation, so this covers the five merges above, including
    // the rows that went along with the repository.
    EXPECT_TRUE(pushes.isEmpty());
}

// An editor here saves a node another device deleted: the node comes back where it
// still can, live and pushed, or stays deleted when its repository has no group left.
TEST_F(DocServiceTest, ANodeDeletedElsewhereComesBackWhereItCan)
{
    struct Case
    {
        const char *name;
        // The parent is deleted after the child, so the parent id the child has kept leads to a
        // deleted row.
        bool parentGone;
        bool groupGone;
        // When false, g2 is deleted as well; together with groupGone this leaves the repository
        // without a live group.
        bool otherGroup;
        // The group and parent it is found in afterwards; none: not brought back.
        std::optional<const char *> group;
        std::optional<const char *> parent;
    };
    const Case cases[] = {
        {"in its place", false, false, true, "g1", "p"},
        {"its parent gone: a root of its group", true, false, true, "g1", std::nullopt},
        {"its group gone: a root of the repository's first group", false, true, true, "g2", std::nullopt},
        {"no group left: stays deleted", false, true, false, std::nullopt, std::nullopt},
    };
    useTickingClock();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Rows read back as groups need real uuids.
        QHash<QString, QString> ids;
        // Gives each short name a uuid at its first use and the same one afterwards. The table is
        // new on every pass, so the cases do not share rows.
        const auto in = [&](const QString &name) -> QString {
            if (!ids.contains(name))
                ids.insert(name, freshUuid());
            return ids.value(name);
        };
        const QString r = in("r");
        wait(docs().createDocRepository(repo(r)));
        // By orderIndex g3 comes first, then g2, then g1, the reverse of the order in which they
        // are created.
        for (const auto &[name, order] : {std::pair{"g1", 2}, std::pair{"g2", 1}, std::pair{"g3", 0}}) {
            auto made = group(in(QString::fromLatin1(name)), r);
            made.orderIndex = order;
            wait(docs().createDocGroup(made));
        }
        auto parent = node(in("p"), in("g1"));
        parent.docRepoId = r;
        wait(docs().createDocNode(parent));
        auto child = node(in("n"), in("g1"));
        child.docRepoId = r;
        child.puuid = in("p");
        wait(docs().createDocNode(child));
        // The node goes while its parent and its group are still live, so the cases differ only in
        // the deletions that follow.
        wait(docs().deleteDocNode(*wait(docs().queryNode(in("n")))));
        if (c.parentGone)
            wait(docs().deleteDocNode(*wait(docs().queryNode(in("p")))));
        // g3 is first by order but goes: the next one, g2, takes the node.
        wait(docs().deleteDocGroup(*wait(docs().queryDocGroup(in("g3")))));
        if (c.groupGone)
            wait(docs().deleteDocGroup(*wait(docs().queryDocGroup(in("g1")))));
        if (!c.otherGroup)
            wait(docs().deleteDocGroup(*wait(docs().queryDocGroup(in("g2")))));
        settle();
        pushes.clear();

        const auto restored = wait(docs().restoreDocNode(in("n")));
        settle();
        const auto live = wait(docs().queryNode(in("n")));
        // With no group to go to, the call returns nothing, and neither a live row nor a push may
        // come of it.
        if (!c.group) {
            EXPECT_FALSE(restored);
            EXPECT_FALSE(live);
            EXPECT_TRUE(pushesOf(ZoltbakDataType::docNode).isEmpty());
            continue;
        }
        ASSERT_TRUE(restored);
        ASSERT_TRUE(live);
        EXPECT_EQ(live->docGroupId, in(QString::fromLatin1(*c.group)));
        // In the third case the parent is still live but belongs to the lost group, so the node
        // becomes a root all the same.
        EXPECT_EQ(live->puuid, c.parent ? std::optional<QString>(in(QString::fromLatin1(*c.parent))) : std::nullopt);
        // The field is set when the node lands in another group; becoming a root of its own group
        // does not count as a move.
        EXPECT_EQ(restored->movedTo.has_value(), c.groupGone);
        std::optional<base::Json> pushedRow;
        // The node's own row is picked out by uuid, since other node rows may be pushed too; if it
        // was sent more than once, the last one counts.
        for (const auto &push : pushesOf(ZoltbakDataType::docNode))
            for (const auto &row : push.rows)
                if (row.value("uuid", std::string()) == base::toStd(in("n")))
                    pushedRow = row;
        ASSERT_TRUE(pushedRow);
        // The flag has to be sent as false, not left out, so that other devices can see the node
        // as live again.
        EXPECT_EQ((*pushedRow)["deleted"], false);
        EXPECT_TRUE((*pushedRow)["deleteTime"].is_null());
    }
}

// A save tells other devices which version it was edited from, so that one whose own
// later version it replaces can say so; a first save replaces nothing.
TEST_F(DocServiceTest, AContentSaveNamesTheVersionItWasEditedFrom)
{
    useTickingClock();
    wait(docs().createDocNode(node("n1")));
    DocService::Content first;
    first.docNodeId = QStringLiteral("n1");
    first.docNodeContent = QStringLiteral("[]");
    DocService::Content written;
    // The second argument receives the content as it was stored; its update time is the version
    // the edits below start from.
    wait(docs().updateDocNodeContent(first, &written, nullptr));
    const qint64 base = written.updateTime->ms();
    settle();
    auto pushed = pushesOf(ZoltbakDataType::docNodeContent);
    ASSERT_EQ(pushed.size(), 1);
    EXPECT_FALSE(pushed[0].rows[0].contains(ZoltbakRowMergeHelper::kReplacedTimeKey));
    pushes.clear();

    // Edited from the stored version, and from one older than it: each names the older of the two.
    for (const qint64 from : {base, base - 5000}) {
        auto edit = written;
        edit.docNodeContent = QStringLiteral("[1]");
        // On an edit this time tells the service which version the user started from; it is not
        // the new time of the row.
        edit.updateTime = base::DateTime::fromMs(from);
        wait(docs().updateDocNodeContent(edit));
        settle();
        pushed = pushesOf(ZoltbakDataType::docNodeContent);
        ASSERT_EQ(pushed.size(), 1);
        // In the first pass both the edit and the stored row are at base, so base is named. In the
        // second the stored row has moved on with the first save while the edit is 5000 ms older
        // than base, so base - 5000 is named.
        EXPECT_EQ(pushed[0].rows[0].value(ZoltbakRowMergeHelper::kReplacedTimeKey, qint64(0)), std::min(from, base));
        pushes.clear();
    }
}

TEST_F(DocServiceTest, MergeTakesTheLockOnlyForRows)
{
    auto &lock = docs().mergeLockForTesting();
    // The test holds the lock itself, in the place of a merge already under way.
    ASSERT_TRUE(lock.tryLock());
    auto empty = docs().mergeRows(ZoltbakDataType::docNode, {});
    // With no rows the call is finished at once, although the lock is taken.
    EXPECT_TRUE(empty.isReady());
    auto waiting = docs().mergeRows(ZoltbakDataType::docNode, {node(freshUuid()).toJson()});
    settle();
    // The loop has turned in between, so the task is held up by the lock and not just by its next
    // turn.
    EXPECT_FALSE(waiting.isReady());
    // The lock must be free before the wait below, which could not end otherwise.
    lock.unlock();
    wait(std::move(waiting));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_doc_node"), 1);
}

TEST_F(DocServiceTest, ARefusedPushLeavesTheWriteAndItsEvent)
{
    // This service belongs to a space the fixture did not set up: it can write and announce, but
    // its push is refused.
    auto &noSpace = DocServiceImpl::getInstance(QString());
    // The push fails on its own, and its failure must not reach the caller of the write.
    EXPECT_NO_THROW(wait(noSpace.createDocNode(node("n1"))));
    settle();
    EXPECT_TRUE(pushes.isEmpty());
    EXPECT_EQ(eventsOf(ZoltbakDataType::docNode).size(), 1);
    EXPECT_TRUE(wait(noSpace.queryNode("n1")));
    // Called directly, the push does throw, so the silence above comes from the write path and not
    // from a push that went through.
    EXPECT_THROW(wait(noSpace.sendToZoltbak(ZoltbakDataType::docNode, {node("n1").toJson()})), std::exception);
}

TEST_F(DocServiceTest, OneInstancePerSpace)
{
    // Addresses are compared, not contents: callers for one space must share one object, whichever
    // of the two entry points they use.
    EXPECT_EQ(&DocServiceImpl::getInstance("sp"), &docs());
    EXPECT_NE(&DocServiceImpl::getInstance("other"), &docs());
    EXPECT_EQ(&DocService::forSpace(QStringLiteral("sp")), &docs());
}

} // namespace
