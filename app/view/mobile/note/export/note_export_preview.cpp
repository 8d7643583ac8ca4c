#include "app/view/mobile/note/export/note_export_preview.h"

#include "app/view/mobile/note/export/note_export_pattern.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "editor/block/zolt_block.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>

namespace tavrio {

namespace {
QFont watermarkFont()
{
    return MobileKitStyle::font(12);
}
} // namespace

NoteExportPreview::NoteExportPreview(MobileNoteExportController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

double NoteExportPreview::contentWidth() const
{
    const double available = width() > 0 ? width() : 358;
    return std::max(1.0, available - 2 * _controller->padding);
}

void NoteExportPreview::refresh()
{
    _copies = _controller->buildContentWidgets(contentWidth());
    _laidOutWidth = contentWidth();
    updateGeometry();
    setFixedHeight(heightForWidth(width()));
    update();
}

void NoteExportPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (event->oldSize().width() != width())
        refresh();
}

double NoteExportPreview::contentHeight() const
{
    double height = 0;
    for (const auto &copy : _copies)
        height += copy->height();
    if (_copies.size() > 1)
        height += kBlockGap * double(_copies.size() - 1);
    height += kWatermarkGap;
    if (_controller->watermark)
        height += QFontMetricsF(watermarkFont()).height();
    return height;
}

int NoteExportPreview::heightForWidth(int) const
{
    return int(std::ceil(2 * _controller->padding + contentHeight()));
}

QSize NoteExportPreview::sizeHint() const
{
    return {358, heightForWidth(358)};
}

void NoteExportPreview::paintArea(QPainter &p, const QSizeF &size) const
{
    p.fillRect(QRectF(QPointF(0, 0), size), _controller->backgroundColor.value_or(Qt::white));
    if (_controller->patternType)
        NoteExportPattern::paint(p, *_controller->patternType, _controller->gridCellSize, size,
                                 _controller->shownGridColor());
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double margin = _controller->padding;
    double y = margin;
    for (const auto &copy : _copies) {
        copy->paint(p, QPointF(margin, y));
        y += copy->height() + kBlockGap;
    }
    if (!_copies.empty())
        y -= kBlockGap;
    y += kWatermarkGap;
    if (const auto &mark = _controller->watermark) {
        const MobileKitStyle k = MobileKitStyle::current();
        p.setFont(watermarkFont());
        p.setPen(MobileKitStyle::withOpacity(k.onSurface, 0.5));
        const double line = QFontMetricsF(watermarkFont()).height();
        p.drawText(QRectF(margin, y, size.width() - 2 * margin, line), Qt::AlignRight | Qt::AlignVCenter, *mark);
    }
}

void NoteExportPreview::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintArea(p, QSizeF(size()));
}

QImage NoteExportPreview::render(double ratio) const
{
    const QSizeF logical(size());
    const double r = ratio > 0 ? ratio : 1.0;
    QImage image((logical * r).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(r);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintArea(p, logical);
    return image;
}

} // namespace tavrio
