/*
 * Builds a small tree of one repository, one group and four pages with LocalDuvuZirService, then
 * checks how date, tag and deletion narrow its lists. The tree is written from the top down, and
 * the pages sit around local midnight so that day limits show. Further tests cover what a deletion
 * hides, how tag links follow a node, and the records that writes hand back with the clock's time
 * in them.
 */
#include "local_store/tests/services/repository_test.h"

#include "local_store/src/services/local_duvu_zir_service.h"

using base::test::wait;

namespace local_store::test {
namespace {

using Docs = LocalDuvuZirService;

class DocServiceTest : public RepositoryTest
{
protected:
    Docs &docs() { return Docs::getInstance(path()); }
    // Goes through the machine's own time zone, so that the seeded times fall on the same local
    // days wherever the tests run.
    static qint64 localMs(int y, int m, int d, int h)
    {
        return QDateTime(QDate(y, m, d), QTime(h, 0), QTimeZone::systemTimeZone()).toMSecsSinceEpoch();
    }
    void seedTree()
    {
        Docs::Repo repo;
        repo.uuid = cloud_client::UuidValue(QStringLiteral("r1"));
        repo.title = QStringLiteral("Repo");
        repo.tags = QStringLiteral("book");
        wait(docs().createDocRepository(repo));
        Docs::Group group;
        group.uuid = cloud_client::UuidValue(QStringLiteral("g1"));
        group.docRepoId = QStringLiteral("r1");
        wait(docs().createDocGroup(group));
        QList<Docs::Node> nodes;
        QList<Docs::Content> contents;
        // Local midnight edges: 23:00 on the 6th, 00:00 and 23:00 on the 7th, 00:00 on the 8th.
        const qint64 times[] = {localMs(2024, 5, 6, 23), localMs(2024, 5, 7, 0), localMs(2024, 5, 7, 23), localMs(2024, 5, 8, 0)};
        for (int i = 0; i < 4; ++i) {
            Docs::Node n;
            n.uuid = cloud_client::UuidValue(QString(QStringLiteral("n") + QString::number(i)));
            n.docRepoId = QStringLiteral("r1");
            n.docGroupId = QStringLiteral("g1");
            // n1 and n3 are tagged "odd". The contents get no tags of their own here, nor a
            // docGroupId.
            n.tags = i % 2 ? std::optional<QString>(QStringLiteral("odd")) : std::nullopt;
            n.createTime = base::DateTime::fromMs(times[i]);
            nodes << n;
            Docs::Content c;
            c.uuid = cloud_client::UuidValue(QString(QStringLiteral("c") + QString::number(i)));
            c.docNodeId = n.uuid.toString();
            c.docRepoId = QStringLiteral("r1");
            c.title = QString(QStringLiteral("page ") + QString::number(i));
            c.createTime = base::DateTime::fromMs(times[i]);
            contents << c;
        }
        wait(docs().batchInsertDocNodes(nodes));
        wait(docs().batchInsertDocNodeContents(contents));
    }
};

struct DateCase
{
    // The date as a user might type it, and the number of seeded pages it should select.
    const char *text;
    int expected;
};

class DocDateTest : public DocServiceTest, public ::testing::WithParamInterface<DateCase>
{
};

TEST_P(DocDateTest, DateTextSelectsOneLocalDay)
{
    seedTree();
    // Empty keyword and no tags, so the date text alone does the filtering.
    const auto list = wait(docs().queryDocList(QString(), {}, QString::fromUtf8(GetParam().text)));
    EXPECT_EQ(list.size(), GetParam().expected) << GetParam().text;
}

// 7 May holds the pages of 00:00 and 23:00, hence 2, with or without leading zeros and with either
// separator. Text that gives no full date, such as "2024-05" or "2024-xx-07", filters nothing and
// yields all 4. A day past the month's end runs on: 37 April is 30 + 7, so again 7 May.
INSTANTIATE_TEST_SUITE_P(Docs, DocDateTest,
                         ::testing::Values(DateCase{"2024-5-7", 2}, DateCase{"2024/05/07", 2}, DateCase{"2024-05-07", 2},
                                           DateCase{"2024-05", 4}, DateCase{"2024-xx-07", 4}, DateCase{"2024-04-37", 2},
                                           DateCase{"2024-05-08", 1}));

TEST_F(DocServiceTest, TagsFilterContentsAndRepositories)
{
    seedTree();
    const auto odd = wait(docs().queryDocList(QString(), {"odd"}, QString()));
    ASSERT_EQ(odd.size(), 2);
    // Newest first, so page 3 comes before page 1.
    EXPECT_EQ(odd[0].title, QStringLiteral("page 3"));
    EXPECT_TRUE(wait(docs().queryDocList(QString(), {"none"}, QString())).isEmpty());
    const auto repos = wait(docs().queryDocRepositoryList(std::nullopt, 10, {"book"}));
    EXPECT_EQ(repos.data->at("data").size(), 1);
    const auto none = wait(docs().queryDocRepositoryList(std::nullopt, 10, {"nothing"}));
    // Without a match the data is an empty array, not null or a missing key.
    EXPECT_EQ(none.data->at("data"), base::Json::array());
    // The repository's own tag is listed; "odd", which belongs to nodes, is not.
    EXPECT_EQ(wait(docs().queryDocRepoTagList()), QStringList{"book"});
}

TEST_F(DocServiceTest, DeletedDocumentsAndGroupsLeaveTheDocumentList)
{
    seedTree();
    ASSERT_EQ(wait(docs().queryDocList(QString(), {}, QString())).size(), 4);
    // The uuid alone identifies what to delete; the other fields stay unset.
    Docs::Node node;
    node.uuid = cloud_client::UuidValue(QStringLiteral("n1"));
    wait(docs().deleteDocNode(node));
    QStringList titles;
    for (const auto &c : wait(docs().queryDocList(QStringLiteral("page"), {}, QString())))
        titles << c.title.value_or(QString());
    EXPECT_EQ(titles, QStringList({"page 3", "page 2", "page 0"}));
    // The seeded contents name no group, so they are assigned to g1 here; otherwise deleting the
    // group would have no content to hide.
    exec(QStringLiteral("UPDATE zolt_doc_node_content SET docGroupId = 'g1'"));
    Docs::Group group;
    group.uuid = cloud_client::UuidValue(QStringLiteral("g1"));
    wait(docs().deleteDocGroup(group));
    EXPECT_TRUE(wait(docs().queryDocList(QString(), {}, QString())).isEmpty());
}

TEST_F(DocServiceTest, DeletingARepositoryHidesItsTree)
{
    seedTree();
    EXPECT_FALSE(wait(docs().queryDocRepo(QString())));
    ASSERT_TRUE(wait(docs().queryDocRepo("r1")));
    Docs::Repo repo;
    repo.uuid = cloud_client::UuidValue(QStringLiteral("r1"));
    wait(docs().deleteDocRepository(repo));
    EXPECT_TRUE(wait(docs().queryDocNodeList(QStringLiteral("g1"))).isEmpty());
    EXPECT_FALSE(wait(docs().queryDocGroup("g1")));
    EXPECT_TRUE(wait(docs().queryDocList(QString(), {}, QString())).isEmpty());
    // All three tables must share a single deleteTime: the repository, its group and its nodes are
    // stamped as one deletion, not each at its own moment.
    EXPECT_EQ(scalar(QString(QStringLiteral("SELECT COUNT(DISTINCT deleteTime) FROM (SELECT deleteTime FROM zolt_doc_repository "
                                            "UNION ALL SELECT deleteTime FROM zolt_doc_group UNION ALL SELECT deleteTime FROM zolt_doc_node)"))),
              1);
}

TEST_F(DocServiceTest, GroupDeleteKeepsNodesAndNodeUpdateMirrorsTags)
{
    seedTree();
    Docs::Group g;
    g.uuid = cloud_client::UuidValue(QStringLiteral("g1"));
    wait(docs().deleteDocGroup(g));
    // Deleting a group leaves its nodes in the node list, in contrast to deleting the repository,
    // which empties it.
    EXPECT_EQ(wait(docs().queryDocNodeList(QStringLiteral("g1"))).size(), 4);

    auto nodes = wait(docs().queryDocNodeList(QStringLiteral("g1")));
    Docs::Node n1 = nodes[1];
    // The checks below look for links of 'n1', so this makes sure the second node in the list is a
    // tagged one.
    ASSERT_EQ(n1.tags, QStringLiteral("odd"));
    wait(docs().updateDocNodeList({n1}));
    // Saving a node with its tags unchanged must not add a second link.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_tag_relation WHERE targetId = 'n1' AND deleted = 0"), 1);
    // No tags means "remove them", not "leave them as they are": the live link has to go.
    n1.tags = std::nullopt;
    wait(docs().updateDocNode(n1));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_tag_relation WHERE targetId = 'n1' AND deleted = 0"), 0);
    EXPECT_EQ(wait(docs().deleteDocNodeList({nodes[0], nodes[2]})).code, 200);
    // Without a group the query covers all nodes; 4 less the 2 just deleted leaves 2.
    EXPECT_EQ(wait(docs().queryDocNodeList(std::nullopt)).size(), 2);
}

} // namespace
} // namespace local_store::test

