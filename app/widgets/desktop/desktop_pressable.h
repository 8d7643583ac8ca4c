#pragma once

#include "app/theme/desktop_layout_tokens.h"

#include <QAbstractButton>

namespace tavrio {

// The base of the kit's own pressable components: reached with Tab, pressed
// with Space or Enter, named for assistive tools by their visible text, and
// aware of hover and keyboard focus for their painting.
class DesktopPressable : public QAbstractButton
{
    Q_OBJECT

public:
    explicit DesktopPressable(const QString &text, QWidget *parent = nullptr);

    void setText(const QString &text);
    ControlState controlState() const;
    // Focus that came from the keyboard, which alone draws a focus ring.
    bool hasKeyboardFocus() const { return _keyboardFocus && hasFocus(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool _keyboardFocus = false;
};

// Paints a token button style's fill and overlay into a rounded box.
void paintButtonBox(QPainter &painter, const QRectF &box, const ButtonStyle &style, const ControlState &state);
// The label colour of a token button style in a state; `fallback` where the
// style leaves it to the toolkit.
QColor buttonForeground(const ButtonStyle &style, const ControlState &state, const QColor &fallback);
// A text button of a token style: its box with the label centred in it.
void paintTextButton(QPainter &painter, const QRect &rect, const QString &text, const QFont &font,
                     const ButtonStyle &style, const ControlState &state, const QColor &fallback);
// The label and the style's padding, at least `minHeight` high.
QSize textButtonSize(const QFontMetrics &metrics, const QString &text, const ButtonStyle &style, int minHeight);

} // namespace tavrio
