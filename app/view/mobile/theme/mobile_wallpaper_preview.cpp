/*
 * Paints either a cover image or an icon with text inside one rounded outline. The constructor
 * fixes the behaviour and loads the image; painting then depends on whether that image is null.
 * Colours are read from the current style on each paint, so a repaint is enough to pick up a
 * changed theme.
 */
#include "app/view/mobile/theme/mobile_wallpaper_preview.h"

#include "app/view/mobile/theme/mobile_cover_image.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

MobileWallpaperPreview::MobileWallpaperPreview(Options options, QWidget *parent)
    : DesktopPressable(options.accessibleName.isEmpty() ? options.emptyText : options.accessibleName, parent),
      _options(std::move(options))
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A box that is not tappable takes no focus and lets mouse events pass to the widget beneath
    // it.
    if (_options.tappable) {
        setCursor(Qt::PointingHandCursor);
    } else {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Loaded once, for a target of 390 by 120, so another path needs a new widget. A null image
    // leads to the empty box.
    if (_options.path)
        _image = loadCoverImage(*_options.path, QSize(390, kHeight));
}

void MobileWallpaperPreview::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset centres the 1 px outline on whole pixels and keeps it from being cut at
    // the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 12, 12);
    if (_image.isNull()) {
        p.fillPath(shape, _options.tinted ? MobileKitStyle::withOpacity(k.primary, 0.06) : k.surfaceContainerHighest);
        const QFont font = MobileKitStyle::font(13);
        const int textWidth = QFontMetrics(font).horizontalAdvance(_options.emptyText);
        const QColor ink = k.onSurfaceVariant;
        if (_options.tinted) {
            // The icon above its text.
            MobileKitStyle::drawIcon(p, QRectF(0, box.center().y() - 30, width(), 32), _options.emptyIcon, 30, ink);
            p.setFont(font);
            p.setPen(ink);
            // At a height of 120 the centre is 60: the icon's rectangle covers 30 to 62 and the
            // text's 66 to 88.
            p.drawText(QRectF(0, box.center().y() + 6, width(), 22), Qt::AlignCenter, _options.emptyText);
        } else {
            // Side by side.
            const double left = (width() - (22 + 8 + textWidth)) / 2.0;
            MobileKitStyle::drawIcon(p, QRectF(left, 0, 22, height()), _options.emptyIcon, 22, ink);
            p.setFont(font);
            p.setPen(ink);
            // The 30 is the icon's 22 plus a gap of 8. With a width of 390 and text 90 wide, left
            // is 135 and the text starts at 165.
            p.drawText(QRectF(left + 30, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft,
                       _options.emptyText);
        }
    } else {
        paintCoverImage(p, box, _image, 12);
    }
    // The page's box has a thin outline, the sheet's a faint one.
    const double outline = _options.tinted ? 1.0 : 0.3;
    // Drawn last so that it lies over the image's edge; keyboard focus shows as the primary
    // colour.
    p.setPen(QPen(hasKeyboardFocus() ? k.primary : MobileKitStyle::withOpacity(k.outlineVariant, outline), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

} // namespace tavrio
