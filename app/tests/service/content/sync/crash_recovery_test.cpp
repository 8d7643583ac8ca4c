#include "base/testing/temp_home.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <iostream>

#include <random>

namespace {

void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

// One column of every row, through the sqlite3 shell: what another program
// finds in the file.
std::vector<std::string> shell(const QString &database, const QString &sql)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {database, sql});
    if (!sqlite.waitForFinished(20000) || sqlite.exitCode() != 0)
        return {"sqlite3 failed: " + sqlite.readAllStandardError().toStdString()};
    std::vector<std::string> lines;
    for (const QByteArray &line : sqlite.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            lines.push_back(line.toStdString());
    }
    return lines;
}

using Lines = std::vector<std::string>;

// One run of a device process: its output lines, empty when it failed.
QStringList runDevice(const QString &writer, const QStringList &arguments)
{
    QProcess device;
    device.start(writer, arguments);
    if (!device.waitForFinished(60000) || device.exitStatus() != QProcess::NormalExit || device.exitCode() != 0) {
        // What the caller's failure cannot say: how the device ended, and its last words.
        std::cerr << "device " << arguments.join(u' ').toStdString() << " ended with " << device.exitCode() << ":\n"
                  << device.readAllStandardOutput().right(2000).toStdString()
                  << device.readAllStandardError().right(2000).toStdString() << std::endl;
        return {};
    }
    return QString::fromUtf8(device.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The value after `prefix` on the first line that starts with it.
QString valueAfter(const QStringList &lines, const QString &prefix)
{
    for (const QString &line : lines) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return {};
}

// Two devices, A and B, as processes of the note writer over one storage folder.
class TwoDeviceProcesses : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(writer))
            GTEST_SKIP() << "the crash_note_writer helper is not built";
        if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
            GTEST_SKIP() << "sqlite3 is not installed: no shell to check the files with";
        QDir().mkpath(remote);
    }

    const QString writer = qEnvironmentVariable("TAVRIO_CRASH_WRITER_PATH");
    base::test::TempHome home;
    const QString remote = home.file(QStringLiteral("remote"));
    const QString homeA = home.file(QStringLiteral("device-a"));
    const QString homeB = home.file(QStringLiteral("device-b"));
    const QString a = QStringLiteral("aaaaaaaa-0000-4000-8000-00000000000a");
    const QString b = QStringLiteral("bbbbbbbb-0000-4000-8000-00000000000b");
};

class CrashRecoveryTest : public TwoDeviceProcesses
{
};

class ConflictTest : public TwoDeviceProcesses
{
};

} // namespace

