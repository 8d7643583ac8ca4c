#pragma once

#include "base/testing/temp_home.h"
#include "cloud_client/src/protocol/entity_records.h"

#include <QString>

#include <functional>

#include <gtest/gtest.h>

namespace tavrio::test {

// What one write of a long note cost: the most the process held meanwhile
// over what it held before, in bytes, and how long it took to answer and
// until the work it started had ended.
struct WriteCost
{
    qint64 peakGrowth = 0;
    qint64 answeredMs = 0;
    qint64 settledMs = 0;
    bool known = true;
};

// A space "sp", current, whose storage is a folder of the home, so a write
// goes the whole way: the note table and its versions, the merge store, the
// change log and the message to the storage. Nothing of the test keeps a
// copy of what is written: what the process holds is the write's.
class BigNoteHome : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The Markdown of `lines` lines of a meeting's minutes, from `first` on.
    static QString minutes(int first, int lines);
    // A rich-text note of `lines` text blocks made through the note service,
    // built in place; noteBytes is what its texts weigh in memory.
    cloud_client::ZoltNote storeBigNote(int lines);
    // Runs `write` from a settled process until all it started has ended.
    WriteCost measure(const std::function<void()> &write);
    // The cost as a share of what the note's texts weigh.
    double copies(const WriteCost &cost) const;
    void print(const char *what, const WriteCost &cost) const;
    // The note's texts as stored, and its versions.
    qint64 storedTextLength(const QString &noteId);
    int versionCount(const QString &noteId);

    base::test::TempHome home;
    QString spaceId = QStringLiteral("sp");
    qint64 noteBytes = 0;
};

} // namespace tavrio::test
