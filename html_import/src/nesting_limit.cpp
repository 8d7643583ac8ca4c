/*
 * Bounds how deeply tags nest and how long a text run may be, working on the raw HTML bytes before
 * any tree exists. The same scan runs up to twice: first without output, to learn whether anything
 * exceeds the bounds, then with a buffer that receives the shortened source. Tags past the limit
 * are removed but the text between them stays. Both runs take the same decisions, since the output
 * buffer affects only the copying.
 */
#include "html_import/src/nesting_limit.h"

#include <QByteArrayView>

#include <algorithm>
#include <array>

namespace html_import {

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Tag names are compared once per tag of a large paste: lengths first, the
// names' own lengths known at compile time.
template <size_t N>
bool isOneOf(QByteArrayView name, const std::array<QByteArrayView, N> &names)
{
    return std::any_of(names.begin(), names.end(), [&](QByteArrayView n) {
        return n.size() == name.size() && name.compare(n, Qt::CaseInsensitive) == 0;
    });
}

bool opensNothing(QByteArrayView name)
{
    // These are void elements and elements whose end tag HTML allows to be omitted. Counting a
    // start tag that may have no end tag would let the depth drift upwards, so neither their start
    // nor their end tags are counted or removed.
    static constexpr std::array<QByteArrayView, 25> names{
        "area", "base", "br", "col", "embed", "hr", "img", "input", "link",   "meta",  "param", "source", "track",
        "wbr",  "p",    "li", "dt",  "dd",    "tr", "td",  "th",    "option", "tbody", "thead", "tfoot"};
    return isOneOf(name, names);
}

bool isRawText(QByteArrayView name)
{
    static constexpr std::array<QByteArrayView, 5> names{"script", "style", "textarea", "title", "xmp"};
    return isOneOf(name, names);
}

// The index just past the '>' closing the tag at `from`, quotes respected.
qsizetype tagEnd(const QByteArray &html, qsizetype from)
{
    // Holds the open quote character, so the '>' in title="a>b" does not end the tag. An
    // unterminated tag runs to the end of the source.
    char quote = 0;
    for (qsizetype i = from; i < html.size(); ++i) {
        const char c = html[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return html.size();
}

// Where a text run of [from, to) is cut: `maxText` bytes in, moved back to
// the start of a UTF-8 sequence.
qsizetype textCut(const QByteArray &html, qsizetype from, qsizetype maxText)
{
    // The caller has checked that the run is longer than `maxText`, so this index is in range.
    // With a limit of 4, "abc" followed by a two-byte character is cut at 3, which drops that
    // character whole.
    qsizetype cut = from + maxText;
    while (cut > from && (uchar(html[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

struct ScanResult
{
    int deepest = 0;
    SourceCuts cuts;
};

// One pass over the source: the deepest nesting seen and, with `out`, the
// source without the start and end tags past `limit` and with text runs cut
// to `maxText` bytes.
ScanResult scan(const QByteArray &html, int limit, qsizetype maxText, QByteArray *out)
{
    ScanResult result;
    int depth = 0;
    int &deepest = result.deepest;
    qint64 dropped = 0;
    qsizetype copied = 0;
    // Copies the kept bytes since the last removal and resumes after the removed range. Ranges
    // must therefore arrive in source order.
    const auto skip = [&](qsizetype from, qsizetype to) {
        if (out)
            out->append(html.constData() + copied, from - copied);
        copied = to;
    };
    const auto boundText = [&](qsizetype from, qsizetype to) {
        if (to - from <= maxText)
            return;
        ++result.cuts.cutTexts;
        skip(textCut(html, from, maxText), to);
    };
    qsizetype i = 0;
    while (i < html.size()) {
        const qsizetype open = html.indexOf('<', i);
        boundText(i, open < 0 ? html.size() : open);
        if (open < 0 || open + 1 >= html.size())
            break;
        const char next = html[open + 1];
        if (QByteArrayView(html).sliced(open).startsWith("<!--")) {
            const qsizetype close = html.indexOf("-->", open + 4);
            i = close < 0 ? html.size() : close + 3;
            continue;
        }
        const bool closing = next == '/';
        const qsizetype nameStart = open + (closing ? 2 : 1);
        if (nameStart >= html.size() || !isLetter(html[nameStart])) {
            i = open + 1;
            continue;
        }
        qsizetype nameEnd = nameStart;
        while (nameEnd < html.size() && (isLetter(html[nameEnd]) || (html[nameEnd] >= '0' && html[nameEnd] <= '9')))
            ++nameEnd;
        const QByteArrayView name = QByteArrayView(html).sliced(nameStart, nameEnd - nameStart);
        const qsizetype end = tagEnd(html, nameEnd);
        i = end;
        if (opensNothing(name))
            continue;
        if (closing) {
            // End tags are paired by count, not by name: while removed start tags are open, the
            // next end tag is taken as theirs. With a limit of 2, <div><b><i>x</i></b></div> loses
            // <i> and </i>, then </b> lowers the depth to 1.
            if (dropped > 0) {
                --dropped;
                skip(open, end);
            } else if (depth > 0) {
                --depth;
            }
            continue;
        }
        if (end >= 2 && html[end - 2] == '/')
            continue;
        if (isRawText(name)) {
            // Markup inside raw text is not nesting, so the scan jumps to the matching end tag and
            // handles that in the next round.
            const QByteArray closer = "</" + name.toByteArray();
            qsizetype close = end;
            while ((close = html.indexOf('<', close)) >= 0
                   && QByteArrayView(html)
                              .sliced(close, std::min<qsizetype>(closer.size(), html.size() - close))
                              .compare(closer, Qt::CaseInsensitive)
                          != 0)
                ++close;
            i = close < 0 ? html.size() : close;
        }
        if (depth < limit) {
            deepest = std::max(deepest, ++depth);
        } else {
            ++dropped;
            // The depth equals the limit here, so this records limit + 1, which tells limitNesting
            // that a second pass is needed.
            deepest = depth + 1;
            ++result.cuts.droppedTags;
            skip(open, end);
        }
    }
    if (out && copied < html.size())
        out->append(html.constData() + copied, html.size() - copied);
    return result;
}

} // namespace

QByteArray limitNesting(const QByteArray &html, int limit, SourceCuts *cuts, qsizetype maxText)
{
    const ScanResult first = scan(html, limit, maxText, nullptr);
    // Input within both bounds is returned as it is, and `cuts` is then left untouched.
    if (first.deepest <= limit && first.cuts.cutTexts == 0)
        return html;
    QByteArray out;
    out.reserve(std::min<qsizetype>(html.size(), 64 << 20));
    const ScanResult second = scan(html, limit, maxText, &out);
    if (cuts)
        *cuts = second.cuts;
    return out;
}

} // namespace html_import
