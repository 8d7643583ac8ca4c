/*
 * Checks the list of spaces that the space service keeps as one JSON text in the configuration
 * store: what it refuses, what it drops on reading, how credentials are stored and what becomes of
 * a list it cannot read. Tests go through the service, or write and read the raw text under its
 * key to set up or inspect states the service itself would not show. The store is a singleton, so
 * the fixture resets it and opens a new one under a temporary home for each test. The record's own
 * JSON form is tested without a store.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "base/error.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QDir>
#include <QFile>

#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

using namespace tavrio;
using base::test::wait;

namespace {

class SpaceConfigServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ConfigServiceImpl::resetForTesting();
        wait(ConfigServiceImpl::instance().init(home.file("config")));
    }
    void TearDown() override { ConfigServiceImpl::resetForTesting(); }

    // Without a path the field stays unset instead of holding an empty string.
    static SpaceConfig space(const QString &uuid, const QString &path = {})
    {
        SpaceConfig s;
        s.uuid = uuid;
        s.name = "n-" + uuid;
        if (!path.isEmpty())
            s.storagePath = path;
        return s;
    }
    // Gives the message of an InvalidArgumentError, or an empty string when the task finishes. Any
    // other exception passes through and fails the test.
    static QString messageOf(QCoro::Task<void> task)
    {
        try {
            wait(std::move(task));
        } catch (const base::InvalidArgumentError &e) {
            return e.message();
        }
        return {};
    }
    SpaceConfigServiceImpl &svc() { return SpaceConfigService::instance(); }
    ConfigServiceImpl &store() { return ConfigServiceImpl::instance(); }

    base::test::TempHome home;
};

} // namespace

TEST_F(SpaceConfigServiceTest, InvariantsAndExactErrors)
{
    // The entry that the duplicate checks below run into, once by uuid and once by path.
    wait(svc().addConfig(space("a", "/p/a")));
    EXPECT_EQ(messageOf(svc().addConfig(space(""))), "UUID不能为空");
    EXPECT_EQ(messageOf(svc().addConfig(space("a"))), "配置已存在，UUID: a");
    EXPECT_EQ(messageOf(svc().addConfig(space("b", "/p/a"))), "相同存储路径的配置已存在: /p/a");
    EXPECT_EQ(messageOf(svc().updateConfig(space("zz"))), "配置不存在，UUID: zz");
    EXPECT_EQ(messageOf(svc().updateCurrentSpace("zz")), "空间配置不存在，UUID: zz");
    EXPECT_EQ(messageOf(svc().deleteConfig("")), "UUID不能为空");
    wait(svc().addConfig(space("c"))); // spaces without a path are never compared
    wait(svc().addConfig(space("d")));
    // These are a, c and d: the refused calls left nothing in the list.
    EXPECT_EQ(wait(svc().queryAllConfigs()).size(), 3);
}

TEST_F(SpaceConfigServiceTest, UpdateKeepsCreateTimeAndDeleteKeepsCurrent)
{
    wait(svc().addConfig(space("a")));
    const auto created = wait(svc().queryConfig("a"))->createTime;
    // space() sets no time, so this one was given by the service when the space was added.
    ASSERT_TRUE(created);
    SpaceConfig renamed = space("a");
    renamed.name = "新名字";
    // An update must ignore the caller's create time and keep the stored one.
    renamed.createTime = base::DateTime::fromMs(1);
    wait(svc().updateConfig(renamed));
    const auto after = wait(svc().queryConfig("a"));
    EXPECT_EQ(after->name, QString("新名字"));
    EXPECT_EQ(after->createTime, created);

    wait(svc().updateCurrentSpace("a"));
    wait(svc().deleteConfig("a"));
    // Deleting the current space does not clear its id. The id can therefore name a space that is
    // gone, and callers of getCurrentSpace have to expect no value.
    EXPECT_EQ(svc().getCurrentSpaceId(), QString("a"));
    EXPECT_FALSE(wait(svc().getCurrentSpace()).has_value());
}

TEST_F(SpaceConfigServiceTest, ReadingKeepsTheFirstOfSpacesSharingAPath)
{
    // Written past the service, because addConfig refuses a second space with the same path.
    store().writeConfig<QString>(SpaceConfigServiceImpl::kConfigListKey,
                                 QString(R"([{"uuid":"a","storagePath":"/x"},{"uuid":"b","storagePath":"/x"},{"uuid":"c"}])"));
    const auto list = wait(svc().queryAllConfigs());
    // b shares /x with a and comes later, so it is dropped; c has no path and stays.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].uuid, QString("a"));
    EXPECT_EQ(list[1].uuid, QString("c"));
}

TEST_F(SpaceConfigServiceTest, CredentialsAreProtectedAtRestAndLegacyClearTextReads)
{
    SpaceConfig s = space("a");
    s.serverType = "webdav";
    s.serverConfig = R"({"password":"hunter2"})";
    s.keyConfig = R"({"secret":"k3y"})";
    wait(svc().addConfig(s));
    // Reading the raw text shows what is really stored; the service gives the credentials back in
    // clear, as the check on serverConfig shows.
    const QString stored = *store().readConfig<QString>(SpaceConfigServiceImpl::kConfigListKey);
    EXPECT_FALSE(stored.contains("hunter2"));
    EXPECT_FALSE(stored.contains("k3y"));
    EXPECT_EQ(wait(svc().queryConfig("a"))->serverConfig, s.serverConfig);

    // The database is opened through a connection of its own, which sees only what has been
    // written out, so the flush has to finish first.
    wait(store().flush());
    SQLite::Database db(home.file("config/config.box.db").toStdString());
    EXPECT_EQ(db.execAndGet("SELECT count(*) FROM entries WHERE value LIKE '%hunter2%'").getInt(), 0);

    // An entry whose credentials were stored in clear is still read, and its text comes back as it
    // stands.
    store().writeConfig<QString>(SpaceConfigServiceImpl::kConfigListKey,
                                 QString(R"([{"uuid":"old","serverConfig":"{\"password\":\"p\"}"}])"));
    EXPECT_EQ(wait(svc().queryConfig("old"))->serverConfig, QString(R"({"password":"p"})"));
}

TEST_F(SpaceConfigServiceTest, UnreadableListIsKeptBeforeASaveReplacesIt)
{
    // Each text fails at another depth: no JSON, no list, an entry that is no object, and a uuid
    // that is no string.
    for (const char *bad : {"not json", "{}", "[1]", R"([{"uuid":5}])"}) {
        store().writeConfig<QString>(SpaceConfigServiceImpl::kConfigListKey, QString(bad));
        EXPECT_TRUE(wait(svc().queryAllConfigs()).isEmpty()) << bad;
        // The save replaces the whole text under the list key, so the unreadable one is first
        // copied to the backup key. Each round overwrites the backup with the latest bad text.
        wait(svc().addConfig(space("new")));
        EXPECT_EQ(store().readConfig<QString>(SpaceConfigServiceImpl::kConfigListBackupKey), QString(bad));
        EXPECT_EQ(wait(svc().queryAllConfigs()).size(), 1);
    }
}

TEST_F(SpaceConfigServiceTest, CreateDefaultSpaceMakesTheFolderAndTheCurrentSpace)
{
    const QString id = wait(svc().createDefaultSpace());
    const auto s = wait(svc().getCurrentSpace());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->uuid, id);
    EXPECT_EQ(s->name, QString("默认空间"));
    // The folder is named by the new space's id, so the path can be worked out from the returned
    // value.
    EXPECT_EQ(s->storagePath, home.path() + "/Documents/" + id);
    EXPECT_TRUE(QDir(*s->storagePath).exists());
    EXPECT_FALSE(s->serverType.has_value());
}

TEST(SpaceConfigRecord, JsonFormAndEquality)
{
    SpaceConfig a;
    a.uuid = "u";
    a.name = "n";
    // Keys keep a fixed order, and unset fields are written as null instead of being left out.
    EXPECT_EQ(base::jsonToString(a.toJson()),
              R"({"uuid":"u","name":"n","storagePath":null,"serverType":null,"serverConfig":null,"keyConfig":null,"createTime":null})");
    const auto lenient = SpaceConfig::fromJson(base::Json::parse(R"({"uuid":"u","createTime":"yesterday"})"));
    // A date that cannot be read becomes an unset field, while a name of the wrong type throws.
    EXPECT_FALSE(lenient.createTime.has_value());
    EXPECT_THROW(SpaceConfig::fromJson(base::Json::parse(R"({"name":1})")), std::invalid_argument);
    SpaceConfig b = a;
    b.name = "other";
    // The name takes no part in equality, so a renamed space still equals its earlier self. To
    // find a changed name, compare the field.
    EXPECT_EQ(a, b);
    const auto timed = SpaceConfig::fromJson(base::Json::parse(R"({"createTime":"2024-01-02T03:04:05.123456Z"})"));
    // The fraction survives to the microsecond; a cut to milliseconds would give .123.
    EXPECT_EQ(base::fromStd(timed.toJson()["createTime"].get<std::string>()), "2024-01-02T03:04:05.123456Z");
}
