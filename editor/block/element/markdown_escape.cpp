#include "editor/block/element/markdown_escape.h"

#include <algorithm>

namespace editor::markdown_escape {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString blankReference(QChar c)
{
    return c == u'\t' ? QStringLiteral("&#9;") : QStringLiteral("&#32;");
}

// Only blanks follow up to the line's end; `after` is what comes after the
// text (none at the block's end).
bool restOfLineBlank(const QString &text, qsizetype from, QChar after)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text.at(i) == u'\n')
            return true;
        if (!isBlank(text.at(i)))
            return false;
    }
    return after.isNull() || after == u'\n';
}

// An underscore between two letters or digits opens and closes nothing.
bool intrawordUnderscore(const QString &text, qsizetype i)
{
    return i > 0 && i + 1 < text.size() && text.at(i - 1).isLetterOrNumber() && text.at(i + 1).isLetterOrNumber();
}

// "&copy;", "&#32;" and their like would be read as characters.
bool startsReference(const QString &text, qsizetype i)
{
    if (i + 1 >= text.size())
        return false;
    const QChar next = text.at(i + 1);
    return next == u'#' || (next.unicode() < 128 && next.isLetterOrNumber());
}

void appendInline(QString &out, const QString &text, qsizetype i)
{
    const QChar c = text.at(i);
    switch (c.unicode()) {
    case '\\':
    case '`':
    case '*':
    case '[':
    case ']':
    case '<':
    case '$':
    case '~':
    case '|': out += u'\\'; break;
    case '_':
        if (!intrawordUnderscore(text, i))
            out += u'\\';
        break;
    case '&':
        if (startsReference(text, i))
            out += u'\\';
        break;
    default: break;
    }
    out += c;
}

// At a line's start: list markers, quotes, headings, setext underlines,
// ordered-list numbers. Answers how many characters were written.
qsizetype appendLineStart(QString &out, const QString &text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c == u'#' || c == u'>' || c == u'-' || c == u'+' || c == u'=') {
        out += u'\\';
        out += c;
        return 1;
    }
    if (c.unicode() >= '0' && c.unicode() <= '9') {
        qsizetype end = i;
        while (end < text.size() && text.at(end).unicode() >= '0' && text.at(end).unicode() <= '9')
            ++end;
        if (end < text.size() && (text.at(end) == u'.' || text.at(end) == u')')) {
            out += QStringView(text).mid(i, end - i);
            out += u'\\';
            out += text.at(end);
            return end - i + 1;
        }
    }
    return 0;
}

// Where the link extension would read a web address in plain text: its
// characters would then be taken as written, backslashes included. Answers
// the address's length, 0 when none starts here.
qsizetype webAddressAt(const QString &text, qsizetype i)
{
    if (i > 0 && text.at(i - 1).isLetterOrNumber())
        return 0;
    const QStringView rest = QStringView(text).mid(i);
    qsizetype prefix = 0;
    for (const auto start : {QLatin1String("https://"), QLatin1String("http://"), QLatin1String("www.")})
        if (rest.startsWith(start, Qt::CaseInsensitive))
            prefix = start.size();
    if (prefix == 0)
        return 0;
    qsizetype end = 0;
    while (end < rest.size() && !rest.at(end).isSpace() && rest.at(end) != u'<')
        ++end;
    // Trailing punctuation is not part of the address, nor an unmatched ")".
    while (end > prefix) {
        const QChar last = rest.at(end - 1);
        if (QStringLiteral("?!.,:*_~'\";").contains(last)) {
            --end;
        } else if (last == u')' && rest.left(end).count(u')') > rest.left(end).count(u'(')) {
            --end;
        } else {
            break;
        }
    }
    return end > prefix ? end : 0;
}

} // namespace

