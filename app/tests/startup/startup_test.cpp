/*
 * Drives the real binary through whole runs on temporary data roots and judges them from outside:
 * by folders, log file, merged output, exit code and the SQLite settings store. AppRun starts a
 * process in its constructor, and the tests poll with waitUntil until a folder or a log line shows
 * how far the app has come. The store is read or edited between runs, after close() has returned,
 * so the app is no longer writing. Covered are first and repeated starts, a second start beside a
 * running one, a lock left by a killed process, and LAN settings found in the store.
 */
#include "app/tests/startup/own_mcp_port.h"
#include "base/json_util.h"
#include "base/testing/thread_stacks.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kApp = qEnvironmentVariable("TAVRIO_APP_PATH");

// Looks every 50 ms and one last time after the deadline. A condition on an AppRun has to go
// through running() or output(), since without an event loop QProcess learns of news only inside
// its wait functions.
bool waitUntil(const std::function<bool()> &done, int ms = 20000)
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

// Logs live under the data root, never beside the executable.
QString logFile(const QString &home)
{
    return home + "/logs/log_" + QDate::currentDate().toString("yyyy-MM-dd") + ".txt";
}

// The offset is in bytes. A file that cannot be opened reads as empty, so a test can poll before
// the app has made its log.
QString readFrom(const QString &path, qint64 offset)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    f.seek(offset);
    return QString::fromUtf8(f.readAll());
}

// The two settings the tests compare between runs, already decoded; a key absent from the store
// leaves its member as constructed.
struct Store
{
    QString current;
    base::Json list;
};

// Each value is JSON text. The current space needs one parse, while the list is a string that
// itself holds JSON and needs a second. Opening throws when there is no store, so a run must have
// come before.
Store readStore(const QString &home)
{
    SQLite::Database db(QString(home + "/databases/config_store/config.box.db").toStdString());
    Store s;
    SQLite::Statement st(db, "SELECT key, value FROM entries");
    while (st.executeStep()) {
        const std::string key = st.getColumn(0).getString();
        const base::Json value = base::Json::parse(st.getColumn(1).getString());
        if (key == "tavrio.space.currentSpace")
            s.current = base::fromStd(value.get<std::string>());
        if (key == "tavrio.space.configList")
            s.list = base::Json::parse(value.get<std::string>());
    }
    return s;
}

// One run of the app on a home; a home may see several, in turn or side by side. The constructor
// does not report a failed start, which the caller's first wait then shows.
class AppRun
{
public:
    explicit AppRun(const QString &home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Comes before the start because the app reads the store written here. On a home that
        // already has a store this gives 0.
        _mcpPort = tavrio::test::giveTheAppItsOwnMcpPort(home);
        env.insert("TAVRIO_HOME", home);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        _process.setProcessEnvironment(env);
        _process.setProcessChannelMode(QProcess::MergedChannels);
        _process.start(kApp, {});
        _process.waitForStarted(10000);
    }
    // The kill gives the app no time to clean up. It ends runs cut short by an assertion, and one
    // test relies on it to leave a lock behind.
    ~AppRun()
    {
        if (_process.state() != QProcess::NotRunning) {
            _process.kill();
            _process.waitForFinished(5000);
        }
    }
    bool running()
    {
        _process.waitForFinished(0); // picks up an exit that happened meanwhile
        return _process.state() == QProcess::Running;
    }
    QString status()
    {
        return QString("state=%1 exit=%2 status=%3 error=%4")
            .arg(_process.state())
            .arg(_process.exitCode())
            .arg(_process.exitStatus())
            .arg(_process.error());
    }
    // Adds the news to _seen and returns the whole text so far, so a line read by one check is
    // found again by later ones.
    QString output()
    {
        _process.waitForReadyRead(10);
        _seen += QString::fromUtf8(_process.readAll());
        return _seen;
    }
    // The exit code of a run that ended by itself.
    int exitCode()
    {
        // Meant for after running() has returned false, as there is no exit to report before that.
        // A crash gives -2.
        _process.waitForFinished(0);
        return _process.exitStatus() == QProcess::NormalExit ? _process.exitCode() : -2;
    }
    // Sends SIGTERM and returns the exit code, -1 if the app still runs after 10 s, or -2 if it
    // crashed. On -1 the stacks are printed while the process is alive, and the destructor kills
    // it later.
    int close()
    {
        _process.terminate();
        if (!_process.waitForFinished(10000)) {
            base::test::printThreadStacks(pid_t(_process.processId()), "the app has not ended 10 s after SIGTERM");
            return -1;
        }
        return _process.exitStatus() == QProcess::NormalExit ? _process.exitCode() : -2;
    }

