#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace agent {

class TextFileReader;

// The first match in one line of a file read a piece at a time, so a line of
// any length is searched holding one piece and a little of the one before,
// and what is shown of it is a window around the match.
struct LineWindow
{
    qsizetype shownChars = 2000;   // the most a match shows of its line
    qsizetype contextChars = 200;  // shown before the match in a longer line
    qsizetype overlapChars = 4096; // of a piece kept for a match across pieces
};

struct LineMatch
{
    QString shown;
    qint64 shownAt = 0; // where `shown` starts in its line
    qint64 lineChars = 0;

    // What `shown` leaves out of its line, as read after it; empty when whole.
    QString cutNote() const;
    QString text() const { return shown + cutNote(); }
};

struct LineScan
{
    bool lineRead = false; // false at the end of the file or on a failure
    std::optional<LineMatch> match;
};

// Where the first match in a text starts, or -1.
using MatchStart = std::function<qsizetype(const QString &)>;

// Reads the rest of the reader's current line and finds its first match.
LineScan scanLine(TextFileReader &reader, const MatchStart &matchStart, const LineWindow &window = {});

} // namespace agent
