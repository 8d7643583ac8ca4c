/*
 * Draws a popup row from a Look and turns presses and keys away while the row is inert or loading.
 * setLook stores a new look, passes its state to the base and the spinner, and asks for layout and
 * paint. colours() resolves that look against the current theme for paintEvent. Both the painted
 * box and the spinner take their place from iconBox(), so they stay aligned.
 */
#include "app/view/mobile/ai/chat/popup/chat_popup_row.h"

#include "app/view/mobile/widgets/mobile_spinner.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {

constexpr int kPadX = 12;
constexpr int kPadY = 10;
constexpr int kBox = 34;
constexpr int kGap = 12;
constexpr int kTrailing = 20;
constexpr int kRadius = 14;
constexpr int kSpinner = 16;

QFont titleFont(bool bold)
{
    return MobileKitStyle::font(14, bold ? QFont::DemiBold : QFont::Medium);
}

QFont valueFont()
{
    return MobileKitStyle::font(12);
}

QString trailingIcon(ChatPopupRow::Trailing trailing)
{
    switch (trailing) {
    case ChatPopupRow::Trailing::chevron: return QStringLiteral("chevron_right");
    case ChatPopupRow::Trailing::check: return QStringLiteral("check_circle");
    case ChatPopupRow::Trailing::emptyCircle: return QStringLiteral("radio_button_unchecked");
    case ChatPopupRow::Trailing::hourglass: return QStringLiteral("hourglass_empty");
    case ChatPopupRow::Trailing::none: break;
    }
    return {};
}

} // namespace

// The title is read for the base before the body moves the look away, and the spinner must exist
// before setLook shows and moves it.
ChatPopupRow::ChatPopupRow(Look look, QWidget *parent)
    : DesktopPressable(look.title, parent), _spinner(new MobileSpinner(kSpinner, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setLook(std::move(look));
}

void ChatPopupRow::setLook(Look look)
{
    _look = std::move(look);
    setText(_look.title);
    setAccessibleName(_look.title);
    setAccessibleDescription(_look.value);
    setEnabled(_look.flags.enabled);
    // Being inert or loading does not disable the row, so it keeps its normal colours; it just
    // leaves the tab order.
    setFocusPolicy(_look.inert || _look.loading ? Qt::NoFocus : Qt::StrongFocus);
    _spinner->setVisible(_look.loading);
    // Half the spinner's size comes off the centre of the icon box: in a row 54 high the centre is
    // (29, 27), so the spinner sits at (21, 19).
    _spinner->move(iconBox().center().toPoint() - QPoint(kSpinner / 2, kSpinner / 2));
    // A value line coming or going can change the hinted height.
    updateGeometry();
    update();
}

ChatPopupRow::Colours ChatPopupRow::colours() const
{
    const MobileKitStyle k = MobileKitStyle::current();
    const ChatPopupStyle::Flags &f = _look.flags;
    Colours c;
    c.surface = ChatPopupStyle::itemSurface(f);
    c.outline = ChatPopupStyle::border(f);
    // Disabled wins over the rest: accent, colour overrides, destructive and selected are skipped,
    // and a check mark is dimmed too.
    if (!f.enabled) {
        c.iconBox = ChatPopupStyle::iconSurface(std::nullopt, f);
        c.icon = MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.45);
        c.title = MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.55);
        c.value = c.title;
        c.trailing = c.icon;
        return c;
    }
    const std::optional<QColor> accent = _look.accent ? std::optional<QColor>(_look.accent->resolve()) : std::nullopt;
    c.iconBox = ChatPopupStyle::iconSurface(accent, f);
    // The first that applies wins. A destructive row with an accent and no iconColour gets an
    // accent icon, while its title, unless overridden, is in the error colour.
    c.icon = _look.iconColour ? _look.iconColour->resolve()
             : accent         ? *accent
             : f.destructive  ? k.error
             : f.selected     ? k.primary
                              : k.onSurfaceVariant;
    c.title = _look.titleColour ? _look.titleColour->resolve()
              : f.destructive   ? k.error
              : f.selected      ? k.primary
                                : k.onSurface;
    c.value = k.onSurfaceVariant;
    switch (_look.trailing) {
    case Trailing::check: c.trailing = k.primary; break;
    case Trailing::emptyCircle: c.trailing = MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.35); break;
    default: c.trailing = MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.7);
    }
    return c;
}