namespace local_store::test {
namespace {

TEST_F(DocServiceTest, WritesHandBackTheRecordsAsStored)
{
    const auto now = base::DateTime::fromMs(clock.nowMs());
    Docs::Repo repo;
    repo.uuid = cloud_client::UuidValue(QStringLiteral("r9"));
    // A user id set by the caller does not survive: the stored record has 0.
    repo.userId = 5;
    Docs::Repo storedRepo;
    wait(docs().createDocRepository(repo, &storedRepo));
    EXPECT_EQ(storedRepo.userId, 0);
    EXPECT_EQ(storedRepo.createTime, now);
    EXPECT_EQ(storedRepo.updateTime, now);

    QList<Docs::Group> groups;
    for (const char *uuid : {"ga", "gb"}) {
        Docs::Group g;
        g.uuid = cloud_client::UuidValue(QString::fromLatin1(uuid));
        g.docRepoId = QStringLiteral("r9");
        wait(docs().createDocGroup(g));
        // These are the caller's copies, not the stored records, so the new times have to be read
        // from storedGroups after the update.
        groups << g;
    }
    clock.advanceMs(1000);
    QList<Docs::Group> storedGroups;
    wait(docs().updateDocGroupList(groups, &storedGroups));
    ASSERT_EQ(storedGroups.size(), 2);
    for (const auto &g : storedGroups)
        EXPECT_EQ(g.updateTime, base::DateTime::fromMs(clock.nowMs()));

    Docs::Node node;
    node.uuid = cloud_client::UuidValue(QStringLiteral("nx"));
    Docs::Node storedNode;
    wait(docs().createDocNode(node, &storedNode));
    clock.advanceMs(1000);
    // The same object is input and output, so the node must be read before the result is written
    // over it.
    wait(docs().updateDocNode(storedNode, &storedNode));
    EXPECT_EQ(storedNode.updateTime, base::DateTime::fromMs(clock.nowMs()));
    // The column itself is read as well, to show that the time handed back is the one stored.
    EXPECT_EQ(scalar("SELECT updateTime FROM zolt_doc_node WHERE uuid = 'nx'"), clock.nowMs());
}

} // namespace
} // namespace local_store::test
