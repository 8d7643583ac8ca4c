/*
 * Exercises packing a space's synchronised rows into a local cache box, reading them back and
 * clearing them. The fixture registers a space "sp" under a temporary home, and insert() writes
 * rows straight into that space's database, so packing works on real tables. Progress is checked
 * through the text the service prints, contents through the entries readCachedData returns. Config
 * and database are process-wide singletons, which is why the fixture resets them around each test.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/data_cache_service_impl.h"
#include "app/utils/space_util.h"
#include "base/box/box.h"
#include "base/box/box_store.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "cloud_client/src/protocol/entity_records.h"
#include "local_store/src/database/local_database.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <gtest/gtest.h>

#include <QUuid>

using namespace tavrio;
using base::test::wait;

namespace {

class DataCacheServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both resets come before init, so nothing an earlier test loaded leaks in. The space is
        // added last because addConfig needs a config service that is already initialised.
        ConfigServiceImpl::resetForTesting();
        local_store::LocalDatabase::resetForTesting();
        wait(ConfigServiceImpl::instance().init(home.file("config")));
        SpaceConfig s;
        s.uuid = "sp";
        s.storagePath = home.file("space");
        wait(SpaceConfigService::instance().addConfig(s));
    }
    void TearDown() override
    {
        // The fixture object, and with it the home member, outlives TearDown, so the database is
        // closed while its directory is still held.
        wait(local_store::LocalDatabase::close());
        local_store::LocalDatabase::resetForTesting();
        ConfigServiceImpl::resetForTesting();
    }
    // Adds count rows with the given deleted flag. Uuids derive from the table name and startAt +
    // i, so they repeat from run to run; a second call on one table needs another startAt, or it
    // produces the same uuids again.
    void insert(const char *table, int count, int deleted = 0, int startAt = 0)
    {
        auto db = wait(local_store::LocalDatabase::getInstance(wait(SpaceUtil::getDatabasePath("sp"))));
        // A table name can't be a bound parameter, so it is joined into the text; callers pass
        // literals.
        const std::string sql = std::string("INSERT INTO ") + table + "(uuid, deleted) VALUES(?, ?)";
        wait(db->run([=](SQLite::Database &d) {
            // One transaction covers the whole batch. If a statement throws, the destructor rolls
            // back and no partial batch remains.
            SQLite::Transaction tx(d);
            SQLite::Statement st(d, sql);
            for (int i = 0; i < count; ++i) {
                // The uuid its record reads: rows are packed in their service's form.
                st.bind(1, QUuid::createUuidV5(QUuid(), QString::fromLatin1(table) + QString::number(startAt + i))
                               .toString(QUuid::WithoutBraces)
                               .toStdString());
                st.bind(2, deleted);
                st.exec();
                // SQLite refuses new bindings on a statement that has been stepped and not reset.
                st.reset();
            }
            tx.commit();
        }));
    }

    base::test::TempHome home;
};

} // namespace

TEST_F(DataCacheServiceTest, EmptySpacePacksNothing)
{
    DataCacheServiceImpl cache("sp");
    EXPECT_FALSE(wait(cache.packLocalData()));
    EXPECT_FALSE(wait(cache.hasCache()));
    EXPECT_TRUE(wait(cache.readCachedData()).isEmpty());
}

TEST_F(DataCacheServiceTest, PacksEverySynchronisedKindButDeletedRows)
{
    insert("zolt_note", 3);
    // Starts at 100 to stay clear of the live notes' uuids, which use 0 to 2.
    insert("zolt_note", 2, 1, 100);
    insert("zolt_file_info", 2, 1);
    insert("zolt_link", 1);
    insert("zolt_task_node_record", 1);
    insert("zolt_link_set", 1);
    DataCacheServiceImpl cache("sp");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(wait(cache.packLocalData()));
    ASSERT_TRUE(wait(cache.packLocalData())); // a second pack replaces the first
    const std::string out = testing::internal::GetCapturedStdout();
    // 3 live notes + 2 files + 1 link + 1 task node record + 1 link set = 8; the 2 deleted notes
    // are left out.
    EXPECT_NE(out.find("✅ 数据打包完成: 共 8 条"), std::string::npos) << out;

    const auto rows = wait(cache.readCachedData());
    ASSERT_EQ(rows.size(), 8);
    QStringList types;
    for (const auto &r : rows)
        types << r.type;
    EXPECT_TRUE(types.contains("link"));
    EXPECT_TRUE(types.contains("taskNodeRecord"));
    EXPECT_TRUE(types.contains("linkSet"));
    EXPECT_EQ(types.count("file"), 2); // file records are packed whatever their flag
    EXPECT_EQ(types.count("note"), 3);
    // As the note service pushes it: yes/no as booleans, which every device reads.
    const base::Json note = base::parseJson(rows[std::size_t(types.indexOf("note"))].content);
    EXPECT_EQ(note["deleted"], false);
    EXPECT_EQ(note["top"], false);
    EXPECT_NO_THROW(cloud_client::ZoltNote::fromJson(note));
    // The cached box answers a second read the same way: returning it left it in place.
    EXPECT_TRUE(wait(cache.hasCache()));
    EXPECT_EQ(wait(cache.readCachedData()).size(), rows.size());

    wait(cache.clearCache());
    EXPECT_FALSE(wait(cache.hasCache()));
}

TEST_F(DataCacheServiceTest, PagesOfFiveHundred)
{
    // The pair sits on the page boundary: 500 rows fill exactly one page with no empty second one,
    // and 501 spill a single row into page two.
    insert("zolt_note", 500);
    insert("zolt_task", 501);
    DataCacheServiceImpl cache("sp");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(wait(cache.packLocalData()));
    const auto rows = wait(cache.readCachedData());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("✅ 打包 note: 共 500 条，分 1 批"), std::string::npos) << out;
    EXPECT_NE(out.find("✅ 打包 task: 共 501 条，分 2 批"), std::string::npos) << out;
    EXPECT_NE(out.find("📖 读取缓存进度: 1001/1001 (100.0%)"), std::string::npos) << out;
    EXPECT_EQ(rows.size(), 1001);
}

TEST_F(DataCacheServiceTest, BadEntryIsSkippedAndMissingSpaceFailsQuietly)
{
    insert("zolt_note", 2);
    DataCacheServiceImpl cache("sp");
    ASSERT_TRUE(wait(cache.packLocalData()));
    // Overwrites one of the two packed entries through the same box the service uses. The read
    // then returns 1 entry instead of failing as a whole.
    base::BoxStore::instance().box(home.file("space/.cache"), "local_upload_cache")->put("data_1", "{not json");
    EXPECT_EQ(wait(cache.readCachedData()).size(), 1);

    // No config exists for this space, so no database path can be found for it. Each call has to
    // report false or empty, and clearCache has to return without throwing.
    DataCacheServiceImpl nowhere("nobody");
    EXPECT_FALSE(wait(nowhere.packLocalData()));
    EXPECT_FALSE(wait(nowhere.hasCache()));
    EXPECT_TRUE(wait(nowhere.readCachedData()).isEmpty());
    wait(nowhere.clearCache());
}
