/*
 * Follows synced rows through three layers: the conversion of column types, the rule that merges
 * two versions of a row, and the store that keeps merged rows and their history per space.
 * Conversion works in place on a vector of JSON rows and may shorten it. The merge helper fills
 * its store from the local tables on first use, through a loader that the fixture replaces with a
 * recording one. The last test drives the store directly, over a folder it opens twice.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/zolt_model_convert.h"
#include "app/service/sync/zoltbak_merge_store.h"
#include "app/service/sync/zoltbak_row_merge_helper.h"
#include "base/box/box.h"
#include "base/box/box_store.h"
#include "base/json_util.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavrio;
using base::Json;
using base::test::wait;

TEST(ZoltModelConvert, NoteColumns)
{
    std::vector<Json> rows{Json::parse(R"({"id":"12","uuid":7,"top":1,"favorite":"TRUE","createTime":0,
        "createdTime":"kept","other":"x"})"),
                           Json::parse(R"({"top":2,"favorite":"yes","uuid":null})"), Json::parse("[1]"),
                           Json::parse(R"({"serverMergeTime":3.9})")};
    // Rows are changed in place and the array row is removed, so the later indexes shift: rows[2]
    // is the fourth input.
    ZoltModelConvert::convertToVoMap(ZoltbakDataType::note, rows);
    ASSERT_EQ(rows.size(), 3u); // the non-map row is dropped, order kept
    // Types follow the column and not the input: the text "12" becomes a number, the number 7
    // becomes text, and both 1 and "TRUE" become true.
    EXPECT_EQ(rows[0]["id"], 12);
    EXPECT_EQ(rows[0]["uuid"], "7");
    EXPECT_EQ(rows[0]["top"], true);
    EXPECT_EQ(rows[0]["favorite"], true);
    // For a note, a time in milliseconds becomes ISO text. createdTime is a different key and
    // passes through untouched.
    EXPECT_EQ(base::fromStd(rows[0]["createTime"].get<std::string>()), base::DateTime::fromMs(0).toIso8601());
    EXPECT_EQ(rows[0]["createdTime"], "kept");
    // A number other than 1 counts as false, while text that is no boolean becomes null.
    EXPECT_EQ(rows[1]["top"], false);
    EXPECT_TRUE(rows[1]["favorite"].is_null());
    EXPECT_TRUE(rows[1]["uuid"].is_null());
    // A column the row lacks is not added, so absent and null stay distinct.
    EXPECT_FALSE(rows[2].contains("uuid"));
    // Fractions are cut off, not rounded: 3.9 gives 3.
    EXPECT_EQ(rows[2]["serverMergeTime"], 3);
}

TEST(ZoltModelConvert, TagAndTaskColumns)
{
    std::vector<Json> tags{
        Json::parse(R"({"deleted":true,"createTime":"2024-01-02T03:04:05.000Z","updateTime":"1700000000000"})")};
    // Tags go the other way from notes: a boolean becomes 0 or 1 and times become milliseconds.
    // ISO text is parsed, and text made of digits is taken as milliseconds already.
    ZoltModelConvert::convertToVoMap(ZoltbakDataType::tag, tags);
    EXPECT_EQ(tags[0]["deleted"], 1);
    EXPECT_EQ(tags[0]["createTime"], 1704164645000LL);
    EXPECT_EQ(tags[0]["updateTime"], 1700000000000LL);

    std::vector<Json> tasks{Json::parse(R"({"completed":"false"})"),
                            Json::parse(R"({"completed":"true","isCompleted":1})"),
                            Json::parse(R"({"createTime":99999999999999999})")};
    ZoltModelConvert::convertToVoMap(ZoltbakDataType::task, tasks);
    ASSERT_EQ(tasks.size(), 2u); // out-of-range time drops the row
    // With no isCompleted in the row, the value is derived from the text in completed, which
    // itself stays as it was.
    EXPECT_EQ(tasks[0]["isCompleted"], false);
    EXPECT_EQ(tasks[0]["completed"], "false");
    EXPECT_EQ(tasks[1]["isCompleted"], true);

    std::vector<Json> docs{Json::parse(R"({"orderIndex":3.9,"title":5})")};
    ZoltModelConvert::convertToVoMap(ZoltbakDataType::docNode, docs);
    EXPECT_EQ(docs[0]["orderIndex"], 3);
    EXPECT_EQ(docs[0]["title"], "5");
}

// One merge of two versions. The JSON in expected names just the keys to compare, so a case can
// leave the rest of the merged row open.
struct MergeCase
{
    const char *name;
    const char *stored;
    const char *incoming;
    const char *expected;
};

class RowMerge : public ::testing::TestWithParam<MergeCase>
{
};

TEST_P(RowMerge, Rule)
{
    const MergeCase c = GetParam();
    // The order of the arguments matters: on equal times the second one, the incoming row, wins.
    const Json merged = ZoltbakRowMergeHelper::defaultRowMerge(Json::parse(c.stored), Json::parse(c.incoming));
    const Json expected = Json::parse(c.expected);
    // Walks the expected keys and not the merged ones. A key named there must exist in the merged
    // row, because indexing a const Json with a missing key is undefined.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(merged[it.key()], it.value()) << c.name << " " << it.key() << " " << merged.dump();
}

// Content and deletion are judged separately. In the second case the stored content wins with 150
// against 130, but the stored deletion at 120 is older than the incoming state at 130, so the row
// is live again and its deletion fields are null. In the third, the deletion at 110 beats the
// update at 100 and brings its title along. File records are compared by modifiedOn, 200 against
// 100. In the last, the incoming times count as 0, so the stored ISO time wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowMerge,
    ::testing::Values(MergeCase{"tie goes to incoming", R"({"updateTime":100,"title":"old"})",
                                R"({"updateTime":100,"title":"new"})", R"({"title":"new"})"},
                      MergeCase{"content and deletion from different sides",
                                R"({"updateTime":150,"deleteTime":120,"deleted":true,"title":"stored"})",
                                R"({"updateTime":130,"deleted":false,"title":"incoming"})",
                                R"({"title":"stored","deleted":false,"deleteTime":null,"deletedBy":null})"},
                      MergeCase{"later deletion wins whole", R"({"updateTime":100,"deleted":false,"title":"a"})",
                                R"({"updateTime":90,"deleteTime":110,"deleted":true,"title":"b"})",
                                R"({"title":"b","deleted":true})"},
                      MergeCase{"a file record's earlier version arriving last leaves the later one",
                                R"({"createdOn":100,"modifiedOn":200,"url":"tavrio/public/assets/p.png"})",
                                R"({"createdOn":100,"modifiedOn":100,"url":null})",
                                R"({"url":"tavrio/public/assets/p.png"})"},
                      MergeCase{"iso text counts, bad text and reals count 0",
                                R"({"updateTime":"2024-01-02T03:04:05Z","title":"a"})",
                                R"({"updateTime":1.7e12,"createTime":"soon","title":"b"})", R"({"title":"a"})"}));

namespace {

class MergeStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ConfigServiceImpl::resetForTesting();
        ZoltbakRowMergeHelper::resetForTesting();
        wait(ConfigServiceImpl::instance().init(home.file("config")));
        // The helper is looked up by this uuid, and the space's storage folder lies in the
        // temporary home, so a store outlives a reset of the helper within one test.
        SpaceConfig s;
        s.uuid = "sp";
        s.storagePath = home.file("space");
        wait(SpaceConfigService::instance().addConfig(s));
        // Stands in for reading the local tables and notes each table asked for, which lets a test
        // tell a fill from a plain reopening.
        ZoltbakRowMergeHelper::setTableLoaderForTesting(
            [this](const QString &, const QString &table) -> QCoro::Task<std::vector<Json>> {
                loaded << table;
                if (table == "zolt_note") {
                    std::vector<Json> rows;
                    // 250 old rows with the lowest useful time, 1; row 0 is marked deleted, which
                    // leaves 249 to count.
                    for (int i = 0; i < 250; ++i)
                        rows.push_back(
                            Json{{"uuid", "old" + std::to_string(i)}, {"updateTime", 1}, {"deleted", i == 0 ? 1 : 0}});
                    co_return rows;
                }
                // One table fails to load. The fill must go on past it and leave that type with a
                // count of 0.
                if (table == "zolt_task")
                    throw std::runtime_error("no such table");
                co_return std::vector<Json>{};
            });
    }
    void TearDown() override
    {
        ZoltbakRowMergeHelper::resetForTesting();
        ConfigServiceImpl::resetForTesting();
    }
    ZoltbakRowMergeHelper &helper() { return ZoltbakRowMergeHelper::getInstance("sp"); }

    base::test::TempHome home;
    QStringList loaded;
};

} // namespace

TEST_F(MergeStoreTest, FirstOpenFillsFromTheLocalTablesOnce)
{
    // Merging no rows is enough to open the store and start the fill.
    EXPECT_TRUE(wait(helper().mergeRows(ZoltbakDataType::note, {})).empty());
    // The failing task table is among the 16, since its name is recorded before the throw.
    EXPECT_EQ(loaded.size(), 16);
    EXPECT_EQ(wait(helper().queryCount("note")), 249); // one old row is deleted
    EXPECT_EQ(wait(helper().queryCount("task")), 0);

    ZoltbakRowMergeHelper::resetForTesting(); // a new process: the stored version is 1
    loaded.clear();
    ZoltbakRowMergeHelper::setTableLoaderForTesting(
        [this](const QString &, const QString &t) -> QCoro::Task<std::vector<Json>> {
            loaded << t;
            co_return std::vector<Json>{};
        });
    // The store on disk already records its fill, so this opening asks the new loader for nothing.
    wait(helper().mergeRows(ZoltbakDataType::note, {}));
    EXPECT_TRUE(loaded.isEmpty());
}

TEST_F(MergeStoreTest, AnswersOneRowPerInputAndKeepsAHundredOfHistory)
{
    auto first = wait(
        helper().mergeRows(ZoltbakDataType::note, {Json{{"uuid", "n"}, {"updateTime", 100}, {"title", "a"}}}));
    // The row at time 50 loses to the stored one at 100 and is answered with the stored state. The
    // row without a uuid is still answered, and is stored under the key "note.null".
    auto second = wait(helper().mergeRows(
        ZoltbakDataType::note, {Json{{"uuid", "n"}, {"updateTime", 50}, {"title", "b"}}, Json{{"title", "no uuid"}}}));
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0]["title"], "a"); // the stored state stands
    EXPECT_TRUE(wait(helper().storedText("note.null")).has_value());

    // Times fall from 1000 to 900 over 101 merges, so the order of arrival is the reverse of the
    // order by time. The first arrival, at 1000, must still be at the front after the cut to 100.
    for (int i = 0; i < 101; ++i)
        wait(helper().mergeRows(ZoltbakDataType::link, {Json{{"uuid", "l"}, {"updateTime", 1000 - i}}}));
    const Json history = Json::parse(wait(helper().storedText("link.l.history")).value_or("").toStdString());
    ASSERT_EQ(history.size(), 100u);
    // the 101st entry pushed out the one with the smallest row time: the list starts after it
    EXPECT_EQ(history.front()["updateTime"], 1000);
}

TEST_F(MergeStoreTest, ALocalEditStandsAgainstAnEarlierRemoteVersion)
{
    wait(helper().mergeRows(ZoltbakDataType::note, {Json{{"uuid", "n"}, {"updateTime", 100}, {"title", "remote v1"}}}));
    // Unlike mergeRows, this skips a row without a uuid, so "note.null" never comes to exist.
    wait(helper().recordLocalRows(ZoltbakDataType::note, {Json{{"uuid", "n"}, {"updateTime", 300}, {"title", "local"}},
                                                          Json{{"title", "no uuid is not recorded"}}}));
    // Time 200 is newer than the first remote version but older than the local edit at 300. Had
    // the edit not been recorded, "remote v2" would win here.
    auto merged = wait(
        helper().mergeRows(ZoltbakDataType::note, {Json{{"uuid", "n"}, {"updateTime", 200}, {"title", "remote v2"}}}));
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0]["title"], "local");
    EXPECT_FALSE(wait(helper().storedText("note.null")).has_value());
    const Json history = Json::parse(wait(helper().storedText("note.n.history")).value_or("").toStdString());
    ASSERT_GE(history.size(), 2u);
    EXPECT_EQ(history[0]["title"], "remote v1");
}

TEST_F(MergeStoreTest, ANewLocalRowStartsItsHistoryWithItself)
{
    const Json first{{"uuid", "fresh"}, {"updateTime", 100}, {"title", "第一版 \"quoted\""}};
    wait(helper().recordLocalRows(ZoltbakDataType::note, {first}));
    const QString stored = wait(helper().storedText("note.fresh.history")).value_or(QString());
    EXPECT_EQ(Json::parse(stored.toStdString()), Json::array({first}));
    // The stored text must match the usual serialisation exactly, which the quotes and the Chinese
    // title put to the test; equal parsed values alone would not show that.
    EXPECT_EQ(stored, base::jsonToString(Json::array({first})));

    const Json second{{"uuid", "fresh"}, {"updateTime", 200}, {"title", "second"}};
    wait(helper().recordLocalRows(ZoltbakDataType::note, {second}));
    const Json history = Json::parse(wait(helper().storedText("note.fresh.history")).value_or("").toStdString());
    // History grows at the end, oldest first.
    EXPECT_EQ(history, Json::array({first, second}));
}

// A store whose file held nothing answers from what was written since it
// opened, past the writes still queued; opened again it reads the file.
TEST(ZoltbakMergeStoreFile, ReadsSeeEveryWriteWhetherTheFileStartedEmptyOrNot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        // The inner scope ends this store before the same folder is opened again below.
        auto store = wait(ZoltbakMergeStore::open(dir.path(), QStringLiteral("box")));
        EXPECT_FALSE(wait(store->read(QStringLiteral("a"))));
        store->write(QStringLiteral("a"), QStringLiteral("1"));
        wait(store->flush());
        // Asking for several keys returns the ones found; the missing b has no entry at all.
        EXPECT_EQ(wait(store->read(QStringList{QStringLiteral("a"), QStringLiteral("b")})),
                  (QHash<QString, QString>{{QStringLiteral("a"), QStringLiteral("1")}}));
        // Far more writes than may wait on the store's thread.
        for (int i = 0; i < 5000; ++i)
            store->write(QStringLiteral("k%1").arg(i), QString::number(i));
        // No flush comes between the loop and these reads, so they must see writes that may still
        // be queued.
        EXPECT_EQ(wait(store->read(QStringLiteral("k0"))), QStringLiteral("0"));
        EXPECT_EQ(wait(store->read(QStringLiteral("k4999"))), QStringLiteral("4999"));
        EXPECT_FALSE(wait(store->read(QStringLiteral("k5000"))));
    }
    // The 5000 writes were never flushed explicitly, so finding k123 here shows that ending the
    // first store wrote out its queue.
    auto store = wait(ZoltbakMergeStore::open(dir.path(), QStringLiteral("box")));
    EXPECT_EQ(wait(store->read(QStringLiteral("k123"))), QStringLiteral("123"));
    EXPECT_EQ(wait(store->read(QStringLiteral("a"))), QStringLiteral("1"));
    EXPECT_FALSE(wait(store->read(QStringLiteral("zz"))));
}