QString text(const QString &text, bool &lineStart, Context context, QChar after, bool wrapWebAddresses)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\n') {
            if (context == Context::cell) {
                out += QStringLiteral("<br>");
            } else if (const QChar next = i + 1 < text.size() ? text.at(i + 1) : after;
                       context == Context::heading || next.isNull() || next == u'\n') {
                // A heading has one line; an empty line would end the paragraph.
                out += QStringLiteral("&#10;");
                lineStart = false;
            } else {
                out += u'\n';
                lineStart = true;
            }
            continue;
        }
        if (c == u'\r') {
            out += QStringLiteral("&#13;");
            lineStart = false;
            continue;
        }
        if (isBlank(c)) {
            // Leading blanks indent (four make code); trailing ones vanish or
            // make a hard break.
            if (lineStart || restOfLineBlank(text, i + 1, after))
                out += blankReference(c);
            else
                out += c;
            lineStart = false;
            continue;
        }
        if (lineStart && context != Context::cell) {
            lineStart = false;
            if (const qsizetype written = appendLineStart(out, text, i)) {
                i += written - 1;
                continue;
            }
        }
        lineStart = false;
        // Written as a link of its own, whose text reads escapes.
        if (const qsizetype length = wrapWebAddresses ? webAddressAt(text, i) : 0) {
            const QString address = text.mid(i, length);
            const QString url = address.startsWith(QLatin1String("www."), Qt::CaseInsensitive)
                                    ? QStringLiteral("http://") + address
                                    : address;
            out += u'[' + markdown_escape::text(address, lineStart, context, u']', false) + QStringLiteral("](")
                   + destination(url) + u')';
            lineStart = false;
            i += length - 1;
            continue;
        }
        // A heading's closing run of "#" would be dropped; "!" before a link makes an image.
        if (c == u'#' && context == Context::heading)
            out += u'\\';
        if (c == u'!' && (i + 1 < text.size() ? text.at(i + 1) : after) == u'[')
            out += u'\\';
        appendInline(out, text, i);
    }
    return out;
}

QString textKeepingCodeSpans(const QString &value, bool &lineStart, Context context, QChar after, bool wrapWebAddresses)
{
    const auto runAt = [&value](qsizetype i) {
        qsizetype n = 0;
        while (i + n < value.size() && value.at(i + n) == u'`')
            ++n;
        return n;
    };
    QString out;
    qsizetype plainFrom = 0;
    for (qsizetype i = 0; i < value.size();) {
        const qsizetype open = value.at(i) == u'`' ? runAt(i) : 0;
        if (open == 0) {
            ++i;
            continue;
        }
        // The closing run is the next one of exactly this length, on this line.
        qsizetype close = -1;
        for (qsizetype j = i + open; j < value.size() && value.at(j) != u'\n';) {
            const qsizetype n = value.at(j) == u'`' ? runAt(j) : 0;
            if (n == open) {
                close = j;
                break;
            }
            j += n > 0 ? n : 1;
        }
        const bool atLineStart = i == plainFrom ? lineStart : value.at(i - 1) == u'\n';
        // Three backticks opening a line would open a code block instead.
        if (close < 0 || close == i + open || (open >= 3 && atLineStart)) {
            i += open;
            continue;
        }
        out += text(value.mid(plainFrom, i - plainFrom), lineStart, context, u'`', wrapWebAddresses);
        out += value.mid(i, close + open - i);
        lineStart = false;
        i = close + open;
        plainFrom = i;
    }
    out += text(value.mid(plainFrom), lineStart, context, after, wrapWebAddresses);
    return out;
}

QString inlineText(const QString &value)
{
    bool lineStart = false;
    QString out = text(value, lineStart, Context::cell, u'x', false);
    return out.replace(QStringLiteral("<br>"), QStringLiteral("&#10;"));
}

QString destination(const QString &url)
{
    const bool plain = !url.isEmpty() && std::none_of(url.begin(), url.end(), [](QChar c) {
        return c.isSpace() || c == u'(' || c == u')' || c == u'<' || c == u'>' || c == u'\\' || c.unicode() < 32;
    });
    if (plain)
        return url;
    QString out = QStringLiteral("<");
    for (const QChar c : url) {
        if (c == u'<' || c == u'>' || c == u'\\')
            out += u'\\';
        if (c == u'\n')
            out += QStringLiteral("%0A");
        else
            out += c;
    }
    return out + u'>';
}

QString fenceFor(const QString &code, QChar mark)
{
    qsizetype longest = 0;
    qsizetype current = 0;
    for (const QChar c : code) {
        current = c == mark ? current + 1 : 0;
        longest = std::max(longest, current);
    }
    return QString(std::max<qsizetype>(3, longest + 1), mark);
}

} // namespace editor::markdown_escape
