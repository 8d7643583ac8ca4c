#include "editor/commons/util/markdown/wide_table_rows.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <QLatin1String>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace editor {

namespace {

// Cut lines keep at least `wideRowFloor` cells (more than the import keeps),
// and lines left whole next to them must stay clear of that count.
constexpr qint64 wideRowStart = 280;
constexpr qint64 wideRowFloor = 260;

bool isTableSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// A line as the table parser splits it: a pipe right after a backslash
// belongs to its cell (even after "\\"); a leading pipe and a trailing one
// (only blanks after it) close no cell.
struct WideRowLine
{
    qint64 number = 0;
    qsizetype begin = 0;
    qsizetype end = 0;
    std::vector<qsizetype> pipes;
    bool leading = false;
    bool trailing = false;

    qint64 cells() const { return qint64(pipes.size()) + 1 - (leading ? 1 : 0) - (trailing ? 1 : 0); }
    // Cell `k` (from 1) as [first, last) offsets.
    std::pair<qsizetype, qsizetype> cell(qint64 k) const
    {
        const qsizetype lead = leading ? 1 : 0;
        const qsizetype first = k == 1 ? (leading ? pipes.front() + 1 : begin) : pipes[size_t(k - 2 + lead)] + 1;
        const size_t closing = size_t(k - 1 + lead);
        return {first, closing < pipes.size() ? pipes[closing] : end};
    }
};

WideRowLine splitWideRowLine(const QByteArray &source, qint64 number, qsizetype begin, qsizetype end)
{
    WideRowLine line;
    line.number = number;
    line.begin = begin;
    line.end = end;
    const char *data = source.constData();
    for (qsizetype i = begin; i < end; ++i)
        if (data[i] == '|' && (i == begin || data[i - 1] != '\\'))
            line.pipes.push_back(i);
    if (line.pipes.empty())
        return line;
    qsizetype first = begin;
    while (first < end && isTableSpace(data[first]))
        ++first;
    line.leading = line.pipes.front() == first;
    qsizetype after = line.pipes.back() + 1;
    while (after < end && isTableSpace(data[after]))
        ++after;
    line.trailing = after == end && !(line.leading && line.pipes.size() == 1);
    return line;
}

// A cell of a delimiter row: blanks, an optional colon, dashes, an optional colon, blanks.
bool isDelimiterCell(const char *data, qsizetype first, qsizetype last)
{
    while (first < last && isTableSpace(data[first]))
        ++first;
    while (last > first && isTableSpace(data[last - 1]))
        --last;
    if (first < last && data[first] == ':')
        ++first;
    if (last > first && data[last - 1] == ':')
        --last;
    if (first >= last)
        return false;
    return std::all_of(data + first, data + last, [](char c) { return c == '-'; });
}

// The first cell from the second on that is no delimiter cell (the first may
// hold a container mark); past the last cell when there is none.
qint64 firstPlainCell(const QByteArray &source, const WideRowLine &line)
{
    const qint64 cells = line.cells();
    for (qint64 k = 2; k <= cells; ++k) {
        const auto [first, last] = line.cell(k);
        if (!isDelimiterCell(source.constData(), first, last))
            return k;
    }
    return cells + 1;
}

} // namespace

