/*
 * Drives the note service at the test's path through writing, paging, searching, version history
 * and the merging of received notes. Notes enter through create, update and batch calls, and the
 * results are read back through the service or straight from the tables, since a deleted note
 * keeps its row and a version is a row of its own. Time comes from the fixture's clock, which
 * tests advance when two versions must differ in time. Several tests run one question along two
 * routes, such as index and plain scan, or SQL and in-memory code, and require equal answers.
 * Tests that reopen the store close it first and then reset the cached instances.
 */
#include "local_store/tests/services/repository_test.h"

#include "local_store/src/services/local_tag_service.h"
#include "local_store/src/services/local_zolt_note_service.h"

#include "base/sql/sql.h"

#include <QFileInfo>
#include <QUuid>

#include <numeric>

using base::test::wait;
using cloud_client::ZoltNote;

namespace local_store::test {
namespace {

class NoteServiceTest : public RepositoryTest
{
protected:
    LocalZoltNoteService &notes() { return LocalZoltNoteService::getInstance(path()); }

    // Title and text are derived from the uuid, so a keyword taken from a uuid finds the note. No
    // update time is set, and the create time stays empty unless given, which leaves the stamping
    // to the service.
    static ZoltNote note(const QString &uuid, std::optional<QString> tags = std::nullopt,
                         std::optional<qint64> createMs = std::nullopt)
    {
        ZoltNote n;
        n.uuid = cloud_client::UuidValue(uuid);
        n.title = QString(QStringLiteral("title ") + uuid);
        n.textContent = QString(QStringLiteral("text of ") + uuid);
        n.tags = std::move(tags);
        if (createMs)
            n.createTime = base::DateTime::fromMs(*createMs);
        return n;
    }
    // The argument is spliced in after FROM, so it can be a bare table name or a table name
    // followed by a WHERE clause.
    qint64 count(const QString &where) { return scalar(QString(QStringLiteral("SELECT COUNT(*) FROM ") + where)); }
};

TEST_F(NoteServiceTest, InstancesPerPathIndependentOfTagService)
{
    EXPECT_EQ(&notes(), &LocalZoltNoteService::getInstance(path()));
    EXPECT_NE(&notes(), &LocalZoltNoteService::getInstance(path() + "2"));
    EXPECT_EQ(notes().path(), LocalTagService::getInstance(path()).path());
}

TEST_F(NoteServiceTest, CreateStampsTimesAndWritesOneVersion)
{
    ZoltNote n = note("11111111-1111-4111-8111-111111111111");
    // A user id set by the caller is not kept: the created note comes back with 0, and its version
    // names "0" as its author.
    n.userId = 5;
    const ZoltNote created = wait(notes().createNote(n));
    EXPECT_EQ(created.userId, 0);
    EXPECT_EQ(created.createTime->ms(), clock.nowMs());
    EXPECT_EQ(created.updateTime->ms(), clock.nowMs());
    const auto records = wait(notes().queryNoteRecords(n.uuid.toString()));
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].noteId.toString(), n.uuid.toString());
    // A version has a uuid of its own and points to its note through noteId, so one note can have
    // many versions.
    EXPECT_NE(records[0].uuid.toString(), n.uuid.toString());
    EXPECT_EQ(records[0].createBy, QStringLiteral("0"));

    // Creating the same uuid again replaces the note row but files another version: one note, two
    // records.
    wait(notes().createNote(n));
    EXPECT_EQ(count("zolt_note"), 1);
    EXPECT_EQ(count("zolt_note_record"), 2);
}

TEST_F(NoteServiceTest, UpdateMirrorsTagsAndClearsThem)
{
    const QString id = QStringLiteral("22222222-2222-4222-8222-222222222222");
    wait(notes().createNote(note(id, QStringLiteral("a"))));
    // The empty piece between the two commas must not become a tag, and the earlier tag "a" must
    // lose its link to this note.
    ZoltNote n = note(id, QStringLiteral("x,,y"));
    EXPECT_EQ(wait(notes().updateNote(n)).code, 200);
    EXPECT_EQ(wait(notes().queryNoteTagList()), (QStringList{"x", "y"}));
    // Absent tags in an update mean no tags, not "leave them as they are": the tag list is empty
    // afterwards.
    n.tags = std::nullopt;
    wait(notes().updateNote(n));
    EXPECT_TRUE(wait(notes().queryNoteTagList()).isEmpty());
    // One version from the create and one from each of the two updates.
    EXPECT_EQ(count("zolt_note_record"), 3);
}

