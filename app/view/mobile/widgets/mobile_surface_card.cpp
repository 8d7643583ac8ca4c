/*
 * Paints a bordered card around a child and acts as a button only when a tap action is set. The
 * constructor decides focus, cursor and the click connection from that action, and the mouse
 * handlers, the tint and the accessible role check it again. The margin lies outside the painted
 * card: it is left out of both the drawing and the area that takes taps.
 */
#include "app/view/mobile/widgets/mobile_surface_card.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// A card without a tap action is a group of what it holds, not a button.
QAccessibleInterface *plainCardFactory(const QString &, QObject *object)
{
    auto *card = qobject_cast<MobileSurfaceCard *>(object);
    if (card && !card->isTappable())
        return new QAccessibleWidget(card, QAccessible::Grouping);
    // Null leaves the object to the other accessibility factories, so tappable cards and other
    // widgets keep their usual interface.
    return nullptr;
}

} // namespace

MobileSurfaceCard::MobileSurfaceCard(QWidget *child, Options options, QWidget *parent)
    : DesktopPressable(options.accessibleName, parent), _options(std::move(options))
{
    // A static initialiser runs once, so the factory is installed with the first card and serves
    // later ones too.
    static const bool accessible = [] {
        QAccessible::installFactory(plainCardFactory);
        return true;
    }();
    (void)accessible;
    auto *layout = new QVBoxLayout(this);
    const QMargins &m = _options.margin;
    const QMargins &p = _options.padding;
    // The child clears both the outer margin and the padding: a margin of 8 with the default
    // padding of 14 puts it 22 from the widget's edge.
    layout->setContentsMargins(m.left() + p.left(), m.top() + p.top(), m.right() + p.right(), m.bottom() + p.bottom());
    layout->setSpacing(0);
    if (child)
        layout->addWidget(child);
    if (isTappable()) {
        connect(this, &QAbstractButton::clicked, this, [this] { _options.onTap(); });
    } else {
        setFocusPolicy(Qt::NoFocus);
        unsetCursor();
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

QColor MobileSurfaceCard::fillColour() const
{
    return _options.color ? _options.color->resolve()
                          : MobileKitStyle::withOpacity(MobileKitStyle::current().surface, 0.98);
}

QColor MobileSurfaceCard::borderColour() const
{
    return _options.borderColor ? _options.borderColor->resolve() : MobileKitStyle::current().outlineVariant;
}

QRect MobileSurfaceCard::cardRect() const
{
    return rect().marginsRemoved(_options.margin);
}

void MobileSurfaceCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(cardRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 8, 8);
    p.fillPath(path, fillColour());
    // The tint lies over the fill but under the border. A press takes precedence over keyboard
    // focus: 0.10 when down, 0.06 when only focused.
    if (isTappable() && (isDown() || hasKeyboardFocus()))
        p.fillPath(path, MobileKitStyle::withOpacity(MobileKitStyle::current().onSurface, isDown() ? 0.10 : 0.06));
    p.setPen(QPen(borderColour(), 1));
    p.drawPath(path);
}

void MobileSurfaceCard::mousePressEvent(QMouseEvent *event)
{
    if (!isTappable()) {
        // An ignored event goes on to the parent widget, so whatever holds the card can still
        // handle the press.
        event->ignore();
        return;
    }
    DesktopPressable::mousePressEvent(event);
}

void MobileSurfaceCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isTappable()) {
        event->ignore();
        return;
    }
    DesktopPressable::mouseReleaseEvent(event);
}

bool MobileSurfaceCard::hitButton(const QPoint &pos) const
{
    return cardRect().contains(pos);
}

} // namespace tavrio