    int mcpPort() const { return _mcpPort; }

private:
    QProcess _process;
    QString _seen;
    // Zero unless this run was the first on its home and a free port was found.
    int _mcpPort = 0;
};

} // namespace

TEST(Startup, FirstRunCreatesTheDefaultSpaceAndASecondRunReusesIt)
{
    ASSERT_TRUE(QFileInfo::exists(kApp)) << qPrintable(kApp);
    QTemporaryDir home;
    const QString documents = home.path() + "/Documents";
    // What an older build left beside the executable stays as it was.
    const QFileInfo besideExe(logFile(QFileInfo(kApp).absolutePath()));
    // Using -1 keeps a missing file distinct from an empty one, whose size is 0.
    const qint64 besideExeSize = besideExe.exists() ? besideExe.size() : -1;

    QString spaceId;
    {
        AppRun app(home.path());
        ASSERT_TRUE(waitUntil([&] { return QDir(documents).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() == 1; }))
            << qPrintable(app.output());
        ASSERT_TRUE(waitUntil([&] { return readFrom(logFile(home.path()), 0).contains("window ensureInitialized"); }));
        // Accepts milliseconds, or microseconds through the three optional further digits.
        const QRegularExpression line(
            R"(\[INFO\]\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(\d{3})?\] window ensureInitialized\n)");
        EXPECT_TRUE(line.match(readFrom(logFile(home.path()), 0)).hasMatch());
        // Its MCP server listens on the home's own port, never on a port shared with other apps.
        ASSERT_NE(app.mcpPort(), 0);
        EXPECT_TRUE(waitUntil([&] {
            return app.output().contains(QString("MCP Server listening on http://localhost:%1/mcp").arg(app.mcpPort()));
        })) << qPrintable(app.output());
        // Half a second more, so that a crash shortly after start-up is seen before the app is
        // asked to end.
        QThread::msleep(500);
        EXPECT_TRUE(app.running()) << qPrintable(app.output()) << qPrintable(app.status());
        EXPECT_EQ(app.close(), 0) << qPrintable(app.output());
        // The folder's name is the space's id, which is compared with the store below.
        spaceId = QDir(documents).entryList(QDir::Dirs | QDir::NoDotAndDotDot).first();
    }
    // A new object is needed because QFileInfo caches what it read the first time.
    const QFileInfo besideExeAfter(besideExe.filePath());
    EXPECT_EQ(besideExeAfter.exists() ? besideExeAfter.size() : -1, besideExeSize);

    const Store first = readStore(home.path());
    EXPECT_EQ(first.current, spaceId);
    ASSERT_EQ(first.list.size(), 1u);
    EXPECT_EQ(first.list[0]["name"], "默认空间");
    EXPECT_EQ(base::fromStd(first.list[0]["storagePath"].get<std::string>()), documents + "/" + spaceId);

    {
        AppRun app(home.path());
        ASSERT_TRUE(waitUntil([&] { return app.output().contains("database dir:"); })) << qPrintable(app.output());
        QThread::msleep(700);
        EXPECT_TRUE(app.running());
        EXPECT_EQ(app.close(), 0) << qPrintable(app.output());
    }
    // Still the same single folder: the second run opened the existing space and made no other.
    EXPECT_EQ(QDir(documents).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{spaceId});
    const Store second = readStore(home.path());
    EXPECT_EQ(second.current, spaceId);
    EXPECT_EQ(second.list.size(), 1u);
}

