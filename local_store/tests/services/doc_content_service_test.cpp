/*
 * Saves document contents through LocalDuvuZirContentService and checks the tables a save touches:
 * the content row, the saved versions and the tag links. A save finds its row by node id,
 * inserting the first time and overwriting after that, while the node's own row decides the tags
 * and whether versions are kept. Search and the merging of received rows are then tested on top of
 * that state. Rows the service does not write here, such as nodes and repositories, are put in
 * with raw SQL first.
 */
#include "local_store/tests/services/repository_test.h"

#include "local_store/src/services/local_duvu_zir_content_service.h"
#include "local_store/src/services/local_tag_service.h"
#include "local_store/src/services/instance_map.h"

using base::test::wait;

namespace local_store::test {
namespace {

using Contents = LocalDuvuZirContentService;

class DocContentTest : public RepositoryTest
{
protected:
    Contents &contents() { return Contents::getInstance(path()); }
    // Builds a content in repository r1 tagged "a,b". updateTime stays unset, so tests that depend
    // on a certain age set it themselves.
    static Contents::Content content(const QString &uuid, const QString &node, const QString &body)
    {
        Contents::Content c;
        c.uuid = cloud_client::UuidValue(uuid);
        c.docNodeId = node;
        c.docRepoId = QStringLiteral("r1");
        c.docNodeContent = body;
        c.tags = QStringLiteral("a,b");
        return c;
    }
};

TEST_F(DocContentTest, FirstSaveInsertsLaterSavesOverwriteAndKeepVersions)
{
    // The node row matters to the outcome: without it no version would be recorded, and its tags,
    // not those of the saved copy, determine the links.
    exec(QStringLiteral("INSERT INTO zolt_doc_repository (uuid, deleted) VALUES ('r1', 0);"
                        "INSERT INTO zolt_doc_node (uuid, tags, deleted) VALUES ('n1', 'a,b', 0);"));
    wait(contents().updateDocNodeContent(content("c1", "n1", "{\"v\":1}")));
    // A first save replaces nothing, so no version is recorded; the tag links are made at once.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_doc_node_content_record"), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_tag_relation WHERE targetId = 'n1' AND deleted = 0"), 2);
    const qint64 id = scalar("SELECT id FROM zolt_doc_node_content WHERE docNodeId = 'n1'");

    clock.advanceMs(5000);
    // The uuid differs but the node is the same. The save must land in the existing row, which
    // keeps both its uuid c1 and its id.
    auto second = content("other-uuid", "n1", "{\"needle\":2}");
    second.tags = QStringLiteral("a");
    // The node has to lose tag b too. Changing the saved copy alone would leave both links live,
    // since the links follow the node's row.
    exec(QStringLiteral("UPDATE zolt_doc_node SET tags = 'a'"));
    wait(contents().updateDocNodeContent(second));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_doc_node_content"), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_doc_node_content WHERE uuid = 'c1'"), 1);
    EXPECT_EQ(scalar("SELECT id FROM zolt_doc_node_content"), id);
    // A version is named by its save time, the clock's milliseconds written as text; moving the
    // clock on first sets it apart from the first save.
    EXPECT_EQ(scalar(QString(QStringLiteral("SELECT COUNT(*) FROM zolt_doc_node_content_record WHERE version = '")
                             + QString::number(clock.nowMs()) + QStringLiteral("'"))),
              1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_tag_relation WHERE targetId = 'n1' AND deleted = 0"), 1);
    const auto found = wait(contents().searchDocByKeyword(std::nullopt, std::nullopt, QStringLiteral("needle")));
    ASSERT_EQ(found.size(), 1);
    // As a LIKE pattern "%" would match any text and "_eedle" would match "needle", so an
    // unescaped keyword would show up here as a hit.
    for (const char *wildcard : {"%", "_eedle", "needl\\"}) // taken literally, they match nothing here
        EXPECT_TRUE(wait(contents().searchDocByKeyword(std::nullopt, std::nullopt, QString::fromUtf8(wildcard))).isEmpty()) << wildcard;
    // An empty keyword finds nothing instead of everything.
    EXPECT_TRUE(wait(contents().searchDocByKeyword(std::nullopt, std::nullopt, QString())).isEmpty());
    EXPECT_TRUE(wait(contents().queryNodeContent("n1")));
    EXPECT_FALSE(wait(contents().queryNodeContent(QString())));
    EXPECT_TRUE(wait(contents().queryNode("n1")));

    // A deleted document or a deleted group is no longer found, though its content row stays live.
    exec(QStringLiteral("UPDATE zolt_doc_node SET deleted = 1"));
    EXPECT_TRUE(wait(contents().searchDocByKeyword(std::nullopt, std::nullopt, QStringLiteral("needle"))).isEmpty());
    // The group starts out deleted and the content is assigned to it, which hides the hit;
    // reviving the group brings it back without touching the content again.
    exec(QStringLiteral("UPDATE zolt_doc_node SET deleted = 0;"
                        "INSERT INTO zolt_doc_group (uuid, docRepoId, deleted) VALUES ('g1', 'r1', 1);"
                        "UPDATE zolt_doc_node_content SET docGroupId = 'g1'"));
    EXPECT_TRUE(wait(contents().searchDocByKeyword(std::nullopt, std::nullopt, QStringLiteral("needle"))).isEmpty());
    exec(QStringLiteral("UPDATE zolt_doc_group SET deleted = 0"));
    EXPECT_EQ(wait(contents().searchDocByKeyword(std::nullopt, std::nullopt, QStringLiteral("needle"))).size(), 1);

    exec(QStringLiteral("UPDATE zolt_doc_repository SET deleted = 1"));
    EXPECT_TRUE(wait(contents().searchDocByKeyword(std::nullopt, std::nullopt, QStringLiteral("needle"))).isEmpty());
}

TEST_F(DocContentTest, NoNodeRowMeansNoVersionAndNoNodeIdMeansNoTags)
{
    // With no row for "ghost", the links fall back on the content's own tags, a and b, and
    // overwriting x with y leaves no version behind.
    wait(contents().updateDocNodeContent(content("c1", "ghost", "x")));
    wait(contents().updateDocNodeContent(content("c1", "ghost", "y")));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_doc_node_content_record"), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_tag_relation WHERE targetId = 'ghost' AND deleted = 0"), 2);
    wait(contents().updateDocNodeContent(content("c2", QString(), "z")));
    // Both saves for "ghost" share one row; the save without a node id adds the second. That one
    // is stored but gets no links, as there is no target to link to.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_doc_node_content"), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_tag_relation WHERE targetId = ''"), 0);
}

