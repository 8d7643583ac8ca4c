#pragma once

#include <QString>
#include <QtGlobal>

namespace editor {

// The largest table the editor builds. Every cell is a document map and a
// block, so a size picker or dialog that let 2000 × 2000 through would hang
// the editor for minutes; larger asks are cut to these bounds.
struct TableLimits
{
    static constexpr qint64 maxRows = 1000;
    static constexpr qint64 maxCols = 200;
    static QString message() { return QStringLiteral("表格最多 1000 行、200 列，已按上限调整"); }
    // Cuts both counts to the bounds (and up to 1); answers whether either
    // was above its bound.
    static bool clamp(qint64 &rows, qint64 &columns)
    {
        const bool over = rows > maxRows || columns > maxCols;
        rows = qBound<qint64>(1, rows, maxRows);
        columns = qBound<qint64>(1, columns, maxCols);
        return over;
    }
};

} // namespace editor
