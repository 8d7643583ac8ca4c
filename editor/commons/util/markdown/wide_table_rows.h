#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <map>
#include <optional>

struct cmark_node;

namespace editor {

// Debian 12's cmark-gfm (0.29.0.gfm.6) appends each cell of a table row to a
// list it walks from the head, so a row of n cells costs n² steps and 100
// rows of 5,000 cells take seconds. The import keeps at most a few hundred
// columns, so lines with many cells are cut to a few hundred cells before the
// parse, keeping every decision the parser makes on them: a header and its
// delimiter row (or any two neighbouring lines) whose cell counts match, or
// differ by one, lose the same number of cells; neighbours further apart stay
// further apart. Each line keeps its start, so its container marks, its
// indentation and its first cells are what the parser saw before.
class WideTableRows final
{
public:
    // Lines with more cells than this are cut; a text without one is parsed as it is.
    static constexpr qint64 wideCells = 320;

    // The source with its wide lines cut; none when no line is wide, or when
    // a cut could turn a line into something it was not (a delimiter row).
    static std::optional<WideTableRows> cut(const QByteArray &utf8);

    const QByteArray &source() const { return _source; }
    // Whether every cut line is a line of a table in `root`, the parse of
    // source(). When not, the cut reached text outside tables and the source
    // must be parsed as it was.
    bool onlyTablesCut(cmark_node *root);
    // The column count `table` had before its header row was cut.
    qint64 columns(cmark_node *table) const;

private:
    QByteArray _source;
    // Line number (from 1) → cells cut from it.
    std::map<qint64, qint64> _dropped;
    // Tables whose header row was cut → columns before the cut.
    std::map<const cmark_node *, qint64> _columns;
};

} // namespace editor
