#include "app/widgets/table/zolt_table_layout.h"

#include <algorithm>

namespace tavrio {

double layoutColumnWidths(std::vector<ColumnWidth> &columns, double available)
{
    double base = 0;
    for (const auto &c : columns)
        base += c.width;
    const double extra = available - base;
    if (extra > 0) {
        double flexSum = 0;
        for (const auto &c : columns)
            if (c.flex)
                flexSum += *c.flex;
        if (flexSum > 0)
            for (auto &c : columns)
                if (c.flex)
                    c.computedWidth = c.width + extra * *c.flex / flexSum;
    }
    double shown = 0;
    for (const auto &c : columns)
        shown += c.effective();
    return std::max(available, shown);
}

bool tableFits(int rowCount, double availableHeight)
{
    return availableHeight > (rowCount + 1) * kTableRowHeight;
}

CellBorder tableCellBorder(int row, int column, int rowCount, bool fits)
{
    return {column == 0, row == rowCount ? fits : true};
}

std::optional<bool> nextSortState(std::optional<bool> sort)
{
    if (!sort)
        return true;
    if (*sort)
        return false;
    return std::nullopt;
}

QPointF filterPopupPosition(const QRectF &anchor, const QSizeF &overlay, const QSizeF &popup)
{
    double x = anchor.right() - popup.width();
    double y = anchor.bottom();
    if (x < 8)
        x = 8;
    if (x + popup.width() + 8 > overlay.width())
        x = overlay.width() - popup.width() - 8;
    if (y + popup.height() + 8 > overlay.height())
        y = overlay.height() - popup.height() - 8;
    return {x, y};
}

} // namespace tavrio