TEST(Startup, ASecondStartOnTheSameDataRootBringsTheFirstForwardAndEnds)
{
    ASSERT_TRUE(QFileInfo::exists(kApp)) << qPrintable(kApp);
    QTemporaryDir home;
    QTemporaryDir otherHome;
    AppRun first(home.path());
    ASSERT_TRUE(waitUntil([&] { return first.output().contains("database dir:"); })) << qPrintable(first.output());

    {
        // Shares the data root with the running first app, so it has to end by itself with 0 and
        // without logging a database of its own. The first one then reports the request and keeps
        // running.
        AppRun second(home.path());
        ASSERT_TRUE(waitUntil([&] { return !second.running(); })) << qPrintable(second.output());
        EXPECT_EQ(second.exitCode(), 0) << qPrintable(second.output()) << qPrintable(second.status());
        EXPECT_FALSE(second.output().contains("database dir:")) << qPrintable(second.output());
    }
    EXPECT_TRUE(waitUntil([&] { return first.output().contains("a second start brought the window forward"); }))
        << qPrintable(first.output());
    EXPECT_TRUE(first.running());

    // Another data root is another app: it starts beside the first.
    {
        AppRun other(otherHome.path());
        ASSERT_TRUE(waitUntil([&] { return other.output().contains("database dir:"); })) << qPrintable(other.output());
        EXPECT_TRUE(other.running());
        EXPECT_EQ(other.close(), 0);
    }
    EXPECT_EQ(first.close(), 0) << qPrintable(first.output());

    // A lock left by a process that was killed does not keep the next start out.
    {
        // Leaving the block without close() makes the destructor kill the process, so it cannot
        // release its lock in the regular way.
        AppRun killed(home.path());
        ASSERT_TRUE(waitUntil([&] { return killed.output().contains("database dir:"); }))
            << qPrintable(killed.output());
    }
    AppRun after(home.path());
    EXPECT_TRUE(waitUntil([&] { return after.output().contains("database dir:"); })) << qPrintable(after.output());
    EXPECT_EQ(after.close(), 0);
}

// LAN settings saved in the store are honoured by a plain start: the host
// listens and the current space's client connects to it.
TEST(Startup, StoredLanSettingsStartTheHostAndConnectTheClient)
{
    ASSERT_TRUE(QFileInfo::exists(kApp)) << qPrintable(kApp);
    QTemporaryDir home;
    {
        // This run is there to make the store and the space, whose id is part of the client's keys
        // below.
        AppRun app(home.path());
        ASSERT_TRUE(waitUntil([&] {
            return QDir(home.path() + "/Documents").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() == 1;
        })) << qPrintable(app.output());
        QThread::msleep(500);
        EXPECT_EQ(app.close(), 0) << qPrintable(app.output());
    }
    const QString spaceId = readStore(home.path()).current;
    int port = 0;
    {
        // Port 0 lets the system choose a free port; the probe closes with the block so that the
        // app can bind it.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::Any, 0));
        port = probe.serverPort();
    }
    {
        SQLite::Database db(QString(home.path() + "/databases/config_store/config.box.db").toStdString(),
                            SQLite::OPEN_READWRITE);
        const QString lan = "tavrio.lan." + spaceId + ".";
        // The values are written the way the store keeps them, as JSON text: true and the port
        // stand bare, the address carries its own quotes. The client's keys contain the space id,
        // the host's keys do not.
        const std::pair<QString, std::string> rows[] = {
            {"tavrio.lan.hostEnabled", "true"},
            {"tavrio.lan.hostPort", std::to_string(port)},
            {lan + "clientEnabled", "true"},
            {lan + "clientHostIp", "\"127.0.0.1\""},
            {lan + "clientPort", std::to_string(port)},
        };
        for (const auto &[key, value] : rows) {
            SQLite::Statement st(db, "INSERT OR REPLACE INTO entries(key, value) VALUES(?, ?)");
            st.bind(1, key.toStdString());
            st.bind(2, value);
            st.exec();
        }
    }
    AppRun app(home.path());
    EXPECT_TRUE(waitUntil([&] { return app.output().contains("[LanAutoStarter] Host started:"); }))
        << qPrintable(app.output());
    // Host and client live in the same process here; the client reaches the host over loopback on
    // the port stored for both.
    EXPECT_TRUE(waitUntil([&] { return app.output().contains("DeviceClient connected for spaceId=" + spaceId); }))
        << qPrintable(app.output());
    EXPECT_FALSE(app.output().contains("没有当前空间")) << qPrintable(app.output());
    EXPECT_EQ(app.close(), 0) << qPrintable(app.output());
}