// An editor saves the copy of the content it opened; another device may have tagged or
// untagged the node since. The node's row says which tags the document has: its links
// and the stored content follow it, whatever the saved copy carried.
TEST_F(DocContentTest, TheNodesTagsDecideItsLinksOverTheSavedCopys)
{
    struct Case
    {
        const char *name;
        // Spliced into the INSERT as it stands, so text needs its own quotes and NULL goes
        // without.
        const char *nodeTags;    // SQL literal
        const char *contentTags; // the editor's copy
        QStringList linked;
    };
    // In the first case the node has a, b and c while the editor's copy knows a and b: all three
    // must end up linked. Tags on the node may be a comma list or a JSON list.
    const Case cases[] = {
        {"a tag added elsewhere stays", "'a,b,c'", "a,b", {"a", "b", "c"}},
        {"a tag removed elsewhere stays gone", "'a'", "a,b", {"a"}},
        {"a JSON list on the node", "'[\"x\",\"y\"]'", "x", {"x", "y"}},
        {"a node without tags links none", "NULL", "a,b", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Node, content and links are cleared so that every case begins with a first save. The
        // tags in zolt_tag stay, so a later case may link a tag that exists already.
        exec(QStringLiteral("DELETE FROM zolt_doc_node; DELETE FROM zolt_doc_node_content; DELETE FROM zolt_tag_relation;"));
        exec(QString(QStringLiteral("INSERT INTO zolt_doc_node (uuid, tags, deleted) VALUES ('n1', %1, 0)"))
                 .arg(QLatin1String(c.nodeTags)));
        // The first save and an overwrite alike.
        for (const char *body : {"{\"v\":1}", "{\"v\":2}"}) {
            // Both bodies go to the same node: {"v":1} inserts the row and {"v":2} overwrites it.
            auto copy = content("c1", "n1", QString::fromUtf8(body));
            copy.tags = QString::fromUtf8(c.contentTags);
            Contents::Content written;
            wait(contents().updateDocNodeContent(copy, &written));
            QStringList linked;
            // Sorting by name makes the comparison independent of the order in which links were
            // made.
            for (const auto &row : wait(queryRows(path(), QStringLiteral(
                     "SELECT t.name FROM zolt_tag_relation r JOIN zolt_tag t ON t.uuid = r.tagUuid "
                     "WHERE r.targetId = 'n1' AND r.deleted = 0 ORDER BY t.name"), {})))
                linked << row.optText(QStringLiteral("name")).value_or(QString());
            EXPECT_EQ(linked, c.linked) << body;
            const auto stored = wait(contents().queryNodeContent(QStringLiteral("n1")));
            ASSERT_TRUE(stored);
            // What the save hands back must equal what a fresh read finds, and its tags text, in
            // whichever form, must split into the linked names.
            EXPECT_EQ(stored->tags, written.tags) << body;
            EXPECT_EQ(LocalTagService::splitTagsText(written.tags), c.linked) << body;
        }
    }
}

TEST_F(DocContentTest, WildcardKeywordsFindOnlyTheLiteralText)
{
    exec(QStringLiteral("INSERT INTO zolt_doc_repository (uuid, deleted) VALUES ('r1', 0);"));
    // Each row holds one special character literally; "plain" holds none and "ab" holds the pair without a backslash.
    const struct { const char *uuid, *body; } rows[] = {
        {"pct", "rate 5% off"}, {"und", "snake_case"}, {"bsl", "path a\\b"}, {"ab", "ab"}, {"plain", "nothing special"}};
    // Every row gets a node id of its own, such as "pct-n"; with a shared one each save would
    // overwrite the row before. No node rows are created, and the contents are found all the same.
    for (const auto &r : rows)
        wait(contents().updateDocNodeContent(content(QString::fromLatin1(r.uuid), QString::fromLatin1(r.uuid) + QStringLiteral("-n"), QString::fromLatin1(r.body))));
    // These are the C++ spellings: "a\\b" is a, backslash, b. If the backslash were taken as an
    // escape, that keyword would find "ab" instead of "bsl".
    const struct { const char *keyword, *found; } cases[] = {{"%", "pct"}, {"_", "und"}, {"a\\b", "bsl"}, {"\\", "bsl"}};
    for (const auto &c : cases) {
        QStringList uuids;
        for (const auto &hit : wait(contents().searchDocByKeyword(std::nullopt, std::nullopt, QString::fromLatin1(c.keyword))))
            uuids << hit.uuid.toString();
        EXPECT_EQ(uuids, QStringList{QString::fromLatin1(c.found)}) << c.keyword;
    }
}

} // namespace
} // namespace local_store::test

