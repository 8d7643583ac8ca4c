/*
 * Checks that each way of reporting a sync conflict prints one console line with the note's id and
 * without its title, while the signal's message carries the title. Both outputs are gathered in
 * lists that are emptied before each case.
 */
#include "app/service/sync/sync_conflict_notices.h"
#include "base/console.h"

#include <QObject>

#include <gtest/gtest.h>

using namespace tavrio;

// A conflict's line on standard output names the note by its id; its title,
// the person's own words, goes only to the notice the window shows.
TEST(SyncConflictNoticesTest, TheConsoleLineNamesTheNoteByItsIdAndNotItsTitle)
{
    const QString title = QStringLiteral("我的日记标题");
    const QString id = QStringLiteral("0f0e0d0c-0000-4000-8000-00000000c0de");
    QStringList lines;
    base::setConsoleSinkForTesting([&lines](const QString &line) { lines << line; });
    QStringList shown;
    // Context object of both connections. The notices object is a singleton and outlives the test,
    // so the connections must end before the list they fill. Declared after shown, owner is
    // destroyed first and cuts them.
    QObject owner;
    auto &notices = SyncConflictNotices::instance();
    QObject::connect(&notices, &SyncConflictNotices::localVersionsKept, &owner,
                     [&](const QString &, const QStringList &, const QString &message) { shown << message; });
    QObject::connect(&notices, &SyncConflictNotices::receivedVersionKept, &owner,
                     [&](const QString &, const QString &, const QString &message) { shown << message; });
    // The third case hands over a finished message instead of a title. The title is inside that
    // message, so it must not be printed as it is.
    const struct
    {
        const char *name;
        std::function<void()> report;
    } cases[] = {
        {"local versions kept", [&] { notices.report(QStringLiteral("space"), {id}, {title}); }},
        {"received version kept", [&] { notices.reportReceivedKept(QStringLiteral("space"), id, title); }},
        {"kept on save",
         [&] { notices.reportSaveKept(QStringLiteral("space"), id, SyncConflictNotices::receivedKeptMessage(title)); }},
    };
    for (const auto &c : cases) {
        lines.clear();
        shown.clear();
        c.report();
        // An assertion, since first() needs a line to be there.
        ASSERT_EQ(lines.size(), 1) << c.name;
        EXPECT_TRUE(lines.first().contains(id)) << c.name << ": " << lines.first().toStdString();
        EXPECT_FALSE(lines.first().contains(title)) << c.name << ": " << lines.first().toStdString();
        // Sender and owner live in the same thread, so the slots have run by the time report
        // returns.
        ASSERT_EQ(shown.size(), 1) << c.name;
        EXPECT_TRUE(shown.first().contains(title)) << c.name;
    }
    base::setConsoleSinkForTesting({});
}
