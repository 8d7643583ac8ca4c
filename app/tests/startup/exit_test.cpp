/*
 * Starts the real app as a child process on a temporary data root, ends it in one of several ways,
 * and reads the SQLite files it leaves to see that freshly typed work was stored. Environment
 * variables carry the drill and its text into the app; log lines on its merged output carry the
 * progress back. The parameterised test waits for the ready marker before it sends a signal or
 * awaits the end, and opens the databases after the process is gone. A second test lets one save
 * hang and expects the app to name it and still end with status zero.
 */
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "app/tests/startup/own_mcp_port.h"
#include "base/testing/thread_stacks.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

const QString kAppPath = qEnvironmentVariable("TAVRIO_APP_PATH");

// The ways a user or the system ends the app; "signal" drills leave the
// ending to the test.
struct ExitWay
{
    // Becomes the suffix of the test's name and part of the typed text, so the rows and reports of
    // one way can be told from another's.
    const char *name;
    const char *drill;
    // Zero means the test sends nothing and the drill ends the app by itself.
    int signal;
};

// Everything the app writes under its data root, by folder.
const QRegularExpression kLayout(QStringLiteral(
    R"(^(Documents/[0-9a-f-]{36}/.+|databases/config_store/.+|databases/agent/.+|logs/log_[0-9-]+\.txt|keys/master\.key|lan/.+)$)"));

// Lists what kLayout does not cover, as paths relative to home because the pattern is anchored at
// both ends: logs/app.txt would be returned, keys/master.key would not. Hidden files count too;
// empty folders go unnoticed, as the walk yields files alone.
QStringList filesOutsideTheLayout(const QString &home)
{
    QStringList stray;
    QDirIterator it(home, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = QDir(home).relativeFilePath(it.next());
        if (!kLayout.match(relative).hasMatch())
            stray << relative;
    }
    return stray;
}

