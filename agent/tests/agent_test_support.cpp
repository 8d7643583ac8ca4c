#include "agent/tests/agent_test_support.h"

#include "base/console.h"
#include "base/testing/wait.h"

#include <SQLiteCpp/Database.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace agent::test {

bool haveSqliteShell()
{
    return !QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty();
}

QString sqliteShell(const QString &file, const QString &commands)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file});
    p.waitForStarted(10000);
    // Another connection may hold the write lock for a moment.
    p.write(".timeout 20000\n" + commands.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

void execOnFile(const QString &file, const QString &sqlText)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    SQLite::Database db(file.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(sqlText.toStdString());
}

ConsoleCapture::ConsoleCapture()
{
    base::setConsoleSinkForTesting([this](const QString &line) {
        std::lock_guard lock(_mutex);
        _lines.append(line);
    });
}

ConsoleCapture::~ConsoleCapture()
{
    base::setConsoleSinkForTesting({});
}

QStringList ConsoleCapture::lines() const
{
    std::lock_guard lock(_mutex);
    return _lines;
}

bool ConsoleCapture::contains(const QString &text) const
{
    for (const QString &line : lines())
        if (line.contains(text))
            return true;
    return false;
}

void AgentDbTest::SetUp()
{
    _home = std::make_unique<base::test::TempHome>();
    base::Clock::setCurrentForTesting(&_clock);
    DatabaseManager::resetForTesting();
    QDir().mkpath(folder());
}

void AgentDbTest::TearDown()
{
    DatabaseManager::resetForTesting();
    base::Clock::setCurrentForTesting(nullptr);
    _home.reset();
}

QString AgentDbTest::folder() const
{
    return _home->file(QStringLiteral("db"));
}

QString AgentDbTest::dbFile() const
{
    return QDir(folder()).filePath(QStringLiteral("dodaverod.db"));
}

DatabaseManager &AgentDbTest::initManager(const QString &deviceId)
{
    DatabaseManager &m = DatabaseManager::getInstance(deviceId);
    base::test::wait(m.initialize(folder()));
    return m;
}

} // namespace agent::test
