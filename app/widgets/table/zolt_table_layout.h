#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

namespace tavrio {

// The column widths the table layout reads and writes.
struct ColumnWidth
{
    double width = 0;
    std::optional<double> flex;
    std::optional<double> computedWidth;
    double effective() const { return computedWidth.value_or(width); }
};

constexpr double kTableRowHeight = 48;
constexpr double kTableLineWidth = 0.5;

// Shares the surplus of `available` over the base widths among flexible
// columns; when there is none nothing is rewritten. Returns the grid width.
double layoutColumnWidths(std::vector<ColumnWidth> &columns, double available);

// The header and every row fit with room to spare.
bool tableFits(int rowCount, double availableHeight);

struct CellBorder
{
    bool right = false;
    bool bottom = false;
    bool operator==(const CellBorder &) const = default;
};

// Row 0 is the header, data row r is row r + 1. Only column 0 has a right line.
CellBorder tableCellBorder(int row, int column, int rowCount, bool fits);

// Unsorted → ascending (true) → descending (false) → unsorted.
std::optional<bool> nextSortState(std::optional<bool> sort);

// Filter popup under a header cell: right edges aligned, kept 8 px inside.
QPointF filterPopupPosition(const QRectF &anchor, const QSizeF &overlay, const QSizeF &popup);

} // namespace tavrio
