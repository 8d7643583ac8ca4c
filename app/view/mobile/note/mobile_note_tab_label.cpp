#include "app/view/mobile/note/mobile_note_tab_label.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>

namespace tavrio {

namespace {
QFont labelFont(bool selected)
{
    return MobileKitStyle::font(selected ? 18 : 16, selected ? QFont::Bold : QFont::Normal);
}
} // namespace

MobileNoteTabLabel::MobileNoteTabLabel(const QString &label, QWidget *parent) : DesktopPressable(label, parent)
{
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MobileNoteTabLabel::setSelected(bool selected)
{
    if (_selected == selected)
        return;
    _selected = selected;
    updateGeometry();
    update();
}

QSize MobileNoteTabLabel::sizeHint() const
{
    const QFontMetrics m(labelFont(true));
    return {m.horizontalAdvance(text()) + 16, 44};
}

void MobileNoteTabLabel::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(labelFont(_selected));
    p.setPen(_selected ? k.onSurface : k.onSurfaceVariant);
    p.drawText(rect().adjusted(0, 0, 0, -6), Qt::AlignCenter, text());
    if (_selected) {
        const QFontMetrics m(labelFont(true));
        const int w = qMin(20, m.horizontalAdvance(text()));
        p.setPen(Qt::NoPen);
        p.setBrush(k.primary);
        p.drawRoundedRect(QRectF((width() - w) / 2.0, height() - 8, w, 3), 1.5, 1.5);
    }
    if (hasKeyboardFocus()) {
        p.setPen(QPen(k.primary, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 4, -1, -4), 6, 6);
    }
}

} // namespace tavrio