TEST_F(NoteServiceTest, DeleteKeepsVersionsAndDropsRelations)
{
    const QString a = QStringLiteral("33333333-3333-4333-8333-333333333331");
    const QString b = QStringLiteral("33333333-3333-4333-8333-333333333332");
    wait(notes().createNote(note(a, QStringLiteral("t"))));
    wait(notes().createNote(note(b, QStringLiteral("t"))));
    // Both notes go in one call and are marked deleted with the clock's time. Their rows and
    // versions stay; the tag relations do not stay live.
    wait(notes().deleteNote({a, b}));
    EXPECT_FALSE(wait(notes().queryNoteByUuid(a)));
    EXPECT_EQ(wait(notes().queryNoteRecords(a)).size(), 1);
    EXPECT_EQ(count(QString(QStringLiteral("zolt_note WHERE deleted = 1 AND deleteTime = ")
                            + QString::number(clock.nowMs()))),
              2);
    EXPECT_EQ(count("zolt_tag_relation WHERE deleted = 0"), 0);
    EXPECT_TRUE(wait(notes().queryNoteByUuidList({})).isEmpty());
}

// A note deleted on another device arrives with its tags text: its links go,
// as deleteNote takes them, and its tags leave the note page's tag list.
TEST_F(NoteServiceTest, AReceivedDeleteUnlinksTheNotesTags)
{
    const QString a = QStringLiteral("33333333-3333-4333-8333-333333333341");
    const QString b = QStringLiteral("33333333-3333-4333-8333-333333333342");
    // "blue" is on both notes but listed once. After the first note is deleted it must survive
    // through the second, while "red" goes.
    wait(notes().batchInsertNotes({note(a, QStringLiteral("red,blue")), note(b, QStringLiteral("blue"))}));
    EXPECT_EQ(wait(notes().queryNoteTagList()), (QStringList{"blue", "red"}));
    // The deleted copy still names both tags, so linking tags from the text without looking at the
    // deleted flag would bring the relations back.
    ZoltNote gone = note(a, QStringLiteral("red,blue"));
    gone.deleted = true;
    gone.deleteTime = base::DateTime::fromMs(clock.nowMs());
    gone.updateTime = base::DateTime::fromMs(clock.nowMs() + 1000);
    wait(notes().batchInsertNotes({gone}));
    EXPECT_EQ(wait(notes().queryNoteTagList()), (QStringList{"blue"}));
    EXPECT_EQ(count(QStringLiteral("zolt_tag_relation WHERE deleted = 0 AND targetId = '") + a + u'\''), 0);
}

// 45 notes one minute apart; every third tagged "red", every fifth "blue".
class NotePagingTest : public NoteServiceTest
{
protected:
    void seed()
    {
        QList<ZoltNote> list;
        for (int i = 0; i < 45; ++i) {
            QStringList tags;
            if (i % 3 == 0)
                tags << QStringLiteral("red");
            if (i % 5 == 0)
                tags << QStringLiteral("blue");
            // The suffix starts at 10, so it is two digits for all 45 notes (10 to 54) and the
            // uuid keeps its length. A note with neither tag gets an empty tags text, not an
            // absent one.
            list << note(QString(QStringLiteral("00000000-0000-4000-8000-0000000000") + QString::number(10 + i)),
                         tags.join(QLatin1Char(',')), base0 + i * 60000);
        }
        wait(notes().batchInsertNotes(list));
    }
    // 2024-03-09T23:30:00Z: the first notes fall on the 9th in UTC, later ones on the 10th.
    const qint64 base0 = 1710027000000;
};

// One filter combination and the page sizes it must give. An empty tags list, keyword or date
// means no filter of that kind.
struct PageCase
{
    const char *name;
    QStringList tags;
    const char *keyword;
    const char *date;
    // Sizes in the order the pages are fetched, up to and including the first page shorter than
    // 20. A filter that finds nothing therefore expects one page of 0, not an empty list.
    QList<int> pageSizes;
};

class NotePagesTest : public NotePagingTest, public ::testing::WithParamInterface<PageCase>
{
};

TEST_P(NotePagesTest, PagesFollowCreateTime)
{
    seed();
    const auto &c = GetParam();
    QList<int> sizes;
    std::optional<qint64> before;
    // Kept across pages, not reset for each: a note repeated at a page boundary, or one out of
    // order, fails the strict comparison below.
    qint64 last = std::numeric_limits<qint64>::max();
    // The 45 notes need three pages at most. The bound ends the test if the cursor does not move
    // forward.
    for (int round = 0; round < 5; ++round) {
        const auto page = wait(
            notes().queryNoteList(QString::fromUtf8(c.keyword), c.tags, QString::fromUtf8(c.date), before));
        sizes << int(page.size());
        for (const auto &n : page) {
            EXPECT_LT(n.createTime->ms(), last);
            last = n.createTime->ms();
        }
        // A page holds up to 20 notes, so a shorter one is the last.
        if (page.size() < 20)
            break;
        // The oldest note of this page is the cursor of the next query, which returns notes
        // strictly older than it. That loses nothing here because the create times are a minute
        // apart.
        before = page.last().createTime->ms();
    }
    EXPECT_EQ(sizes, c.pageSizes);
}