// The height fits the taller of icon box and text: a title line of 20 and a value line of 17 make
// 40 with the gap of 3, so 60 in all, while the title alone gives 54.
QSize ChatPopupRow::sizeHint() const
{
    int text = QFontMetrics(titleFont(_look.boldTitle)).height();
    if (!_look.value.isEmpty())
        text += 3 + QFontMetrics(valueFont()).height();
    return {240, 2 * kPadY + qMax(kBox, text)};
}

QRectF ChatPopupRow::iconBox() const
{
    return {double(kPadX), (height() - kBox) / 2.0, double(kBox), double(kBox)};
}

void ChatPopupRow::resizeEvent(QResizeEvent *event)
{
    DesktopPressable::resizeEvent(event);
    // The box is centred vertically, so a new height moves it and the spinner must follow.
    _spinner->move(iconBox().center().toPoint() - QPoint(kSpinner / 2, kSpinner / 2));
}

bool ChatPopupRow::hitButton(const QPoint &pos) const
{
    return !_look.inert && !_look.loading && DesktopPressable::hitButton(pos);
}

void ChatPopupRow::keyPressEvent(QKeyEvent *event)
{
    if (_look.inert || _look.loading) {
        // An ignored key goes on to the parent widget, so what surrounds the row can still use it.
        event->ignore();
        return;
    }
    DesktopPressable::keyPressEvent(event);
}

void ChatPopupRow::paintEvent(QPaintEvent *)
{
    const Colours c = colours();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    p.fillPath(tile, c.surface);
    const ControlState state = controlState();
    if (isEnabled() && !_look.inert && state.interacting())
        p.fillPath(tile, MobileKitStyle::withOpacity(MobileKitStyle::current().onSurface, state.pressed ? 0.08 : 0.04));
    p.setPen(QPen(hasKeyboardFocus() ? MobileKitStyle::current().primary : c.outline, 1));
    p.drawPath(tile);

    const QRectF box = iconBox();
    QPainterPath boxPath;
    boxPath.addRoundedRect(box, 10, 10);
    p.fillPath(boxPath, c.iconBox);
    if (!_look.loading)
        MobileKitStyle::drawIcon(p, box, _look.icon, 18, c.icon);

    // Loading puts the hourglass in place of the look's own mark, even when that is none.
    const Trailing trailing = _look.loading ? Trailing::hourglass : _look.trailing;
    const QRectF mark(width() - kPadX - kTrailing, (height() - kTrailing) / 2.0, kTrailing, kTrailing);
    if (trailing != Trailing::none)
        MobileKitStyle::drawIcon(p, mark, trailingIcon(trailing), trailing == Trailing::hourglass ? 16 : 20,
                                 c.trailing);

    const int left = int(box.right()) + kGap;
    // At 240 wide with a mark, the text runs from 58 to 200, 8 short of the mark at 208; without a
    // mark it runs to 228.
    const int right = trailing != Trailing::none ? int(mark.left()) - 8 : width() - kPadX;
    const int textWidth = qMax(0, right - left);
    const QFont tf = titleFont(_look.boldTitle);
    const QFontMetrics tm(tf);
    const QFontMetrics vm(valueFont());
    const bool hasValue = !_look.value.isEmpty();
    const int block = tm.height() + (hasValue ? 3 + vm.height() : 0);
    int y = (height() - block) / 2;
    p.setFont(tf);
    p.setPen(c.title);
    p.drawText(QRect(left, y, textWidth, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               tm.elidedText(_look.title, Qt::ElideRight, textWidth));
    if (hasValue) {
        y += tm.height() + 3;
        p.setFont(valueFont());
        p.setPen(c.value);
        p.drawText(QRect(left, y, textWidth, vm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   vm.elidedText(_look.value, Qt::ElideRight, textWidth));
    }
}

} // namespace tavrio
