#pragma once

#include "app/widgets/note/pdf/pdf_element.h"

#include <QRectF>
#include <QSizeF>

#include <functional>

class QPagedPaintDevice;

namespace tavrio {

struct PdfPageSetup
{
    // A4 portrait in points.
    QSizeF pageSize{595.2755905511812, 841.8897637795276};
    double margin = 40;

    QRectF contentRect() const;
};

// Where one piece of an element lands: its band [from, to) at `y` of the
// content area of `page`.
struct PdfPlacement
{
    int page = 0;
    const PdfElement *element = nullptr;
    double from = 0;
    double to = 0;
    double y = 0;
};

// Flows elements down the pages. An element that does not fit moves to the
// next page whole when it fits on one; a taller one is cut at its last break
// that fits, and cut hard only where no break fits at all.
class PdfPaginator final
{
public:
    using Footer = std::function<void(QPainter &, int pageNumber, const PdfPageSetup &)>;

    explicit PdfPaginator(PdfPageSetup setup = {});

    void paginate(const std::vector<PdfElementPtr> &elements);
    int pageCount() const { return _pageCount; }
    const std::vector<PdfPlacement> &placements() const { return _placements; }

    // Paints every page on the device (its units points), the footer on each.
    void render(QPagedPaintDevice &device, const Footer &footer) const;

private:
    PdfPageSetup _setup;
    std::vector<PdfPlacement> _placements;
    int _pageCount = 1;
};

} // namespace tavrio
