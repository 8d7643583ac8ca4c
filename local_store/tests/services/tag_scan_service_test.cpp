/*
 * Checks how tag texts in the content tables are turned into tag rows, relations and use counts.
 * The parse test needs no database; the others seed tables with raw SQL, run a scan and read the
 * result back. A full scan takes the list of tagged tables and has separate steps for tags,
 * relations and use counts, while a scan by ids returns the number of links it made for the given
 * rows.
 */
#include "local_store/tests/services/repository_test.h"

#include "local_store/src/database/console.h"
#include "local_store/src/services/local_tag_scan_service.h"

using base::test::wait;

namespace local_store::test {
namespace {

struct ParseCase
{
    const char *text;
    QStringList names;
};

TEST(TagScanParseTest, ReadsJsonListsAndCommaTexts)
{
    // Text that is valid JSON but not a list gives no names, hence nothing for 2024, an object or
    // a quoted string. 2024,2025 is not valid JSON as a whole, so it is split at the comma.
    // Numbers inside a JSON list become text, and empty names are dropped in both forms.
    const ParseCase cases[] = {
        {"a, b ,,c", {"a", "b", "c"}},
        {R"(["a","","b"])", {"a", "b"}},
        {"[7]", {"7"}},
        {"2024", {}},
        {"2024,2025", {"2024", "2025"}},
        {R"({"a":1})", {}},
        {"\"x\"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LocalTagScanService::parseTags(QString::fromUtf8(c.text)), c.names) << c.text;
}

// The tagged tables as the app's content areas name them.
const QList<TaggedTable> kTaggedTables = {
    {"zolt_note", "note", QString::fromUtf8("笔记")},
    {"zolt_task", "task", QString::fromUtf8("任务")},
    {"zolt_doc_repository", "doc_repo", QString::fromUtf8("文档仓库")},
    {"zolt_doc_node", "doc_node", QString::fromUtf8("文档节点")},
};

class TagScanTest : public RepositoryTest
{
protected:
    LocalTagScanService &scan() { return LocalTagScanService::getInstance(path()); }
};

TEST_F(TagScanTest, CreatesRaisesAndRevivesTags)
{
    QStringList lines;
    setConsoleSinkForTesting([&](const QString &l) { lines << l; });
    // The name shared stands in two tables, once as comma text at 100 and once as a JSON list at
    // 200. The name old has only a deleted tag row, and gone is used by a deleted note alone.
    exec(QStringLiteral(
        "INSERT INTO zolt_note (uuid, tags, deleted, updateTime) VALUES ('n1', 'shared,old', 0, 100), ('n2', 'gone', 1, 900);"
        "INSERT INTO zolt_task (uuid, tags, deleted, updateTime) VALUES ('t1', '[\"shared\"]', 0, 200);"
        "INSERT INTO zolt_tag (uuid, name, deleted, updateTime) VALUES ('dead-uuid', 'old', 1, 5);"));
    const auto result = wait(scan().scanTags(kTaggedTables));
    // The sink holds a reference to the local list of lines, so it has to be removed before the
    // test returns.
    setConsoleSinkForTesting({});
    EXPECT_EQ(result.tagsCreated, 2);
    EXPECT_EQ(result.tagsUpdated, 1);
    // The later of the two times, 200, is used for both createTime and updateTime.
    EXPECT_EQ(scalar(QStringLiteral("SELECT createTime FROM zolt_tag WHERE name = 'shared'")), 200);
    EXPECT_EQ(scalar(QStringLiteral("SELECT updateTime FROM zolt_tag WHERE name = 'shared'")), 200);
    // The deleted row is revived under its own uuid and raised from 5 to 100, the time of the note
    // that uses it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zolt_tag WHERE uuid = 'dead-uuid' AND deleted = 0 AND updateTime = 100")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zolt_tag WHERE name = 'gone'")), 0);
    // One record, not two: the deleted note n2 is not counted.
    EXPECT_TRUE(lines.contains(QStringLiteral("[TagScanService] 笔记扫描完成: 1 条记录")));
    EXPECT_TRUE(lines.contains(QStringLiteral("[TagScanService] 标签扫描完成！新增: 2, 更新: 1")));
}

TEST_F(TagScanTest, NullUpdateTimeCountsAsNow)
{
    exec(QStringLiteral("INSERT INTO zolt_note (uuid, tags, deleted) VALUES ('n1', 'a', 0)"));
    wait(scan().scanTags(kTaggedTables));
    // The note has no updateTime, so its tag takes the pinned now instead of a null or zero.
    EXPECT_EQ(scalar(QStringLiteral("SELECT updateTime FROM zolt_tag WHERE name = 'a'")), clock.nowMs());
}

TEST_F(TagScanTest, RelationsAreReplacedAndCounted)
{
    // A scan over empty tables must succeed and report zero.
    EXPECT_EQ(wait(scan().scanTagRelations(kTaggedTables)).relationsCreated, 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zolt_tag_relation")), 0);

    exec(QStringLiteral("INSERT INTO zolt_note (uuid, tags, deleted, updateTime) VALUES ('n1', 'a,a,b', 0, 10);"
                        "INSERT INTO zolt_doc_node (uuid, tags, deleted, updateTime) VALUES ('d1', 'b', 0, 20);"));
    wait(scan().scanTags(kTaggedTables));
    const auto result = wait(scan().scanTagRelations(kTaggedTables));
    // The count and the table differ on purpose here: a,a,b gives three and the doc node's b one,
    // so 4 are counted, but the repeated a is stored once and 3 rows remain.
    EXPECT_EQ(result.relationsCreated, 4);
    EXPECT_EQ(result.toString(), QStringLiteral("TagScanResult(tagsCreated: 0, tagsUpdated: 0, relationsCreated: 4)"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zolt_tag_relation")), 3);
    // Use counts are read only after this step, which derives them from the relations: b has a
    // note and a doc node, a has one note.
    wait(scan().refreshUseCount());
    EXPECT_EQ(scalar(QStringLiteral("SELECT useCount FROM zolt_tag WHERE name = 'b'")), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT useCount FROM zolt_tag WHERE name = 'a'")), 1);
}

TEST_F(TagScanTest, PagesThroughMoreThanOnePage)
{
    QStringList values;
    // The notes share seven names, t0 to t6, through i % 7. Each note has one tag, so a lost or
    // repeated page would show up as a relation count other than 1203.
    for (int i = 0; i < 1203; ++i)
        values << QString(QStringLiteral("('n") + QString::number(i) + QStringLiteral("', 't") + QString::number(i % 7)
                          + QStringLiteral("', 0, ") + QString::number(i) + QStringLiteral(")"));
    exec(QString(QStringLiteral("INSERT INTO zolt_note (uuid, tags, deleted, updateTime) VALUES ") + values.join(QLatin1Char(','))));
    EXPECT_EQ(wait(scan().scanTags(kTaggedTables)).tagsCreated, 7);
    EXPECT_EQ(wait(scan().scanTagRelations(kTaggedTables)).relationsCreated, 1203);
}

TEST_F(TagScanTest, ScanByIdsRemirrorsOnlyTaggedLiveRows)
{
    EXPECT_EQ(wait(scan().scanNotesByIds({})), 0);
    exec(QStringLiteral("INSERT INTO zolt_note (uuid, tags, deleted) VALUES ('n1', '[\"a\",\"b\"]', 0), ('n2', '', 0);"));
    // A row with an empty tags text and an id that matches no row both add nothing and raise no
    // error.
    EXPECT_EQ(wait(scan().scanNotesByIds({"n2", "missing"})), 0);
    // The result counts links, not rows: n1 brings two, n2 none. No tag scan ran before, so this
    // call does not depend on one.
    EXPECT_EQ(wait(scan().scanNotesByIds({"n1", "n2"})), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zolt_tag_relation WHERE targetId = 'n1' AND deleted = 0")), 2);
}

// A row deleted on another device arrives with its tags text: its links go,
// as a delete on this device takes them.
TEST_F(TagScanTest, ScanByIdsUnlinksRowsDeletedElsewhere)
{
    exec(QStringLiteral("INSERT INTO zolt_task (uuid, tags, deleted) VALUES ('t1', 'a,b', 0), ('t2', 'a', 0);"));
    wait(scan().scanTasksByIds({"t1", "t2"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zolt_tag_relation WHERE deleted = 0")), 3);
    exec(QStringLiteral("UPDATE zolt_task SET deleted = 1 WHERE uuid = 't1'"));
    // The tags text of t1 is still a,b, yet only the link of t2 is counted, and both links of t1
    // are gone.
    EXPECT_EQ(wait(scan().scanTasksByIds({"t1", "t2"})), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zolt_tag_relation WHERE deleted = 0 AND targetId = 't1'")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zolt_tag_relation WHERE deleted = 0 AND targetId = 't2'")), 1);
}

} // namespace
} // namespace local_store::test