// Several tags match when either is present: 15 red and 9 blue notes share numbers 0, 15 and 30,
// so 21 remain, paged as 20 and 1. The keyword case ends in the first digit of the suffix and so
// finds suffixes 10 to 19. The percent and underscore patterns would match every note if they
// worked as wildcards.
INSTANTIATE_TEST_SUITE_P(Notes, NotePagesTest,
                         ::testing::Values(PageCase{"all", {}, "", "", {20, 20, 5}},
                                           PageCase{"red", {"red"}, "", "", {15}},
                                           PageCase{"redOrBlue", {"red", "blue"}, "", "", {20, 1}},
                                           PageCase{"keyword", {}, "00000000-0000-4000-8000-00000000001", "", {10}},
                                           PageCase{"percentIsLiteral", {}, "title%0000000000", "", {0}},
                                           PageCase{"underscoreIsLiteral", {}, "00000000_0000", "", {0}},
                                           PageCase{"lonePercentIsLiteral", {}, "%", "", {0}},
                                           PageCase{"utcDay9", {}, "", "2024-03-09", {20, 10}},
                                           PageCase{"utcDay10", {}, "", "2024-03-10", {15}},
                                           PageCase{"noMatch", {"green"}, "", "", {0}}),
                         [](const auto &info) { return std::string(info.param.name); });

// The store picks the notes of a 标题 page and the list sorts what it holds
// again when one changes: both put the same notes first. Titles led by white
// space that SQLite's own trim() keeps, untitled ones, and characters above
// U+FFFF, which UTF-16 order puts before "（" and code point order after it.
TEST_F(NoteServiceTest, TitlePageTakesTheTwentyTheListPutsFirst)
{
    const QList<std::optional<QString>> titles = {
        QStringLiteral("\u3000a"),
        QStringLiteral("\u00a0b"),
        QStringLiteral("\u2003c\u2003"),
        QStringLiteral("\r\nd"),
        QStringLiteral("k01"),
        QStringLiteral("k02"),
        QStringLiteral("k03"),
        QStringLiteral("k04"),
        QStringLiteral("k05"),
        QStringLiteral("k06"),
        QStringLiteral("k07"),
        QStringLiteral("k08"),
        QStringLiteral("k09"),
        QStringLiteral("k10"),
        QStringLiteral("   "),
        std::nullopt,
        QStringLiteral("\u3000"),
        QStringLiteral("（注）"),
        QStringLiteral("ｚ"),
        QStringLiteral("😀 表情"),
        QStringLiteral("🚀"),
        QStringLiteral("𠀀"),
        QStringLiteral("笔记"),
        QStringLiteral("\u3000中"),
    };
    for (int i = 0; i < titles.size(); ++i) {
        // The index becomes the last two digits of the uuid, zero padded, so the page can be
        // turned back into positions in the titles list.
        ZoltNote n = note(QString::asprintf("77777777-7777-4777-8777-7777777777%02d", i));
        n.title = titles[i];
        wait(notes().createNote(n));
    }
    // a b c d k01..k10 中 未命名笔记 x3 笔记 （注） | ｚ 😀 🚀 𠀀
    const QList<int> first20 = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 23, 14, 15, 16, 22, 17};
    const QList<int> rest = {18, 19, 20, 21};

    QList<int> page;
    for (const auto &n : wait(notes().queryNoteList(QString(), {}, QString(), std::nullopt, NoteListOrder::titleAsc)))
        page << n.uuid.toString().right(2).toInt();
    EXPECT_EQ(page, first20);

    QList<int> listed(titles.size());
    std::iota(listed.begin(), listed.end(), 0);
    // The sort has to be stable: untitled notes compare equal, and the expected order relies on
    // them staying as they were.
    std::stable_sort(listed.begin(), listed.end(), [&](int a, int b) {
        return noteTitleKeyLess(noteTitleSortKey(titles[a]), noteTitleSortKey(titles[b]));
    });
    EXPECT_EQ(listed, first20 + rest);
    // A title of nothing but an ideographic space counts as untitled and sorts under the same name
    // as a missing title.
    EXPECT_EQ(noteTitleSortKey(titles[16]), QStringLiteral("未命名笔记"));
}

