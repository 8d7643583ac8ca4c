#pragma once

#include "app/widgets/note/pdf/pdf_element.h"

namespace tavrio {

// Children stacked top to bottom, `spacing` points between them; a page may
// end between children or inside one.
class PdfColumn final : public PdfElement
{
public:
    explicit PdfColumn(std::vector<PdfElementPtr> children, double spacing = 0);

    const std::vector<PdfElementPtr> &children() const { return _children; }

    void layout(double width) override;
    std::vector<double> breaks() const override;
    void paint(QPainter &painter, QPointF origin, double from, double to) const override;

private:
    std::vector<PdfElementPtr> _children;
    std::vector<double> _tops;
    double _spacing;
};

} // namespace tavrio