std::optional<WideTableRows> WideTableRows::cut(const QByteArray &utf8)
{
    if (utf8.count('|') <= wideCells)
        return std::nullopt;
    // The parser ends lines at a carriage return too; line numbers would drift.
    if (utf8.contains('\r'))
        return std::nullopt;
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    std::vector<WideRowLine> wide;
    for (qsizetype from = 0;;) {
        qsizetype end = utf8.indexOf('\n', from);
        if (end < 0)
            end = utf8.size();
        spans.emplace_back(from, end);
        if (std::count(utf8.constData() + from, utf8.constData() + end, '|') > wideCells) {
            WideRowLine line = splitWideRowLine(utf8, qint64(spans.size()), from, end);
            if (line.cells() > wideCells)
                wide.push_back(std::move(line));
        }
        if (end >= utf8.size())
            break;
        from = end + 1;
    }
    if (wide.empty())
        return std::nullopt;

    const auto cellsOfLine = [&](qint64 number) {
        const auto [begin, end] = spans[size_t(number - 1)];
        return splitWideRowLine(utf8, number, begin, end).cells();
    };
    std::vector<qint64> kept(wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        const WideRowLine &line = wide[i];
        const qint64 cells = line.cells();
        const bool afterWide = i > 0 && wide[i - 1].number == line.number - 1;
        const bool beforeWide = i + 1 < wide.size() && wide[i + 1].number == line.number + 1;
        qint64 keep = wideRowStart;
        if (afterWide) {
            const qint64 step = cells - wide[i - 1].cells();
            if (std::abs(step) <= 1)
                keep = kept[i - 1] + step;
            else
                keep = std::abs(wideRowFloor - kept[i - 1]) >= 2 ? wideRowFloor : wideRowFloor + 3;
        }
        if (keep < wideRowFloor || keep >= cells)
            return std::nullopt;
        if (!afterWide && line.number > 1 && cellsOfLine(line.number - 1) >= wideRowFloor - 2)
            return std::nullopt;
        if (!beforeWide && line.number < qint64(spans.size()) && cellsOfLine(line.number + 1) >= wideRowFloor - 2)
            return std::nullopt;
        // A line whose kept cells all look like a delimiter row while a later
        // one does not would turn the line above into a table header.
        const qint64 plain = firstPlainCell(utf8, line);
        if (plain > keep && plain <= cells)
            return std::nullopt;
        kept[i] = keep;
    }

    WideTableRows out;
    out._source.reserve(utf8.size());
    qsizetype copied = 0;
    for (size_t i = 0; i < wide.size(); ++i) {
        const WideRowLine &line = wide[i];
        const qsizetype closing = line.pipes[size_t(kept[i] - 1 + (line.leading ? 1 : 0))];
        out._source.append(utf8.constData() + copied, closing + 1 - copied);
        copied = line.end;
        out._dropped[line.number] = line.cells() - kept[i];
    }
    out._source.append(utf8.constData() + copied, utf8.size() - copied);
    return out;
}

bool WideTableRows::onlyTablesCut(cmark_node *root)
{
    std::vector<std::pair<qint64, qint64>> tableLines;
    cmark_iter *iter = cmark_iter_new(root);
    bool known = true;
    for (cmark_event_type event; known && (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
        cmark_node *node = cmark_iter_get_node(iter);
        const char *type = cmark_node_get_type_string(node);
        if (event != CMARK_EVENT_ENTER || !type || QLatin1String(type) != QLatin1String("table"))
            continue;
        cmark_node *header = cmark_node_first_child(node);
        if (!header) {
            known = false;
            break;
        }
        // The header row takes the line of its paragraph's first line, so its
        // own line is found from the rows below it: the delimiter row lies
        // between, and the body rows follow line by line.
        cmark_node *body = cmark_node_next(header);
        const qint64 headerLine = body ? cmark_node_get_start_line(body) - 2 : cmark_node_get_end_line(node) - 1;
        qint64 next = headerLine + 2;
        for (cmark_node *row = body; row; row = cmark_node_next(row), ++next)
            if (cmark_node_get_start_line(row) != next)
                known = false;
        tableLines.emplace_back(headerLine, next - 1);
        if (const auto it = _dropped.find(headerLine); it != _dropped.end())
            _columns[node] = qint64(cmark_gfm_extensions_get_table_columns(node)) + it->second;
    }
    cmark_iter_free(iter);
    if (!known)
        return false;
    std::sort(tableLines.begin(), tableLines.end());
    for (const auto &[line, dropped] : _dropped) {
        auto it = std::upper_bound(tableLines.begin(), tableLines.end(), std::make_pair(line, qint64(-1)),
                                   [](const auto &a, const auto &b) { return a.first < b.first; });
        // The last table starting at or before the line.
        if (it == tableLines.begin())
            return false;
        --it;
        if (line < it->first || line > it->second)
            return false;
    }
    return true;
}

qint64 WideTableRows::columns(cmark_node *table) const
{
    if (const auto it = _columns.find(table); it != _columns.end())
        return it->second;
    return cmark_gfm_extensions_get_table_columns(table);
}

} // namespace editor
