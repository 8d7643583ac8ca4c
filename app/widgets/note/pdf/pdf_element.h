#pragma once

#include <QPointF>

#include <memory>
#include <vector>

class QPainter;

namespace tavrio {

// One piece of a PDF page in points: laid out at a width, then painted a band
// at a time so that the paginator can cut it between its lines. Each line,
// row or child belongs to the band that holds its top, so nothing is painted
// twice or lost at a cut.
class PdfElement
{
public:
    virtual ~PdfElement();

    virtual void layout(double width) = 0;
    double height() const { return _height; }
    // Offsets from the top, ascending and inside (0, height), where a page may end.
    virtual std::vector<double> breaks() const { return {}; }
    // Paints the part whose tops lie in [from, to), the element's top at `origin`.
    virtual void paint(QPainter &painter, QPointF origin, double from, double to) const = 0;

protected:
    double _height = 0;
};

using PdfElementPtr = std::unique_ptr<PdfElement>;

// Empty space of a fixed height; height 0 is the element that draws nothing.
class PdfSpacer final : public PdfElement
{
public:
    explicit PdfSpacer(double height) { _height = height; }
    void layout(double) override {}
    void paint(QPainter &, QPointF, double, double) const override {}
};

// Whether a part with its top at `top` is painted in the band [from, to).
inline bool inBand(double top, double from, double to)
{
    constexpr double slack = 0.01;
    return top >= from - slack && top < to - slack;
}

} // namespace tavrio