// Every character QString::trimmed cuts, and no other, is cut by the store's
// title key: all of the BMP through the SQL expression in one query.
TEST_F(NoteServiceTest, TitleKeyCutsTheWhiteSpaceQtCuts)
{
    QList<int> qt;
    // Surrogates are skipped here and in the SQL (55296 to 57343) because a lone one is not a
    // character.
    for (int c = 1; c < 0x10000; ++c)
        if ((c < 0xD800 || c > 0xDFFF) && QChar(char16_t(c)).isSpace())
            qt << c;
    // The tested character stands on both sides of an "a", so the key equals "a" just when it is
    // cut at the start and at the end alike.
    const QString sql = QStringLiteral(
                            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 65535) "
                            "SELECT x FROM c WHERE (x < 55296 OR x > 57343) AND ")
                        + noteTitleSortSql(QStringLiteral("(char(x) || 'a' || char(x))")) + QStringLiteral(" = 'a'");
    auto db = wait(LocalDatabase::getInstance(path()));
    // The recursive query produces the numbers in rising order, as the loop above does, so the two
    // lists can be compared directly.
    const QList<int> cut = wait(db->run([sql](SQLite::Database &raw) {
        return base::sql::queryAs(raw, sql, {}, [](const base::RowMap &r) { return int(*r.optInt("x")); });
    }));
    EXPECT_EQ(cut, qt);
    EXPECT_TRUE(qt.contains(0x3000)) << "the ideographic space of Chinese text";
}

// The first 标题 page reads the index on its key in order, not every note
// with its content sorted afterwards.
TEST_F(NoteServiceTest, TitlePageWalksItsIndex)
{
    // SQLite uses an index on an expression only when the query has the same expression, so the
    // ORDER BY is built with the same function that supplies the key elsewhere.
    const QString sql = QStringLiteral("EXPLAIN QUERY PLAN SELECT n.* FROM zolt_note n WHERE n.deleted = 0 ORDER BY ")
                        + noteTitleSortSql(QStringLiteral("n.title")) + QStringLiteral(" ASC LIMIT 20");
    auto db = wait(LocalDatabase::getInstance(path()));
    const QStringList plan = wait(db->run([sql](SQLite::Database &raw) {
        return base::sql::queryAs(raw, sql, {}, [](const base::RowMap &r) { return r.requireText("detail"); });
    }));
    const QString text = plan.join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("idx_note_deleted_title"))) << text.toStdString();
    // SQLite names a temporary B-tree in the plan when it has to sort the rows itself; reading the
    // index in order needs none.
    EXPECT_FALSE(text.contains(QStringLiteral("TEMP B-TREE"))) << text.toStdString();
}

