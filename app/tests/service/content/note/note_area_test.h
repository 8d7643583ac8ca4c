#pragma once

#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/ticking_clock.h"

#include "base/clock.h"
#include "base/json_util.h"

#include <QStringList>

#include <functional>

#include <optional>

namespace tavrio::test {

// The content fixture with the note, tag and link-set services reset, "now"
// pinned, and console lines kept.
class NoteAreaTest : public ContentTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Lets detached work run until done() holds (or a few seconds passed), then settles.
    void settleUntil(const std::function<bool()> &done, int timeoutMs = 3000);
    // Runs SQL on the space file's own thread.
    void exec(const QString &sqlText);
    // The first column of every row of a query.
    QStringList column(const QString &sqlText);
    // Names of the live tags the target is related to, by name.
    QStringList relatedTagNames(const QString &targetId);
    // The stored row of that uuid as JSON, deleted rows included.
    std::optional<base::Json> storedRow(const QString &table, const QString &uuid);
    // Rows of every push of that type, in order.
    std::vector<base::Json> pushedRows(ZoltbakDataType type) const;
    QStringList consoleLines;

    // 2024-03-10T12:00:00Z
    static constexpr qint64 kNowMs = 1710072000000;
    base::FixedClock clock{kNowMs * 1000};
    // Installed by a test in place of `clock` where the time must move between steps.
    TickingClock tickingClock{kNowMs};

private:
    static void resetServices();
};

QString text(const base::Json &row, const char *key);

} // namespace tavrio::test
