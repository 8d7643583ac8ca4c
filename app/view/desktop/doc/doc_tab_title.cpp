/*
 * Paints a tab's icon, elided title and close glyph, and reacts to mouse presses by filtering the
 * events of the slot it sits in. closeRect is the one source for the glyph's place: painting and
 * the child close target shift it into this widget's coordinates, while the event filter uses it
 * unshifted, because the slot's presses arrive in slot coordinates.
 */
#include "app/view/desktop/doc/doc_tab_title.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/desktop/tab_close_target.h"

#include <QMouseEvent>
#include <QPainter>

namespace tavrio {

namespace {

constexpr int kIcon = 15;
constexpr int kIconGap = 7;
constexpr int kCloseGap = 4;
constexpr int kClose = 14;
constexpr int kSidePadding = 8;

} // namespace

DocTabTitle::DocTabTitle(QString title, bool selected, QWidget *slot)
    : QWidget(slot), _title(title.isEmpty() ? kUntitled : std::move(title)), _selected(selected)
{
    // The callback looks up onClose when it runs, so the owner can assign onClose after
    // construction.
    _closeTarget = new TabCloseTarget(
        [this] {
        if (onClose)
            onClose();
        },
        this);
    // Both names come from the member, since `title` may have been moved from by now.
    setAccessibleName(_title);
    if (slot) {
        slot->installEventFilter(this);
        slot->setAccessibleName(_title);
    }
}

QRect DocTabTitle::closeRect() const
{
    const QRect box = geometry();
    // For a geometry of 160 by 36 at the slot's origin this gives x = 159 - 8 - 14 + 1 = 138 and y
    // = 17 - 7 = 10, so 8 px stay free to the right of the glyph.
    return QRect(box.right() - kSidePadding - kClose + 1, box.center().y() - kClose / 2, kClose, kClose);
}

void DocTabTitle::resizeEvent(QResizeEvent *)
{
    _closeTarget->setGeometry(closeRect().translated(-geometry().topLeft()));
}

void DocTabTitle::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    const QColor colour = _selected ? tokens.primaryStrongColor() : tokens.mutedColor();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect box = rect();
    const int cy = box.center().y();
    const QRectF icon(kSidePadding, cy - kIcon / 2.0, kIcon, kIcon);
    desktop_kit::drawGlyph(p, icon, QStringLiteral("description"), kIcon, colour);
    const QRect close = closeRect().translated(-geometry().topLeft());
    QColor faded = colour;
    faded.setAlphaF(0.72f);
    desktop_kit::drawGlyph(p, close, QStringLiteral("close"), kClose, faded);
    const int textLeft = int(icon.right()) + kIconGap;
    // The title gets what lies between icon and close glyph: at a width of 160 it starts at 8 + 15
    // + 7 = 30 and is 138 - 4 - 30 = 104 px wide.
    const QRect text(textLeft, 0, close.left() - kCloseGap - textLeft, box.height());
    p.setFont(tokens.font(12, _selected ? QFont::Bold : QFont::Medium));
    p.setPen(colour);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(_title, Qt::ElideRight, text.width()));
}

bool DocTabTitle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != parentWidget() || event->type() != QEvent::MouseButtonPress)
        return false;
    auto *press = static_cast<QMouseEvent *>(event);
    // The strip rebuilds its slots on a change, so the actions run after this press.
    if (press->button() == Qt::RightButton && onContextMenu) {
        onContextMenu();
        return true;
    }
    // Four px on each side widen the 14 px glyph to a 22 px hit area. Returning true keeps the
    // press from the slot; without an onClose handler the press falls through to the slot like any
    // other.
    if (press->button() == Qt::LeftButton && onClose && closeRect().adjusted(-4, -4, 4, 4).contains(press->pos())) {
        onClose();
        return true;
    }
    return false;
}

} // namespace tavrio
