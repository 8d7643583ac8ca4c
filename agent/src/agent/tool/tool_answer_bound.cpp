/*
 * Cuts long answers to a bound and ends them with a note of the total, kept and omitted counts.
 * Both entry points first measure the text in UTF-16 units, then reserve room for the note and cut
 * at a character boundary.
 */
#include "agent/src/agent/tool/tool_answer_bound.h"

#include <algorithm>

namespace agent {

QString leadingChars(const QString &text, qsizetype keep)
{
    if (keep >= text.size())
        return text;
    keep = std::max<qsizetype>(keep, 0);
    // With "a" followed by an emoji and a limit of 2, the cut would split the pair, so only "a" is
    // returned.
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep);
}

qsizetype toolAnswerKept(qsizetype total, qsizetype bound)
{
    // The note's own length depends on the kept count; its widest form is reserved.
    return bound
           - QStringLiteral("\n\n[结果过长，已截断: 共 %1 个字符，只保留了前 %1 个，省略了 %1 个]").arg(total).size();
}

QString toolAnswerCutNote(qsizetype total, qsizetype kept)
{
    return QStringLiteral("\n\n[结果过长，已截断: 共 %1 个字符，只保留了前 %2 个，省略了 %3 个]")
        .arg(total)
        .arg(kept)
        .arg(total - kept);
}

namespace {

QString withNote(const QString &kept, qsizetype total)
{
    return kept + toolAnswerCutNote(total, kept.size());
}

} // namespace

QString boundToolAnswer(QString text, qsizetype bound)
{
    if (text.size() <= bound)
        return text;
    const qsizetype total = text.size();
    return withNote(leadingChars(text, toolAnswerKept(total, bound)), total);
}

// Continuation bytes add nothing to the count: a one-byte, a two-byte and a four-byte character, 7
// bytes together, make 4 units.
QString boundToolAnswerUtf8(const std::string &utf8, qsizetype bound)
{
    // UTF-16 units: one per sequence, two for a four-byte one.
    qsizetype total = 0;
    for (const char c : utf8) {
        const uchar b = uchar(c);
        if ((b & 0xC0) != 0x80)
            total += b >= 0xF0 ? 2 : 1;
    }
    if (total <= bound)
        return QString::fromStdString(utf8);
    const qsizetype keep = toolAnswerKept(total, bound);
    qsizetype units = 0;
    std::size_t end = 0;
    while (end < utf8.size()) {
        const uchar b = uchar(utf8[end]);
        const int width = b >= 0xF0 ? 2 : 1;
        if (units + width > keep)
            break;
        units += width;
        ++end;
        // Skipping the continuation bytes leaves end on a sequence boundary, so the conversion
        // never sees half a character.
        while (end < utf8.size() && (uchar(utf8[end]) & 0xC0) == 0x80)
            ++end;
    }
    return withNote(QString::fromUtf8(utf8.data(), qsizetype(end)), total);
}

} // namespace agent
