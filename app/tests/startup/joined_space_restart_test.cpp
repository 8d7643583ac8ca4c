/*
 * Plays two devices that share one space over a WebDAV folder and checks that a restart during the
 * first sync loses neither the current space nor the remaining notes. Device A runs inside the
 * test process through the app's services and uploads 200 notes; device B is the real binary,
 * started three times on one home. Between B's first and second run the test edits the closed
 * app's settings store to add the space and make it current. B's progress is then read by polling
 * its SQLite files.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/startup/own_mcp_port.h"
#include "app/tests/support/webdav_space.h"
#include "backup/tests/remote_peers.h"
#include "base/clock.h"
#include "base/json_util.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <gtest/gtest.h>

#include <functional>

using namespace tavrio;
using base::test::wait;

namespace {

const QString kApp = qEnvironmentVariable("TAVRIO_APP_PATH");

// Polls every 50 ms and asks once more after the deadline, so a condition that came true during
// the last sleep still counts. It runs no event loop, which suits conditions on files and child
// processes.
bool waitUntil(const std::function<bool()> &done, int ms = 60000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (done())
            return true;
        QThread::msleep(50);
    }
    return done();
}

// The system's time moved by whole hours: each note goes into a block of its own hour.
class HourShiftedClock final : public base::Clock
{
public:
    // LL keeps the product in 64 bits: one hour is 3,600,000,000 microseconds, already beyond a
    // 32-bit int. Negative hours give a time in the past.
    qint64 nowMicros() const override { return base::SystemClock().nowMicros() + hours * 3600LL * 1000000; }
    QTimeZone zone() const override { return QTimeZone::systemTimeZone(); }
    int hours = 0;
};

// A missing file, a table not yet made and a lock held beyond 2 s all read as 0. The count is
// polled while the app is still creating and filling the database, so 0 simply means not yet.
int noteCount(const QString &database)
{
    if (!QFileInfo::exists(database))
        return 0;
    try {
        SQLite::Database db(database.toStdString(), SQLite::OPEN_READONLY);
        db.setBusyTimeout(2000);
        return db.execAndGet("SELECT count(*) FROM zolt_note WHERE deleted = 0").getInt();
    } catch (const std::exception &) {
        return 0;
    }
}

// What the store holds now; "" while the app has the file locked.
QString storedCurrent(const QString &home)
{
    // A missing file, a missing key and a value that does not parse give "" as well, so callers
    // can poll from before the app has made its store.
    try {
        SQLite::Database db(QString(home + "/databases/config_store/config.box.db").toStdString(),
                            SQLite::OPEN_READONLY);
        db.setBusyTimeout(5000);
        SQLite::Statement st(db, "SELECT value FROM entries WHERE key = 'tavrio.space.currentSpace'");
        if (!st.executeStep())
            return {};
        // Values are kept as JSON text, so the id is stored with quotes around it and parsing
        // strips them.
        return base::fromStd(base::Json::parse(st.getColumn(0).getString()).get<std::string>());
    } catch (const std::exception &) {
        return {};
    }
}

// Writes one value in the store's form, JSON text under its key, replacing an old row. The open
// creates no file, so an app must have made the store before; errors throw and fail the test.
void putEntry(const QString &home, const std::string &key, const base::Json &value)
{
    SQLite::Database db(QString(home + "/databases/config_store/config.box.db").toStdString(), SQLite::OPEN_READWRITE);
    db.setBusyTimeout(5000);
    SQLite::Statement st(db, "INSERT OR REPLACE INTO entries(key, value) VALUES(?, ?)");
    st.bind(1, key);
    st.bind(2, value.dump());
    st.exec();
}

// One run of the real binary on a given home, lasting at most as long as the object. A failed
// start is not reported here; it shows when the caller's wait for data runs out.
class AppRun
{
public:
    explicit AppRun(const QString &home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        test::giveTheAppItsOwnMcpPort(home);
        env.insert("TAVRIO_HOME", home);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        _process.setProcessEnvironment(env);
        _process.setProcessChannelMode(QProcess::MergedChannels);
        _process.start(kApp, {});
        _process.waitForStarted(10000);
    }
    // A failed assertion returns from the test early, and this keeps the child from outliving it.
    ~AppRun()
    {
        if (_process.state() != QProcess::NotRunning) {
            _process.kill();
            _process.waitForFinished(5000);
        }
    }
    // Returns everything printed so far, not just the news; the short wait lets QProcess fetch
    // data without an event loop.
    QString output()
    {
        _process.waitForReadyRead(10);
        _seen += QString::fromUtf8(_process.readAll());
        return _seen;
    }
    // Asks with SIGTERM and gives the exit code, -1 when the app has not ended within 20 s, or -2
    // after a crash. The last lines are read into _seen, so output() still covers the ending
    // afterwards.
    int close()
    {
        _process.terminate();
        if (!_process.waitForFinished(20000))
            return -1;
        output();
        return _process.exitStatus() == QProcess::NormalExit ? _process.exitCode() : -2;
    }

private:
    QProcess _process;
    QString _seen;
};

} // namespace

// B joined a space that A filled and switched to it; the app is closed in
// the middle of that space's first sync. It ends at once with nothing left
// pending, starts again on the joined space, and the sync goes on to its end.
TEST(JoinedSpace, StaysCurrentOverARestartInTheMiddleOfItsFirstSyncAndTheSyncGoesOn)
{
    ASSERT_TRUE(QFileInfo::exists(kApp)) << qPrintable(kApp);
    auto *peer = backup::test::WebDavPeer::instance();
    if (!peer)
        GTEST_SKIP() << "rclone is not installed";
    // Both devices are given this folder's address and the same fixed space id, which is what
    // makes them share one space.
    const auto folder = peer->makeFolder("joined");
    const QString joined = QStringLiteral("dddddddd-0000-4000-8000-0000000000d1");
    constexpr int kNotes = 200;
    {
        // Device A, in this process, writes the space.
        base::test::TempHome homeA;
        test::resetAppSingletonsForTesting();
        wait(ConfigServiceImpl::instance().init(homeA.file("config")));
        wait(SpaceConfigService::instance().addConfig(test::webDavSpace(joined, homeA.file("j"), folder.url)));
        HourShiftedClock clock;
        // The clock is a local object handed over by pointer, so it has to be unset before this
        // block ends.
        base::Clock::setCurrentForTesting(&clock);
        for (int i = 0; i < kNotes; ++i) {
            // Four notes per hour over 50 hours: i = 0 gives 0 - 50 - 1 = -51 and i = 199 gives 49
            // - 50 - 1 = -2, so every note lies in the past.
            clock.hours = i / 4 - kNotes / 4 - 1;
            cloud_client::ZoltNote note;
            note.title = QStringLiteral("笔记%1").arg(i);
            // The raw string leaves \n as two characters, which JSON reads as a line break. At 3
            // bytes per character a body is about 3 kB, some 600 kB over all the notes.
            note.noteContent = QString(R"([{"insert":"%1\n"}])").arg(QString(1000, u'字'));
            ASSERT_TRUE(wait(NoteServiceImpl::getInstance(joined).createNote(note)));
            // Its push, started on its own, writes the line in this hour.
            while (content::runningDetached() > 0)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        clock.hours = 0;
        // The pushes of the notes run on their own.
        while (content::runningDetached() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        wait(ZoltbakServiceImpl::getInstance(joined).uploadAllData(false));
        base::Clock::setCurrentForTesting(nullptr);
        test::resetAppSingletonsForTesting();
    }
    // Declared outside the blocks so that the three runs of B share one data root.
    QTemporaryDir homeB;
    {
        // B's first start makes its 默认空间.
        AppRun first(homeB.path());
        ASSERT_TRUE(waitUntil([&] { return !storedCurrent(homeB.path()).isEmpty(); })) << qPrintable(first.output());
        // The app must be gone before its store is edited below.
        ASSERT_EQ(first.close(), 0);
    }
    // B joins: the space added to the list and made current, as 切换 leaves it.
    {
        SQLite::Database db(QString(homeB.path() + "/databases/config_store/config.box.db").toStdString(),
                            SQLite::OPEN_READONLY);
        SQLite::Statement st(db, "SELECT value FROM entries WHERE key = 'tavrio.space.configList'");
        ASSERT_TRUE(st.executeStep());
        // The list is encoded twice: the outer parse gives a string, the inner one the array
        // written in it.
        base::Json list = base::Json::parse(base::Json::parse(st.getColumn(0).getString()).get<std::string>());
        ASSERT_EQ(list.size(), 1u);
        SpaceConfig j = test::webDavSpace(joined, homeB.path() + "/Documents/" + joined, folder.url);
        j.name = QStringLiteral("加入的空间");
        list.push_back(j.toJson());
        // Wrapping the dumped list in Json makes it a string again, and putEntry adds the outer
        // encoding. The current space is a plain string and needs just that one layer.
        putEntry(homeB.path(), "tavrio.space.configList", base::Json(list.dump()));
        putEntry(homeB.path(), "tavrio.space.currentSpace", base::Json(joined.toStdString()));
    }
    const QString dbB = homeB.path() + "/Documents/" + joined + "/tavrio_local.db";
    {
        AppRun app(homeB.path());
        // One stored note is enough to go on: the sync has begun by then, and close() follows at
        // once.
        ASSERT_TRUE(waitUntil([&] { return noteCount(dbB) > 0; })) << qPrintable(app.output().right(3000));
        EXPECT_EQ(app.close(), 0) << qPrintable(app.output().right(3000));
        EXPECT_FALSE(app.output().contains("[Exit] still pending")) << qPrintable(app.output().right(3000));
    }
    EXPECT_EQ(storedCurrent(homeB.path()), joined);
    {
        AppRun app(homeB.path());
        // Goes on from what the earlier run stored and must reach all 200 notes; the limit is
        // twice the default of 60 s.
        EXPECT_TRUE(waitUntil([&] { return noteCount(dbB) == kNotes; }, 120000))
            << noteCount(dbB) << " of " << kNotes << qPrintable(app.output().right(3000));
        EXPECT_EQ(storedCurrent(homeB.path()), joined);
        EXPECT_EQ(app.close(), 0) << qPrintable(app.output().right(6000));
    }
}