namespace local_store::test {
namespace {

TEST_F(DocContentTest, SaveHandsBackTheContentAsStored)
{
    exec(QStringLiteral("INSERT INTO zolt_doc_node (uuid, deleted) VALUES ('n1', 0);"));
    wait(contents().updateDocNodeContent(content("c1", "n1", "{}")));
    // Without this step the second save would carry the same time as the first, and the updateTime
    // check could not tell them apart.
    clock.advanceMs(2000);
    Contents::Content stored;
    wait(contents().updateDocNodeContent(content("c1", "n1", "{\"v\":2}"), &stored));
    EXPECT_EQ(stored.updateTime, base::DateTime::fromMs(clock.nowMs()));
    EXPECT_EQ(stored.docNodeContent, QStringLiteral("{\"v\":2}"));
}

// A version received from another device and then saved over here stays among the
// node's saved versions, and the save hands back the row's own uuid, not the caller's,
// so that what it pushes lands in the same row on every device.
TEST_F(DocContentTest, AnOverwriteKeepsTheRowsUuidAndTheVersionItReplaced)
{
    exec(QStringLiteral("INSERT INTO zolt_doc_node (uuid, deleted) VALUES ('n1', 0);"));
    auto received = content("from-a", "n1", "{\"a\":1}");
    // Dated a minute back, as a row written earlier elsewhere. Being a first save it records no
    // version, so its body is at risk until the overwrite saves it.
    received.updateTime = base::DateTime::fromMs(clock.nowMs() - 60000);
    wait(contents().updateDocNodeContent(received));
    clock.advanceMs(1000);
    Contents::Content written;
    std::optional<Contents::Content> replaced;
    // written receives the row as it now stands, replaced the row as it was before; replaced is
    // optional because a first save has nothing to report.
    wait(contents().updateDocNodeContent(content("editor-b", "n1", "{\"b\":1}"), &written, &replaced));
    EXPECT_EQ(written.uuid.toString(), QStringLiteral("from-a"));
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->docNodeContent, QStringLiteral("{\"a\":1}"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_doc_node_content"), 1);
    // One overwrite adds two versions: the received body, which had none yet, and the new one.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_doc_node_content_record WHERE docNodeContent = '{\"a\":1}'"), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_doc_node_content_record WHERE docNodeContent = '{\"b\":1}'"), 1);

    // A version saved here is among them already: the next save adds only its own.
    clock.advanceMs(1000);
    wait(contents().updateDocNodeContent(content("from-a", "n1", "{\"b\":2}")));
    // 2 + 1 = 3: {"b":1} was recorded by its own save, so replacing it must not record it a second
    // time.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_doc_node_content_record"), 3);
}

// A node whose first content two devices wrote apart has two uuids: whichever device
// merges, it keeps the lesser uuid with the newest version, the same on every device,
// and the other version among the saved ones.
TEST_F(DocContentTest, ReceivedRowsOfANodeWithTwoUuidsLeaveOneRowAlikeOnEveryDevice)
{
    exec(QStringLiteral("INSERT INTO zolt_doc_node (uuid, deleted) VALUES ('n1', 0);"));
    // Cases come in pairs with local and received swapped, and both must end alike. At 1000
    // against 2000 the newer body B wins but moves under the lesser uuid a-row, and A is saved. At
    // equal times the lesser uuid's body A wins and B is saved.
    const struct
    {
        const char *localUuid, *localBody;
        qint64 localMs;
        const char *receivedUuid, *receivedBody;
        qint64 receivedMs;
        const char *keptUuid, *keptBody, *savedBody;
    } cases[] = {
        {"a-row", "A", 1000, "b-row", "B", 2000, "a-row", "B", "A"},
        {"b-row", "B", 2000, "a-row", "A", 1000, "a-row", "B", "A"},
        {"a-row", "A", 1000, "b-row", "B", 1000, "a-row", "A", "B"},
        {"b-row", "B", 1000, "a-row", "A", 1000, "a-row", "A", "B"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.localUuid) + " holds " + c.localBody + ", " + c.receivedUuid + " arrives");
        exec(QStringLiteral("DELETE FROM zolt_doc_node_content; DELETE FROM zolt_doc_node_content_record;"));
        auto local = content(QString::fromLatin1(c.localUuid), "n1", QString::fromLatin1(c.localBody));
        // Both times are set by hand so that the case, not the clock, decides which version is
        // newer.
        local.updateTime = base::DateTime::fromMs(c.localMs);
        wait(contents().updateDocNodeContent(local));
        auto received = content(QString::fromLatin1(c.receivedUuid), "n1", QString::fromLatin1(c.receivedBody));
        received.updateTime = base::DateTime::fromMs(c.receivedMs);
        // An empty result means the received row was settled here and nothing is left for the
        // caller to merge.
        EXPECT_TRUE(wait(contents().oneRowPerNode({received})).isEmpty());
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM zolt_doc_node_content"), 1);
        // Uuid and body are checked in one query, since the kept pair may mix the uuid of one
        // device with the body of the other.
        EXPECT_EQ(scalar(QStringLiteral(
                             "SELECT COUNT(*) FROM zolt_doc_node_content WHERE uuid = '%1' AND docNodeContent = '%2'")
                             .arg(QString::fromLatin1(c.keptUuid), QString::fromLatin1(c.keptBody))),
                  1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zolt_doc_node_content_record WHERE docNodeContent = '%1'")
                             .arg(QString::fromLatin1(c.savedBody))),
                  1);
    }
    // A row of the node's own uuid is merged as before.
    auto later = content("a-row", "n1", "C");
    later.updateTime = base::DateTime::fromMs(9000);
    // The last case left a-row in the table. This row carries the same uuid, so there is no
    // conflict to settle and it is handed back for the usual merge.
    EXPECT_EQ(wait(contents().oneRowPerNode({later})).size(), 1);
}

} // namespace
} // namespace local_store::test
