/*
 * Searches one line that arrives in pieces, carrying the tail of each unmatched piece into the
 * next search, and turns the first hit into a window with its offsets in the line. A successful
 * scan leaves the reader past the line's end, so the next call takes the next line.
 */
#include "agent/src/agent/tool/builtin/line_match.h"

#include "agent/src/agent/tool/builtin/text_file_reader.h"
#include "agent/src/agent/tool/tool_answer_bound.h"

#include <algorithm>

namespace agent {

QString LineMatch::cutNote() const
{
    if (shown.size() >= lineChars)
        return {};
    // Offsets count from zero but the note counts from one, inclusive: shownAt 300 with 2000
    // characters shown reads 301-2300.
    return QStringLiteral("…[该行共 %1 个字符，只显示了第 %2-%3 个]")
        .arg(lineChars)
        .arg(shownAt + 1)
        .arg(shownAt + shown.size());
}

LineScan scanLine(TextFileReader &reader, const MatchStart &matchStart, const LineWindow &window)
{
    LineScan scan;
    QString carry;
    qint64 carryAt = 0;
    qint64 lineChars = 0;
    while (const auto piece = reader.next()) {
        scan.lineRead = true;
        if (!scan.match) {
            const QString text = carry + piece->text;
            if (const qsizetype at = matchStart(text); at >= 0) {
                const bool wholeLine = lineChars == 0 && piece->lineEnds && text.size() <= window.shownChars;
                qsizetype from = wholeLine ? 0 : std::max<qsizetype>(at - window.contextChars, 0);
                // Steps back one unit so the window does not open on half a surrogate pair.
                if (from > 0 && text.at(from).isLowSurrogate())
                    --from;
                scan.match = LineMatch{leadingChars(text.mid(from), window.shownChars), carryAt + from, 0};
            } else {
                carry = text.right(window.overlapChars);
                // lineChars does not include this piece yet; a first piece of 10000 with an
                // overlap of 4096 puts the carry at 5904.
                carryAt = lineChars + piece->text.size() - carry.size();
            }
        }
        // Counting goes on after a match, since cutNote needs the length of the whole line.
        lineChars += piece->text.size();
        if (piece->lineEnds)
            break;
    }
    if (reader.failed())
        scan.lineRead = false;
    if (scan.match)
        scan.match->lineChars = lineChars;
    return scan;
}

} // namespace agent