// The trigram index only narrows the rows: its hits are those of the plain
// scan, for every keyword, after edits and deletes, and for a file that had
// notes before the index existed.
TEST_F(NoteServiceTest, IndexedSearchFindsWhatThePlainScanFinds)
{
    const QList<std::pair<const char *, const char *>> rows = {
        {"季度复盘报告", "本季度的复盘"},    {"Quarter REVIEW", "the schedule slipped"},
        {"say \"hi\" now", "quotes inside"}, {"emoji 😀 mark", "a 😀😀 pair"},
        {"100% done", "under_score"},        {"plain", "nothing to see"},
    };
    for (int i = 0; i < rows.size(); ++i) {
        // The row number is the last digit of the uuid and also sets the create time, one second
        // apart, so hits can be named by digit and come back highest first.
        ZoltNote n = note(QString(QStringLiteral("44444444-4444-4444-8444-44444444444")) + QString::number(i),
                          std::nullopt, qint64(1710000000000) + i * 1000);
        n.title = QString::fromUtf8(rows[i].first);
        n.textContent = QString::fromUtf8(rows[i].second);
        wait(notes().createNote(n));
    }
    // Trigrams need at least three characters, so "复盘", "😀😀" and "e" cannot be answered by the
    // index and must still find their notes. Others differ in case from the text or contain
    // quotes, "%" and "_".
    const char *keywords[] = {"季度复盘", "复盘", "review", "SCHE",    "chedule", "\"hi\"", "😀😀",
                              "😀 m",      "0% d", "der_s",  "nothing", "absent",  "e"};
    // Gives one line per keyword, such as "e=5,4,3,2,1", so that comparing two lists compares both
    // the hits and their order.
    const auto hits = [&] {
        QStringList out;
        for (const char *k : keywords) {
            QStringList ids;
            for (const auto &n : wait(notes().queryNoteList(QString::fromUtf8(k), {}, QString(), std::nullopt)))
                ids << n.uuid.toString().right(1);
            out << QString::fromUtf8(k) + QLatin1Char('=') + ids.join(QLatin1Char(','));
        }
        return out;
    };
    const QStringList indexed = hits();
    EXPECT_EQ(indexed, (QStringList{"季度复盘=0", "复盘=0", "review=1", "SCHE=1", "chedule=1", "\"hi\"=2", "😀😀=3",
                                    "😀 m=3", "0% d=4", "der_s=4", "nothing=5", "absent=", "e=5,4,3,2,1"}));

    // Edits and deletes reach the index.
    ZoltNote edited = note(QStringLiteral("44444444-4444-4444-8444-444444444445"));
    edited.title = QStringLiteral("季度复盘 again");
    edited.textContent = QStringLiteral("nothing new");
    wait(notes().updateNote(edited));
    wait(notes().deleteNote({QStringLiteral("44444444-4444-4444-8444-444444444441")}));
    // This phrase spans the new title "季度复盘 again", so it is found only if the edit itself was
    // indexed.
    EXPECT_EQ(wait(notes().queryNoteList(QStringLiteral("复盘 ag"), {}, QString(), std::nullopt)).size(), 1);
    EXPECT_TRUE(wait(notes().queryNoteList(QStringLiteral("review"), {}, QString(), std::nullopt)).isEmpty());
    // This delete goes round the service and removes the row itself, unlike deleteNote above, so
    // the later results also cover a row that has gone.
    exec(QStringLiteral("DELETE FROM zolt_note WHERE uuid = '44444444-4444-4444-8444-444444444442'"));
    const QStringList afterEdits = hits();

    // Without the index the same hits come from the scan.
    exec(QStringLiteral("DROP TABLE zolt_note_fts"));
    EXPECT_EQ(hits(), afterEdits);

    // A file opened again builds the index from the notes it holds.
    wait(LocalDatabase::close());
    // After the close the cached database object is dropped too, so the next query opens the file
    // anew and the index is built again.
    LocalDatabase::resetForTesting();
    EXPECT_EQ(hits(), afterEdits);
    // Equal hits could also come from the scan, so the index is asked directly. The inner double
    // quotes make the keyword one phrase with its space.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zolt_note_fts WHERE zolt_note_fts MATCH '\"复盘 ag\"'")), 1);
}

// A device filling an empty note table lets the index go and builds it once
// at the end: searches find the same notes while it is gone, after it is
// built, and after a restart that came before it was built.
TEST_F(NoteServiceTest, SearchIndexHeldWhileEmptyFindsTheSameNotes)
{
    // Yields 1 while the index table exists and 0 while it is held back.
    const auto indexed = [&] {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'zolt_note_fts'"));
    };
    // Asks the index itself, past the service, so it also counts notes marked deleted. It needs
    // the index table to exist.
    const auto matches = [&](const char *phrase) {
        return scalar(QString(QStringLiteral("SELECT COUNT(*) FROM zolt_note_fts WHERE zolt_note_fts MATCH '\"")
                              + QString::fromUtf8(phrase) + QStringLiteral("\"'")));
    };
    // The ids are sorted, so these checks are about which notes are found, not their order.
    const auto found = [&](const char *keyword) {
        QStringList ids;
        for (const auto &n : wait(notes().queryNoteList(QString::fromUtf8(keyword), {}, QString(), std::nullopt)))
            ids << n.uuid.toString().right(1);
        ids.sort();
        return ids.join(QLatin1Char(','));
    };
    const auto withText = [&](int i, const char *text) {
        ZoltNote n = note(QString(QStringLiteral("55555555-5555-4555-8555-55555555555")) + QString::number(i),
                          std::nullopt, qint64(1710000000000) + i * 1000);
        n.updateTime = n.createTime;
        n.textContent = QString::fromUtf8(text);
        return n;
    };

    // Keywords of three characters and more, which the index answers.
    ASSERT_TRUE(wait(notes().holdSearchIndexWhileEmpty()));
    EXPECT_EQ(indexed(), 0);
    wait(notes().batchInsertNotes(
        {withText(1, "季度复盘会 one"), withText(2, "季度 plan"), withText(3, "复盘会 three")}));
    // A note written here meanwhile, and an edit of a received one.
    wait(notes().createNote(withText(4, "local 复盘会")));
    ZoltNote edited = withText(2, "now 复盘会 too");
    wait(notes().updateNote(edited));
    wait(notes().deleteNote({QStringLiteral("55555555-5555-4555-8555-555555555553")}));
    // Note 2 is found through its edited text and note 4 through its local create, while the
    // deleted note 3 is left out, all without an index.
    EXPECT_EQ(found("复盘会"), QStringLiteral("1,2,4"));
    EXPECT_EQ(found("季度复盘"), QStringLiteral("1"));
    // The table has rows by now, yet the answer stays true: a hold already in force counts before
    // the emptiness of the table does.
    EXPECT_TRUE(wait(notes().holdSearchIndexWhileEmpty())) << "still held until restored";

    wait(notes().restoreSearchIndex());
    EXPECT_EQ(indexed(), 1);
    // QFileInfo gives 0 for an absent file as well, so a removed log passes just like a truncated
    // one.
    EXPECT_EQ(QFileInfo(path() + QStringLiteral("-wal")).size(), 0) << "the log of the build is given back";
    EXPECT_EQ(matches("复盘会"), 4) << "a deleted note keeps its row and text";
    EXPECT_EQ(found("复盘会"), QStringLiteral("1,2,4"));
    // The triggers are back: a later note reaches the index.
    wait(notes().createNote(withText(5, "after 复盘会")));
    EXPECT_EQ(matches("复盘会"), 5);
    EXPECT_EQ(found("复盘会"), QStringLiteral("1,2,4,5"));
    // A table with rows keeps its index.
    EXPECT_FALSE(wait(notes().holdSearchIndexWhileEmpty()));
    EXPECT_EQ(indexed(), 1);
}

