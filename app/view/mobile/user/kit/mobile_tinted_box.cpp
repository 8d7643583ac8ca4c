/*
 * Lays an icon beside a text on a rounded, tinted background.
 */
#include "app/view/mobile/user/kit/mobile_tinted_box.h"

#include "app/view/mobile/user/kit/mobile_glyph.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

MobileTintedBox::MobileTintedBox(const QString &icon, const QString &text, MobileRole tint, QWidget *parent)
    : QWidget(parent), _tint(tint)
{
    setAccessibleName(text);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    // Top alignment keeps the icon beside the first line when the text wraps.
    row->addWidget(new MobileGlyph(icon, 18, &MobileKitStyle::primary), 0, Qt::AlignTop);
    _text = new MobileText(text, MobileKitStyle::font(13), MobileRole(&MobileKitStyle::onSurface, 0.8), 0);
    // The text takes all the width that the icon leaves.
    row->addWidget(_text, 1);
}

void MobileTintedBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 10, 10);
    // Qt paints the parent before its children, so the tint lies behind the icon and text. The
    // colour is resolved at each paint.
    p.fillPath(box, _tint.resolve());
}

} // namespace tavrio