// Rows of `table` whose `column` holds the text, over every space's database
// file at `file` (relative to the space's folder).
int rowsHolding(const QString &home, const char *file, const char *table, const char *column, const QString &text)
{
    // Without a Documents folder the list is empty and the count stays 0.
    const QStringList spaces = QDir(home + QStringLiteral("/Documents")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    int found = 0;
    for (const QString &space : spaces) {
        const QString path = home + QStringLiteral("/Documents/") + space + u'/' + QString::fromLatin1(file);
        // A read-only open creates no file and throws when it is missing, so a space without this
        // database is passed over and adds nothing.
        if (!QFileInfo::exists(path))
            continue;
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
        // SQL cannot bind table and column names, so these are spliced in and have to be literals
        // of the callers; the text is bound. A % or _ inside the text still acts as a LIKE
        // wildcard: the _ of window_close matches any one character, itself included.
        SQLite::Statement query(db, std::string("SELECT count(*) FROM ") + table + " WHERE " + column + " LIKE ?");
        query.bind(1, QString(u'%' + text + u'%').toStdString());
        if (query.executeStep())
            found += query.getColumn(0).getInt();
    }
    return found;
}

int notesHolding(const QString &home, const QString &text)
{
    return rowsHolding(home, "tavrio_local.db", "zolt_note", "noteContent", text);
}

// Why no "ready" came: the app ended (and how), or it is still running.
QString howTheDrillStopped(const QProcess &app)
{
    // The state is asked first, since exit status and code say nothing about a process that still
    // runs. A drill that printed "failed" without ending the app lands here too.
    if (app.state() != QProcess::NotRunning)
        return QStringLiteral("the app still runs without \"[ExitDrill] ready\"");
    if (app.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("the app crashed before \"[ExitDrill] ready\" (signal %1)").arg(app.exitCode());
    return QStringLiteral("the app ended before \"[ExitDrill] ready\" with exit code %1").arg(app.exitCode());
}

class AppExit : public ::testing::TestWithParam<ExitWay>
{
};

TEST_P(AppExit, EndsWithStatusZeroAndTheTypedNoteStored)
{
    ASSERT_TRUE(QFileInfo::exists(kAppPath)) << qPrintable(kAppPath);
    const ExitWay way = GetParam();
    QTemporaryDir home;
    // The Chinese tail sends multi-byte UTF-8 through the environment, the app and SQLite; the
    // lookups at the end find the text only if each step kept it.
    const QString text = QStringLiteral("typed before %1 ").arg(QString::fromLatin1(way.name))
                         + QStringLiteral("退出前");

    // Has to come before the start: the helper writes the settings store that the app reads, and
    // leaves an existing store as it is.
    tavrio::test::giveTheAppItsOwnMcpPort(home.path());
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVRIO_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TAVRIO_EXIT_DRILL"), QString::fromLatin1(way.drill));
    env.insert(QStringLiteral("TAVRIO_EXIT_DRILL_TEXT"), text);
    // A task, a document repository holding a page and an employee are made
    // too through the menu and the pages, each named by the text.
    env.insert(QStringLiteral("TAVRIO_EXIT_DRILL_ALL_KINDS"), QStringLiteral("1"));
    app.setProcessEnvironment(env);
    // Stdout and stderr become one stream, so the markers are found whichever of the two the app
    // writes to.
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(kAppPath, {});
    ASSERT_TRUE(app.waitForStarted(10000));

    QString output;
    QElapsedTimer clock;
    clock.start();
    // Ends at the first of four things: ready, failed, the app's exit, or 90 s. The 100 ms waits
    // also let QProcess notice an exit, as no event loop runs here.
    while (!output.contains(QStringLiteral("[ExitDrill] ready"))
           && !output.contains(QStringLiteral("[ExitDrill] failed")) && app.state() == QProcess::Running
           && clock.elapsed() < 90000) {
        app.waitForReadyRead(100);
        output += QString::fromUtf8(app.readAll());
    }
    output += QString::fromUtf8(app.readAll());
    ASSERT_TRUE(output.contains(QStringLiteral("[ExitDrill] ready"))) << qPrintable(howTheDrillStopped(app)) << '\n'
                                                                      << qPrintable(output.right(4000));
    if (way.signal)
        ::kill(static_cast<pid_t>(app.processId()), way.signal);
    const bool ended = app.waitForFinished(20000);
    output += QString::fromUtf8(app.readAll());
    // The stacks are printed while the process still lives, then it is killed. The assertion comes
    // afterwards, so a hung app is not left running when the test returns early.
    if (!ended) {
        base::test::printThreadStacks(pid_t(app.processId()), "the app has not ended 20 s after \"ready\"");
        app.kill();
        app.waitForFinished(5000);
    }
    ASSERT_TRUE(ended) << qPrintable(output.right(4000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << qPrintable(output.right(4000));
    EXPECT_EQ(app.exitCode(), 0) << qPrintable(output.right(4000));
    EXPECT_FALSE(output.contains(QStringLiteral("still pending"))) << qPrintable(output.right(4000));
    // Exactly one: 0 would mean the text was lost on the way out, 2 that it was stored twice.
    EXPECT_EQ(notesHolding(home.path(), text), 1) << qPrintable(output.right(4000));
    EXPECT_EQ(rowsHolding(home.path(), "tavrio_local.db", "zolt_task", "name", text), 1)
        << qPrintable(output.right(4000));
    EXPECT_EQ(rowsHolding(home.path(), "tavrio_local.db", "zolt_doc_repository", "title", text), 1)
        << qPrintable(output.right(4000));
    EXPECT_EQ(rowsHolding(home.path(), "tavrio_local.db", "zolt_doc_node_content", "textContent", text), 1)
        << qPrintable(output.right(4000));
    // What the app said of the employee and the drill, where the tail would be the exit's own lines.
    QStringList story;
    for (const QString &line : output.split(u'\n'))
        if (line.contains(QStringLiteral("员工")) || line.contains(QStringLiteral("Employee"))
            || line.contains(QStringLiteral("ExitDrill")) || line.contains(QStringLiteral("[Exit]")))
            story << line;
    // This table sits in another database of the same space folder, and a failure prints the
    // filtered lines instead of the last 4000 characters.
    EXPECT_EQ(rowsHolding(home.path(), "db/dodaverod.db", "employees", "name", text), 1)
        << qPrintable(story.join(u'\n'));
    EXPECT_EQ(filesOutsideTheLayout(home.path()), QStringList());
}

// No ready marker is awaited: the quit drill ends the app itself, so one 90 s wait spans the
// start, the typing and the 5 s the app gives a hanging save. QProcess gathers output during that
// wait, and a single read afterwards gets it.
TEST(AppExitBound, WorkStillPendingAtTheBoundIsNamedAndTheAppEndsAllTheSame)
{
    ASSERT_TRUE(QFileInfo::exists(kAppPath)) << qPrintable(kAppPath);
    QTemporaryDir home;
    tavrio::test::giveTheAppItsOwnMcpPort(home.path());
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVRIO_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TAVRIO_EXIT_DRILL"), QStringLiteral("quit"));
    env.insert(QStringLiteral("TAVRIO_EXIT_DRILL_TEXT"), QStringLiteral("saved although another save hangs"));
    env.insert(QStringLiteral("TAVRIO_EXIT_DRILL_STUCK"), QStringLiteral("1"));
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(kAppPath, {});
    ASSERT_TRUE(app.waitForStarted(10000));
    QElapsedTimer clock;
    clock.start();
    const bool ended = app.waitForFinished(90000);
    const QString output = QString::fromUtf8(app.readAll());
    if (!ended)
        app.kill(), app.waitForFinished(5000);
    ASSERT_TRUE(ended) << qPrintable(output.right(4000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << qPrintable(output.right(4000));
    // The wording and the 5000 come from the app's own log line, so a bound or name changed there
    // has to be changed here as well.
    EXPECT_TRUE(output.contains(QStringLiteral("[Exit] still pending after 5000 ms: exit drill stuck save")))
        << qPrintable(output.right(4000));
    // The hanging save must not hold back the note, which still has to be stored once.
    EXPECT_EQ(notesHolding(home.path(), QStringLiteral("saved although another save hangs")), 1);
}

// The last argument names each case after ExitWay::name, so one ends in /sigterm. gtest accepts
// letters, digits and underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(Ways, AppExit,
                         ::testing::Values(ExitWay{"window_close", "close", 0}, ExitWay{"quit_entry", "quit", 0},
                                           ExitWay{"sigterm", "signal", SIGTERM}, ExitWay{"sigint", "signal", SIGINT}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
