#pragma once

#include "app/widgets/note/pdf/pdf_element.h"

namespace tavrio {

// A list item: a marker, then the content in the rest of the width, the whole
// indented from the left. The marker takes the width it needs (or a fixed
// one) and sits beside the content's first line.
class PdfRow final : public PdfElement
{
public:
    struct Layout
    {
        double indent = 0;
        double gap = 0;
        double marginTop = 0;
        double marginBottom = 0;
        // 0: the marker's own text width.
        double markerWidth = 0;
    };

    PdfRow(PdfElementPtr marker, PdfElementPtr content, Layout layout);

    const PdfElement *marker() const { return _marker.get(); }
    const PdfElement *content() const { return _content.get(); }
    const Layout &rowLayout() const { return _rowLayout; }
    double contentLeft() const { return _contentLeft; }

    void layout(double width) override;
    std::vector<double> breaks() const override;
    void paint(QPainter &painter, QPointF origin, double from, double to) const override;

private:
    PdfElementPtr _marker;
    PdfElementPtr _content;
    Layout _rowLayout;
    double _contentLeft = 0;
};

} // namespace tavrio