TEST_F(NoteServiceTest, SearchIndexHeldAtARestartIsBuiltWhenTheFileOpens)
{
    ASSERT_TRUE(wait(notes().holdSearchIndexWhileEmpty()));
    ZoltNote n = note(QStringLiteral("66666666-6666-4666-8666-666666666661"));
    n.textContent = QStringLiteral("季度复盘会");
    wait(notes().batchInsertNotes({n}));
    wait(LocalDatabase::close());
    LocalDatabase::resetForTesting();
    // The note service is reset along with the database, so the new instance does not remember the
    // hold, as after a real restart.
    LocalZoltNoteService::resetForTesting();
    // The scan would give this hit as well; the direct query of the index that follows shows that
    // opening the file built it.
    EXPECT_EQ(wait(notes().queryNoteList(QStringLiteral("复盘会"), {}, QString(), std::nullopt)).size(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zolt_note_fts WHERE zolt_note_fts MATCH '\"复盘会\"'")), 1);
    // Nothing held by this instance: restoring is a no-op.
    wait(notes().restoreSearchIndex());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zolt_note_fts WHERE zolt_note_fts MATCH '\"复盘会\"'")), 1);
}

TEST_F(NotePagingTest, CountAndHeartMap)
{
    auto empty = wait(notes().queryCount());
    EXPECT_EQ(empty.data->at("allTotal"), 0);
    EXPECT_EQ(empty.data->at("weekTotal"), 0);
    seed();
    // Eight days before the clock's time lies outside the week, so this note raises the total to
    // 46 while the week's count stays at the 45 seeded notes.
    wait(notes().batchInsertNotes(
        {note("99999999-9999-4999-8999-999999999999", std::nullopt, clock.nowMs() - qint64(8) * 86400000)}));
    auto counts = wait(notes().queryCount());
    EXPECT_EQ(counts.data->at("allTotal"), 46);
    EXPECT_EQ(counts.data->at("weekTotal"), 45);
}

TEST_F(NoteServiceTest, RestoreFromRecord)
{
    const QString id = QStringLiteral("44444444-4444-4444-8444-444444444444");
    ZoltNote n = note(id, QStringLiteral("v1"));
    wait(notes().createNote(n));
    // Taken while there is just one version, so index 0 is certain to be the first text, whatever
    // order the records are listed in.
    const QString first = wait(notes().queryNoteRecords(id))[0].uuid.toString();
    n.title = QStringLiteral("second");
    n.tags = QStringLiteral("v2");
    clock.advanceMs(1000);
    wait(notes().updateNote(n));

    // An unknown version gives an empty result and writes nothing: the history still has its two
    // rows.
    EXPECT_FALSE(wait(notes().restoreFromRecord(QStringLiteral("nope"), id)));
    EXPECT_EQ(count("zolt_note_record"), 2);
    clock.advanceMs(1000);
    // Restoring is itself a save. The old title and tags become current again and a third version
    // is filed, so the second text stays in the history.
    auto restored = wait(notes().restoreFromRecord(first, id));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->title, QStringLiteral("title ") + id);
    EXPECT_EQ(wait(notes().queryNoteByUuid(id))->tags, QStringLiteral("v1"));
    EXPECT_EQ(count("zolt_note_record"), 3);
}

TEST_F(NoteServiceTest, BatchInsertIsOneTransaction)
{
    wait(notes().batchInsertNotes({}));
    // The refusal hits the version row of the second note, whose title the helper makes "title
    // bad". By then the first note has been handled, so a count of 0 shows that the whole batch
    // was rolled back.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON zolt_note_record WHEN NEW.title = 'title bad' "
                        "BEGIN SELECT RAISE(ABORT, 'no'); END"));
    EXPECT_ANY_THROW(wait(notes().batchInsertNotes({note("55555555-5555-4555-8555-555555555551"), note("bad")})));
    EXPECT_EQ(count("zolt_note"), 0);
    // The trigger is still there but ignores these titles, so the same first uuid can now be
    // stored: the failed batch left nothing in its way.
    wait(notes().batchInsertNotes(
        {note("55555555-5555-4555-8555-555555555551"), note("55555555-5555-4555-8555-555555555552")}));
    EXPECT_EQ(count("zolt_note"), 2);
    EXPECT_EQ(count("zolt_note_record"), 2);
}

