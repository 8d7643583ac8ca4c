#include "app/widgets/note/pdf/pdf_table.h"

#include <QPainter>

namespace tavrio {

PdfTable::PdfTable(std::vector<std::vector<PdfElementPtr>> rows, Style style)
    : _rows(std::move(rows)), _style(std::move(style))
{
}

size_t PdfTable::columnCount() const
{
    size_t count = 0;
    for (const auto &row : _rows)
        count = std::max(count, row.size());
    return count;
}

void PdfTable::layout(double width)
{
    _width = width;
    _rowTops.clear();
    _rowHeights.clear();
    const size_t columns = std::max<size_t>(1, columnCount());
    const double cellWidth = width / double(columns);
    const double inner = std::max(1.0, cellWidth - 2 * _style.cellPadding);
    double y = _style.marginTop;
    for (const auto &row : _rows) {
        double tallest = 0;
        for (const auto &cell : row) {
            cell->layout(inner);
            tallest = std::max(tallest, cell->height());
        }
        _rowTops.push_back(y);
        _rowHeights.push_back(tallest + 2 * _style.cellPadding);
        y += _rowHeights.back();
    }
    _height = y + _style.marginBottom;
}

std::vector<double> PdfTable::breaks() const
{
    return _rowTops.size() > 1 ? std::vector<double>(_rowTops.begin() + 1, _rowTops.end()) : std::vector<double>();
}

void PdfTable::paint(QPainter &painter, QPointF origin, double from, double to) const
{
    const size_t columns = std::max<size_t>(1, columnCount());
    const double cellWidth = _width / double(columns);
    painter.save();
    painter.setPen(QPen(_style.border, _style.borderWidth));
    painter.setBrush(Qt::NoBrush);
    for (size_t r = 0; r < _rows.size(); ++r) {
        // A row goes to the page that holds its top; each row draws its own
        // four lines, so a row that opens a page is closed above too.
        if (!inBand(_rowTops[r], from, to))
            continue;
        for (size_t c = 0; c < columns; ++c) {
            const QRectF cell(origin.x() + double(c) * cellWidth, origin.y() + _rowTops[r], cellWidth, _rowHeights[r]);
            painter.drawRect(cell);
            if (c < _rows[r].size())
                _rows[r][c]->paint(painter, cell.topLeft() + QPointF(_style.cellPadding, _style.cellPadding), -1e9, 1e9);
        }
    }
    painter.restore();
}

} // namespace tavrio
