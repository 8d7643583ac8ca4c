#include "app/widgets/note/pdf/pdf_paginator.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <stdexcept>

namespace tavrio {

namespace {

constexpr double slack = 0.01;

} // namespace

QRectF PdfPageSetup::contentRect() const
{
    return QRectF(QPointF(margin, margin), pageSize - QSizeF(2 * margin, 2 * margin));
}

PdfPaginator::PdfPaginator(PdfPageSetup setup) : _setup(setup) {}

void PdfPaginator::paginate(const std::vector<PdfElementPtr> &elements)
{
    _placements.clear();
    const QRectF content = _setup.contentRect();
    const double pageHeight = content.height();
    int page = 0;
    double y = 0;
    for (const auto &element : elements) {
        element->layout(content.width());
        const double height = element->height();
        const std::vector<double> breaks = element->breaks();
        double from = 0;
        while (from < height - slack || (height <= slack && from == 0)) {
            const double room = pageHeight - y;
            if (height - from <= room + slack) {
                _placements.push_back({page, element.get(), from, height, y});
                y += height - from;
                break;
            }
            if (from == 0 && height <= pageHeight + slack && y > slack) {
                ++page;
                y = 0;
                continue;
            }
            double cut = -1;
            for (const double offset : breaks)
                if (offset > from + slack && offset <= from + room + slack)
                    cut = offset;
            if (cut < 0) {
                // Nothing fits below what is already on this page: start a
                // fresh one before cutting through a line.
                if (y > slack) {
                    ++page;
                    y = 0;
                    continue;
                }
                cut = from + room;
            }
            _placements.push_back({page, element.get(), from, cut, y});
            ++page;
            y = 0;
            from = cut;
        }
    }
    _pageCount = page + 1;
}

void PdfPaginator::render(QPagedPaintDevice &device, const Footer &footer) const
{
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("无法开始绘制 PDF");
    const QRectF content = _setup.contentRect();
    size_t next = 0;
    for (int page = 0; page < _pageCount; ++page) {
        if (page > 0 && !device.newPage())
            throw std::runtime_error("无法新建 PDF 页");
        for (; next < _placements.size() && _placements[next].page == page; ++next) {
            const PdfPlacement &placed = _placements[next];
            const QPointF origin(content.left(), content.top() + placed.y - placed.from);
            placed.element->paint(painter, origin, placed.from, placed.to);
        }
        if (footer)
            footer(painter, page + 1, _setup);
    }
    painter.end();
}

} // namespace tavrio