// A version kept as replaced is one row of the history: one its own save or
// its arrival filed already takes the mark, and only another text or another
// time is a version of its own.
TEST_F(NoteServiceTest, AKeptVersionAlreadyFiledIsNotFiledAgain)
{
    struct Case
    {
        const char *name;
        // What filed the version before it is kept: 's' its save, 'r' its
        // arrival, '-' nothing (the note has only its first version).
        char filedBy;
        const char *keptTitle;
        qint64 keptMs; // 0: the time of the version filed last
        bool conflict;
        qint64 records; // of the note, after the keep
        qint64 marked;
    };
    // Traced for the first case: create and save file two versions, and keeping the second adds no
    // row but marks it, giving 2 and 1. In the fourth the kept text is 5000 ms later than the
    // single filed version, so it becomes a second row, which bears the mark.
    const Case cases[] = {
        {"filed by its save", 's', "第二版", 0, true, 2, 1},
        {"filed on arrival", 'r', "收到的", 0, true, 1, 1},
        {"filed, kept unmarked", 's', "第二版", 0, false, 2, 0},
        {"never filed", '-', "别处的", 5000, true, 2, 1},
        {"same time, other text", '-', "同一刻另一版", 0, true, 2, 1},
    };
    int at = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = QStringLiteral("77777777-7777-4777-8777-77777777777%1").arg(at++);
        ZoltNote version = note(id);
        if (c.filedBy == 'r') {
            version.title = QString::fromUtf8(c.keptTitle);
            version.updateTime = base::DateTime::fromMs(clock.nowMs());
            wait(notes().batchInsertNotes({version}));
        } else {
            version = wait(notes().createNote(version));
            if (c.filedBy == 's') {
                clock.advanceMs(1000);
                version.title = QString::fromUtf8(c.keptTitle);
                // Cleared so that the save does not carry over the time of the first version.
                version.updateTime.reset();
                wait(notes().updateNote(version));
            }
        }
        // Read back so that the kept version has the exact time stored. With keptMs at 0 it then
        // differs from the filed one in its title or not at all.
        version = *wait(notes().queryNoteByUuid(id));
        version.title = QString::fromUtf8(c.keptTitle);
        if (c.keptMs)
            version.updateTime = base::DateTime::fromMs(version.updateTime->ms() + c.keptMs);
        // Both calls file a version when it is missing; the conflict call also puts the mark in
        // createBy, which the last count looks for.
        if (c.conflict)
            wait(notes().keepConflictVersions({version}));
        else
            wait(notes().keepVersions({version}));
        const QString of = QStringLiteral("zolt_note_record WHERE noteId = '") + id + u'\'';
        EXPECT_EQ(count(of), c.records);
        EXPECT_EQ(count(of + QStringLiteral(" AND createBy = '")
                        + QString::fromLatin1(LocalZoltNoteService::kConflictMark) + u'\''),
                  c.marked);
        clock.advanceMs(1000);
    }
}

