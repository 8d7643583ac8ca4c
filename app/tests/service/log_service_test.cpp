#include "app/service/config/config_service_impl.h"
#include "app/service/log/log_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/utils/space_util.h"
#include "base/clock.h"
#include "base/error.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "local_store/src/database/local_database.h"
#include "local_store/src/services/local_system_log_service.h"
#include "base/reset_registry.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

using namespace tavrio;
using base::test::wait;
using local_store::LogLevel;

namespace {

constexpr qint64 kNow = 1765000000000LL; // a fixed "now" in ms

class LogServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clock.setMs(kNow);
        base::Clock::setCurrentForTesting(&clock);
        base::resetAllForTesting();
        wait(ConfigServiceImpl::instance().init(home.file("config")));
        for (const char *id : {"a", "b"}) {
            SpaceConfig s;
            s.uuid = QString::fromLatin1(id);
            s.storagePath = home.file(QString("space-") + id);
            wait(SpaceConfigService::instance().addConfig(s));
        }
    }
    void TearDown() override
    {
        base::resetAllForTesting();
        base::Clock::setCurrentForTesting(nullptr);
    }
    // Rows written straight into the table, with the given timestamps.
    void seed(const QString &space, const QList<qint64> &timestamps, const char *level = "WARNING")
    {
        auto db = wait(local_store::LocalDatabase::getInstance(wait(SpaceUtil::getDatabasePath(space))));
        auto job = [space, timestamps, level](SQLite::Database &d) {
            SQLite::Transaction tx(d);
            SQLite::Statement st(d, "INSERT INTO system_log(uuid, spaceId, level, message, timestamp) VALUES(?,?,?,?,?)");
            int i = 0;
            for (qint64 t : timestamps) {
                st.bind(1, "seed-" + std::to_string(i++) + "-" + std::to_string(t));
                st.bind(2, space.toStdString());
                st.bind(3, level);
                st.bind(4, "m");
                st.bind(5, static_cast<int64_t>(t));
                st.exec();
                st.reset();
            }
            tx.commit();
        };
        wait(db->run(std::move(job)));
    }
    static void settle()
    {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }

    base::test::TempHome home;
    base::FixedClock clock;
};

} // namespace

TEST_F(LogServiceTest, OnlyWarningsAndErrorsAreStored)
{
    EXPECT_THROW(LogServiceImpl::getInstance(""), base::InvalidArgumentError);
    auto &log = LogServiceImpl::getInstance("a");
    settle();
    wait(log.info("i"));
    wait(log.debug("d"));
    wait(log.warning("w", base::Json{{"k", 1}}, QStringLiteral("mod")));
    wait(log.error("plain"));
    wait(log.error("with", QStringLiteral("disk full"), QStringLiteral("zoltbak")));
    const auto rows = wait(log.queryLogs(std::nullopt, 10));
    ASSERT_EQ(rows.size(), 3);
    QStringList messages;
    for (const auto &r : rows)
        messages << r.message;
    EXPECT_TRUE(messages.contains("plain"));
    EXPECT_TRUE(messages.contains("with: disk full"));
    for (const auto &r : rows) {
        if (r.message == "plain")
            EXPECT_FALSE(r.stackTrace.has_value());
        if (r.message == "with: disk full")
            EXPECT_TRUE(r.stackTrace.has_value() && !r.stackTrace->isEmpty());
    }
    EXPECT_EQ(wait(log.queryLogs(LogLevel::warning, 10)).size(), 1);
    EXPECT_TRUE(wait(LogServiceImpl::getInstance("b").queryLogs(std::nullopt, 10)).isEmpty());
}

TEST_F(LogServiceTest, CleanUpCutOffAndEverySpaceGetsItsDailyRun)
{
    const qint64 cutOff = kNow - LogServiceImpl::kKeepMs;
    seed("a", {cutOff, cutOff - 1});
    seed("b", {cutOff - 1});
    auto &a = LogServiceImpl::getInstance("a");
    settle();
    const auto left = wait(a.queryLogs(std::nullopt, 10));
    ASSERT_EQ(left.size(), 1); // exactly the cut-off stays
    EXPECT_EQ(left[0].timestamp.ms(), cutOff);
    const QString today = clock.nowLocal().date().toString("yyyy-MM-dd");
    EXPECT_EQ(ConfigServiceImpl::instance().readConfig<QString>(LogServiceImpl::kClearDateKey), today);

    // The shared key already says today, yet space b still purges its own rows.
    auto &b = LogServiceImpl::getInstance("b");
    settle();
    EXPECT_TRUE(wait(b.queryLogs(std::nullopt, 10)).isEmpty());

    // A second check on the same day deletes nothing.
    seed("a", {cutOff - 5});
    wait(a.dailyCheck());
    EXPECT_EQ(wait(a.queryLogs(std::nullopt, 10)).size(), 2);
}

TEST_F(LogServiceTest, TheCleanUpWritesItsDateToTheConfigurationOfItsEnd)
{
    // The clean-up starts with the service and ends after a database job, here
    // held back by a slow one; the configuration service it began with is
    // replaced meanwhile.
    auto db = wait(local_store::LocalDatabase::getInstance(wait(SpaceUtil::getDatabasePath("a"))));
    auto slow = db->run([](SQLite::Database &) { QThread::msleep(300); });
    auto &a = LogServiceImpl::getInstance("a");
    ConfigServiceImpl::resetForTesting();
    wait(ConfigServiceImpl::instance().init(home.file("config-2")));
    wait(std::move(slow));
    const QString today = clock.nowLocal().date().toString("yyyy-MM-dd");
    QElapsedTimer elapsed;
    elapsed.start();
    while (ConfigServiceImpl::instance().readConfig<QString>(a.spaceClearDateKey()) != today && elapsed.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(ConfigServiceImpl::instance().readConfig<QString>(a.spaceClearDateKey()), today);
}

TEST_F(LogServiceTest, ExportWritesTheNewestTenThousand)
{
    auto &log = LogServiceImpl::getInstance("a");
    settle();
    const QString empty = home.file("empty.json");
    wait(log.exportLogs(empty));
    QFile e(empty);
    ASSERT_TRUE(e.open(QIODevice::ReadOnly));
    EXPECT_EQ(e.readAll().trimmed(), "[]");

    QList<qint64> times;
    for (int i = 0; i < 10005; ++i)
        times << kNow - i;
    seed("a", times);
    seed("a", {kNow + 1}, "ERROR");
    const QString out = home.file("logs.json");
    wait(log.exportLogs(out));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const base::Json json = base::parseJson(f.readAll());
    ASSERT_EQ(json.size(), 10000u);
    EXPECT_EQ(json[0]["level"], "ERROR");
    EXPECT_EQ(json[0]["timestamp"], kNow + 1);
    EXPECT_EQ(json[0].begin().key(), "id");
    EXPECT_EQ(json[0]["deleted"], 0);

    wait(log.exportLogs(out, LogLevel::error));
    QFile g(out);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(base::parseJson(g.readAll()).size(), 1u);
}
