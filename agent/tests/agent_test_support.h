#pragma once

#include "agent/src/persistence/database_manager.h"
#include "agent/src/utils/logger.h"

#include "base/clock.h"
#include "base/reset_registry.h"
#include "base/testing/temp_home.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <ostream>

#include <memory>
#include <mutex>
#include <vector>

// Readable QString values in gtest failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace agent::test {

// Resets every process-wide singleton when it is made. A fixture declares it
// before members that take the device services at construction, which runs
// before SetUp.
struct FreshSingletons
{
    FreshSingletons() { base::resetAllForTesting(); }
};

bool haveSqliteShell();
// Runs the sqlite3 shell on a file with the given commands; its standard output.
QString sqliteShell(const QString &file, const QString &commands);
// Runs plain SQL on a file outside any manager (legacy layouts, planted objects).
void execOnFile(const QString &file, const QString &sqlText);

// Collects the console lines (agent logger output) for the life of the object.
class ConsoleCapture
{
public:
    ConsoleCapture();
    ~ConsoleCapture();
    QStringList lines() const;
    bool contains(const QString &text) const;

private:
    mutable std::mutex _mutex;
    QStringList _lines;
};

// A fresh data root, fresh managers, a pinned clock and one initialised
// database for device "dev-1".
class AgentDbTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString folder() const;
    QString dbFile() const;
    DatabaseManager &initManager(const QString &deviceId = QStringLiteral("dev-1"));

    std::unique_ptr<base::test::TempHome> _home;
    base::FixedClock _clock{qint64(1'700'000'000'000) * 1000};
};

// Searches where a LIKE wildcard in the keyword would match by accident: rows
// to store (a title or name, and a description), then what each keyword finds.
struct WildcardRow { const char *uuid; const char *title; const char *description; };
inline const std::vector<WildcardRow> kWildcardRows = {
    {"pct", "100% sure", ""}, {"under", "a_b", ""}, {"slash", "c\\d", ""}, {"plain", "abc", "100 percent"}};
struct WildcardSearch { const char *keyword; QStringList ids; };
inline const std::vector<WildcardSearch> kWildcardSearches = {
    {"%", {"pct"}}, {"_", {"under"}}, {"a_b", {"under"}}, {"\\", {"slash"}}, {"0%", {"pct"}}, {"1%0", {}}};

} // namespace agent::test