// Received notes replace a stored one unless it is newer: an edit made here
// while the merge was deciding stays. Every received version joins the history.
TEST_F(NoteServiceTest, ReceivedNotesNeverReplaceANewerStoredOne)
{
    const QString id = QStringLiteral("66666666-6666-4666-8666-666666666666");
    // Without a time the note is left with no update time at all, which is a case of its own in
    // the table below.
    auto version = [&](const char *title, std::optional<qint64> updateMs) {
        ZoltNote n = note(id);
        n.title = QString::fromUtf8(title);
        if (updateMs)
            n.updateTime = base::DateTime::fromMs(*updateMs);
        return n;
    };
    auto storedTitle = [&] {
        const auto stored = wait(notes().queryNoteByUuid(id));
        return stored ? stored->title.value_or(QString()) : QString();
    };
    struct Row
    {
        const char *name;
        const char *received;
        std::optional<qint64> receivedMs;
        const char *expected;
    };
    // The rows build on each other, so their order matters. An equal time replaces (3000 over
    // 3000), an older one does not (1000 against 3000), and when either side has no time the
    // received note wins, which is why 500 succeeds at the end.
    const Row rows[] = {
        {"none stored", "一", 2000, "一"},
        {"newer received", "二", 3000, "二"},
        {"same time", "二改", 3000, "二改"},
        {"older received", "旧", 1000, "二改"},
        {"no time received", "无时间", std::nullopt, "无时间"},
        {"after a stored row without time", "三", 500, "三"},
    };
    int versions = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        wait(notes().batchInsertNotes({version(row.received, row.receivedMs)}));
        EXPECT_EQ(storedTitle(), QString::fromUtf8(row.expected));
        EXPECT_EQ(count("zolt_note"), 1);
        // The count rises for the older note too: it loses against the stored one but still joins
        // the history.
        EXPECT_EQ(count("zolt_note_record"), ++versions);
    }
}

// The list's shape of a note, read from the file and cut from a copy in
// memory, for every kind of content: both keep the same, and neither the
// whole text of a long note.
TEST_F(NoteServiceTest, TheListingKeepsWhatACardShowsAndTheSameWhetherReadOrCut)
{
    const qsizetype map = LocalZoltNoteService::kListingMapLength;
    const qsizetype text = LocalZoltNoteService::kListingTextLength;
    const qsizetype lead = LocalZoltNoteService::kListingLeadIn;
    // The leading part is 2 characters repeated 5000 times, so the search phrase starts at offset
    // 10000 and its excerpt at 10000 less the lead-in.
    const QString longText = QString(QStringLiteral("前言")).repeated(5000) + QStringLiteral("关键词在这里")
                             + QString(QStringLiteral("后记")).repeated(5000);
    struct Case
    {
        const char *name;
        QString type;
        QString content;
        QString preview;
        QString keyword;
        bool contentKept;
        qsizetype previewLength;
        // Where the excerpt starts in the text, -1 for none.
        qsizetype excerptFrom;
    };
    // A mind map keeps its content up to the bound; one character more and both content and
    // preview go. A rich note never keeps its content here, and its overlong preview is cut to the
    // text length instead of dropped. A keyword found in the title but not in the text gives an
    // excerpt from the start.
    const QList<Case> cases = {
        {"a rich note", "richtext", longText, QStringLiteral("前言"), QString(), false, 2, -1},
        {"a small mind map", "mindmap", QStringLiteral(R"({"nodes":[]})"), QStringLiteral(R"({"nodes":[]})"), QString(),
         true, 12, -1},
        {"a mind map past the bound", "mindmap", QString(u'x').repeated(map + 1), QString(u'x').repeated(map + 1),
         QString(), false, 0, -1},
        {"a rich note whose preview is past the bound", "richtext", QStringLiteral("[]"),
         QString(u'y').repeated(map + 1), QString(), false, text, -1},
        {"a search hit deep in the text", "richtext", longText, QStringLiteral("前言"), QStringLiteral("关键词"), false,
         2, 10000 - lead},
        {"a search hit only in the title", "richtext", longText, QStringLiteral("前言"), QStringLiteral("标题"), false,
         2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZoltNote stored = note(QUuid::createUuid().toString(QUuid::WithoutBraces));
        stored.title = QStringLiteral("标题");
        stored.noteType = c.type;
        stored.noteContent = c.content;
        stored.previewContent = c.preview;
        stored.textContent = longText;
        wait(notes().createNote(stored));
        const auto read = wait(notes().queryNoteListingByUuids({stored.uuid.toString()}, c.keyword));
        ASSERT_EQ(read.size(), 1);
        const ZoltNote cut = LocalZoltNoteService::listingOf(stored, c.keyword);
        // The note read from the store and the one cut in memory pass the same checks, so a
        // difference between the SQL and the C++ rule fails one of them.
        for (const ZoltNote &listed : {read.first(), cut}) {
            EXPECT_EQ(listed.title, stored.title);
            EXPECT_EQ(listed.noteContent.has_value(), c.contentKept);
            EXPECT_EQ(listed.previewContent.value_or(QString()).size(), c.previewLength);
            // Without a keyword the text is absent altogether, not empty, so a listing does not
            // carry it.
            if (c.excerptFrom < 0) {
                EXPECT_FALSE(listed.textContent);
            } else {
                EXPECT_EQ(listed.textContent, longText.mid(c.excerptFrom, text));
            }
        }
        wait(notes().deleteNote({stored.uuid.toString()}));
    }
}

} // namespace
} // namespace local_store::test
