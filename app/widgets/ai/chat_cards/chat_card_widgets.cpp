/*
 * Makes the fonts, labels, button styles and tinted boxes from which chat cards are put together.
 * Colours are handed in or read once when a piece is built, and the button styles carry copies of
 * them in their callbacks. TintBox does all the box painting, and its pressable variant only adds
 * focus, cursor and the tapped signal, so a caller supplies the layout inside and the reaction
 * outside.
 */
#include "app/widgets/ai/chat_cards/chat_card_widgets.h"

#include "app/widgets/ai/function_result_renderers/elided_text_label.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"

#include <QAccessible>
#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

void renewAccessibleInterface(QWidget *widget)
{
    // The query returns the cached interface, or makes one if there is none; deleting it by its id
    // also clears the cache entry, so the next query asks the factories again.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

QFont cardFont(int px, QFont::Weight weight)
{
    QFont f = QApplication::font();
    f.setPixelSize(px);
    f.setWeight(weight);
    return f;
}

QFont cardMonoFont(int px, QFont::Weight weight)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(px);
    f.setWeight(weight);
    return f;
}

QLabel *cardLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    // Plain text keeps tags in a message visible as typed; automatic detection could render them
    // as rich text.
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    // Inside a button a label paints with the button's text role.
    palette.setColor(QPalette::ButtonText, color);
    label->setPalette(palette);
    return label;
}

QLabel *glyphLabel(const QString &name, int px, const QColor &color, QWidget *parent)
{
    auto *label = cardLabel(materialGlyph(name), materialIconFont(px), color, parent);
    // The glyph's name becomes the object name, so the label can be looked up by which icon it
    // shows.
    label->setObjectName(name);
    label->setFixedSize(px, px);
    label->setAlignment(Qt::AlignCenter);
    label->setAccessibleName(QString());
    return label;
}

ElidedTextLabel *elidedLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new ElidedTextLabel(text, parent);
    label->setMaxLines(1);
    label->setTextFont(font);
    label->setColor(color);
    // A small minimum lets a layout squeeze the label far below its text width, which is when the
    // ellipsis is needed.
    label->setMinimumWidth(10);
    return label;
}

ButtonStyle cardFilledButtonStyle(const QColor &background, const QColor &foreground)
{
    const auto &tokens = DesktopLayoutTokens::current();
    ButtonStyle s;
    s.kind = ButtonStyle::Kind::filled;
    s.padding = QMargins(14, 8, 14, 8);
    // The callbacks below run long after this function returns, so they capture these colours by
    // value. A button therefore keeps the colours of the theme it was built under.
    const QColor soft = tokens.surfaceSoftColor(), faint = tokens.faintColor();
    s.background = [=](const ControlState &st) -> std::optional<QColor> { return st.disabled ? soft : background; };
    s.foreground = [=](const ControlState &st) -> std::optional<QColor> { return st.disabled ? faint : foreground; };
    // Hover and press lay a 12 % white veil over the fill; nullopt means no overlay.
    s.overlay = [](const ControlState &st) -> std::optional<QColor> {
        if (st.interacting())
            return QColor::fromRgbF(1, 1, 1, 0.12f);
        return std::nullopt;
    };
    return s;
}

ButtonStyle cardTextButtonStyle(const QColor &foreground)
{
    const auto &tokens = DesktopLayoutTokens::current();
    ButtonStyle s;
    s.padding = QMargins(14, 8, 14, 8);
    const QColor soft = tokens.surfaceSoftColor(), faint = tokens.faintColor();
    // No background in any state; interaction shows only through the overlay.
    s.background = [](const ControlState &) -> std::optional<QColor> { return std::nullopt; };
    s.foreground = [=](const ControlState &st) -> std::optional<QColor> { return st.disabled ? faint : foreground; };
    s.overlay = [=](const ControlState &st) -> std::optional<QColor> {
        if (st.interacting())
            return soft;
        return std::nullopt;
    };
    return s;
}

TintBox::TintBox(QColor fill, QColor border, int radius, QWidget *parent)
    : QWidget(parent), _fill(std::move(fill)), _border(std::move(border)), _radius(radius)
{
}

// Replaces the whole look except the radius. Leaving out borderWidth sets it back to 1, even if an
// earlier call chose another width.
void TintBox::setColors(QColor fill, QColor border, double borderWidth)
{
    _fill = std::move(fill);
    _border = std::move(border);
    _borderWidth = borderWidth;
    update();
}

void TintBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half the border width, so the stroke stays inside the widget: a 2 px border moves the path
    // in by 1 px. An invalid or fully transparent border gives 0, which also skips the stroke
    // below.
    const double inset = _border.isValid() && _border.alpha() > 0 ? _borderWidth / 2 : 0;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), _radius, _radius);
    if (_fill.isValid())
        p.fillPath(path, _fill);
    if (inset > 0) {
        p.setPen(QPen(_border, _borderWidth));
        p.drawPath(path);
    }
}

PressableTintBox::PressableTintBox(QColor fill, QColor border, int radius, const QString &accessibleName,
                                   QWidget *parent)
    : TintBox(std::move(fill), std::move(border), radius, parent)
{
    // The box has no text of its own, so the name given here is what assistive tools read out.
    setAccessibleName(accessibleName);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void PressableTintBox::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left release inside the box counts, so dragging off before letting go cancels the
    // tap.
    if (isEnabled() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
    TintBox::mouseReleaseEvent(event);
}

void PressableTintBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT tapped();
        // The handled key stops here; passing it to the base class would mark it as ignored and
        // let a parent react as well.
        return;
    }
    TintBox::keyPressEvent(event);
}

} // namespace tavrio