// Device A creates notes and is killed at seeded moments (the first ones
// during start-up and its first push, where the hand-over to the change log
// used to wait longest); restarted, it owes nothing any more. Device B then
// holds every note A holds, once each. Both devices are processes of their own.
TEST_F(CrashRecoveryTest, NotesCommittedBeforeAKillReachTheOtherDevice)
{

    std::mt19937 random(20261217);
    // Kills spread over the first 600 ms of each run: start-up, first push, steady writing.
    std::uniform_int_distribution<int> delay(0, 600);
    constexpr int kKills = 10;
    int written = 0;
    const auto countWritten = [](const QByteArray &out) { return int(out.count("written ")); };
    for (int kill = 0; kill < kKills; ++kill) {
        QProcess child;
        child.start(writer, {homeA, remote, a, QStringLiteral("write")});
        ASSERT_TRUE(child.waitForStarted(10000));
        settle(delay(random));
        child.kill(); // SIGKILL
        ASSERT_TRUE(child.waitForFinished(10000));
        written += countWritten(child.readAllStandardOutput());
    }
    // A loaded machine may cut every seeded run before it wrote much: more runs,
    // each killed only once it has stored a few notes.
    const QDeadlineTimer enough(60000);
    while (written <= kKills && !enough.hasExpired()) {
        QProcess child;
        child.start(writer, {homeA, remote, a, QStringLiteral("write")});
        ASSERT_TRUE(child.waitForStarted(10000));
        QByteArray out;
        while (countWritten(out) < 3 && !enough.hasExpired() && child.state() == QProcess::Running) {
            child.waitForReadyRead(100);
            out += child.readAllStandardOutput();
        }
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));
        written += countWritten(out + child.readAllStandardOutput());
    }

    // The device's database path, as the helper reports it once done.
    auto run = [&](const QString &deviceHome, const QString &space, const QString &mode) {
        return valueAfter(runDevice(writer, {deviceHome, remote, space, mode}), QStringLiteral("database "));
    };
    const QString databaseA = run(homeA, a, QStringLiteral("finish"));
    ASSERT_FALSE(databaseA.isEmpty()) << "device A did not finish";

    const QString noteIds = QStringLiteral("SELECT uuid FROM zolt_note ORDER BY uuid");
    const Lines onA = shell(databaseA, noteIds);
    ASSERT_GT(onA.size(), std::size_t(kKills)) << "the writer created too few notes to test anything";
    EXPECT_EQ(shell(databaseA, QStringLiteral("SELECT count(*) FROM zolt_pending_push")), Lines{"0"});

    QString databaseB;
    Lines onB;
    for (int pass = 0; pass < 5 && onB != onA; ++pass) {
        databaseB = run(homeB, b, QStringLiteral("receive"));
        ASSERT_FALSE(databaseB.isEmpty()) << "device B did not finish";
        onB = shell(databaseB, noteIds);
    }
    EXPECT_EQ(onB, onA); // every note, none twice (uuids sorted, so a repeat would show)
    EXPECT_EQ(shell(databaseB, QStringLiteral("SELECT count(*) - count(DISTINCT title) FROM zolt_note")),
              Lines{"0"});
    EXPECT_EQ(shell(databaseA, QStringLiteral("PRAGMA integrity_check")), Lines{"ok"});
    EXPECT_EQ(shell(databaseB, QStringLiteral("PRAGMA integrity_check")), Lines{"ok"});
}

// A edits a note, B edits the same note later without having seen A's edit,
// and both sync. B's version stands on both devices, as the later one, and A
// keeps its own version in the note's history, marked as a conflict, and
// says so once. Both devices are processes of their own, over one folder.
TEST_F(ConflictTest, TheReplacedLocalEditStaysInTheNotesHistory)
{
    auto device = [&](const QString &deviceHome, const QString &space, QStringList arguments) {
        return runDevice(writer, QStringList{deviceHome, remote, space} + arguments);
    };

    const QStringList created = device(homeA, a, {QStringLiteral("note"), QStringLiteral("原稿")});
    const QString note = valueAfter(created, QStringLiteral("note "));
    ASSERT_FALSE(note.isEmpty()) << created.join(u'\n').toStdString();
    const QString databaseB = valueAfter(device(homeB, b, {QStringLiteral("receive")}), QStringLiteral("database "));
    ASSERT_FALSE(databaseB.isEmpty());
    const QString title = QStringLiteral("SELECT title FROM zolt_note WHERE uuid = '%1'").arg(note);
    ASSERT_EQ(shell(databaseB, title), Lines{"原稿"});

    ASSERT_FALSE(device(homeA, a, {QStringLiteral("edit"), note, QStringLiteral("A 的版本")}).isEmpty());
    settle(1500); // B's edit is the later one, in a later second too
    ASSERT_FALSE(device(homeB, b, {QStringLiteral("edit"), note, QStringLiteral("B 的版本")}).isEmpty());

    const QStringList syncA = device(homeA, a, {QStringLiteral("receive")});
    const QString databaseA = valueAfter(syncA, QStringLiteral("database "));
    ASSERT_FALSE(databaseA.isEmpty());
    ASSERT_FALSE(device(homeB, b, {QStringLiteral("receive")}).isEmpty());

    EXPECT_EQ(shell(databaseA, title), Lines{"B 的版本"});
    EXPECT_EQ(shell(databaseB, title), Lines{"B 的版本"});
    const QString kept = QStringLiteral("SELECT title FROM zolt_note_record WHERE noteId = '%1' AND createBy = 'sync-conflict'")
                             .arg(note);
    EXPECT_EQ(shell(databaseA, kept), Lines{"A 的版本"});
    EXPECT_EQ(shell(databaseB, kept), Lines{});
    EXPECT_EQ(syncA.filter(QStringLiteral("conflict ")),
              QStringList{QStringLiteral("conflict 笔记「A 的版本」在其他设备上也被修改，本机的版本已保存到它的历史记录")});
}
