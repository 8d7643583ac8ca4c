#pragma once

#include "app/widgets/note/pdf/pdf_element.h"

#include <QColor>

namespace tavrio {

// A grid of cells with every outer and inner border line; columns share the
// width equally and a page may end between rows.
class PdfTable final : public PdfElement
{
public:
    struct Style
    {
        QColor border;
        double borderWidth = 0.5;
        double cellPadding = 8;
        double marginTop = 0;
        double marginBottom = 0;
    };

    PdfTable(std::vector<std::vector<PdfElementPtr>> rows, Style style);

    const std::vector<std::vector<PdfElementPtr>> &rows() const { return _rows; }
    size_t columnCount() const;

    void layout(double width) override;
    std::vector<double> breaks() const override;
    void paint(QPainter &painter, QPointF origin, double from, double to) const override;

private:
    std::vector<std::vector<PdfElementPtr>> _rows;
    Style _style;
    std::vector<double> _rowTops;
    std::vector<double> _rowHeights;
    double _width = 0;
};

} // namespace tavrio
