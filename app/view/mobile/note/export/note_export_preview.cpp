/*
 * Lays out the note's blocks through the controller and draws them with background, pattern and
 * watermark. refresh() builds the picture for the current width and then fixes the height from it;
 * a changed width or a picture read later brings the height up to date again. The screen and the
 * exported image share paintArea(), so both show the same content.
 */
#include "app/view/mobile/note/export/note_export_preview.h"

#include "app/view/mobile/note/export/note_export_pattern.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "editor/block/block_picture.h"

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
    // A width of 358 with padding 16 leaves 326; padding wider than the area still leaves 1.
    return std::max(1.0, available - 2 * _controller->padding);
}

// Defined where block_picture.h is included, as the unique_ptr needs the complete type to delete
// it.
NoteExportPreview::~NoteExportPreview() = default;

bool NoteExportPreview::isLoadingPictures() const
{
    return _picture && _picture->isLoading();
}

void NoteExportPreview::refresh()
{
    // A picture read later only needs the area drawn again.
    _picture = _controller->buildContentWidgets(contentWidth(), [this] {
        setFixedHeight(heightForWidth(width()));
        update();
    });
    _laidOutWidth = contentWidth();
    updateGeometry();
    // Comes after the new picture is in place, since the height is read from it.
    setFixedHeight(heightForWidth(width()));
    update();
}

void NoteExportPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // refresh() sets the height and so can cause another resize; reacting to the width alone ends
    // that loop.
    if (event->oldSize().width() != width())
        refresh();
}

double NoteExportPreview::contentHeight() const
{
    double height = _picture ? _picture->height() : 0;
    // The gap counts even without a watermark, and paintArea() steps over it in the same way.
    height += kWatermarkGap;
    if (_controller->watermark)
        height += QFontMetricsF(watermarkFont()).height();
    return height;
}

int NoteExportPreview::heightForWidth(int) const
{
    // The argument is unused: the height belongs to the last layout. Padding 16, a picture 200.5
    // high and no watermark give 32 + 200.5 + 16 = 248.5, rounded up to 249.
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
    if (_picture) {
        _picture->paint(p, QPointF(margin, y));
        y += _picture->height();
    }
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
    // An area of 358 × 249 at ratio 2 becomes 716 × 498 pixels. An empty size or a failed
    // allocation gives a null image, which is returned as it is.
    QImage image((logical * r).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    // With the ratio set, the painter works in logical units and paintArea() needs no scaling.
    image.setDevicePixelRatio(r);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintArea(p, logical);
    return image;
}

} // namespace tavrio
