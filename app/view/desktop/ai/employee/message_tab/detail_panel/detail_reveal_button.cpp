/*
 * Makes a borderless round glyph button whose painting depends on the reveal state of its row. The
 * constructor fixes the look from the current theme and ties the row's revealChanged signal to a
 * repaint, and paintEvent() then asks the row whether to draw. The row is held as a plain pointer,
 * so it must outlive the button's use of it.
 */
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_reveal_button.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_hover_row.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"

#include <QPointer>

namespace tavrio {

DetailRevealButton::DetailRevealButton(DetailHoverRow *row, const QString &glyph, const QString &name, int glyphPx,
                                       int side, double alpha, std::function<void()> onTap, QWidget *parent)
    : QToolButton(parent), _row(row)
{
    setText(materialGlyph(glyph));
    setFont(materialIconFont(glyphPx));
    setToolTip(name);
    setAccessibleName(name);
    setAutoRaise(true);
    setFixedSize(side, side);
    // Reached by Tab; a click leaves the keys in the message being written.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    QColor c = DesktopLayoutTokens::current().mutedColor();
    c.setAlphaF(float(alpha));
    // Colours are written with their alpha part, or the given opacity would be lost. Half the side
    // as radius makes a circle: a side of 24 gives 12.
    setStyleSheet(QStringLiteral("QToolButton{color:%1;border:none;border-radius:%2px;padding:0}"
                                 "QToolButton:hover,QToolButton:focus{background:%3}")
                      .arg(c.name(QColor::HexArgb))
                      .arg(side / 2)
                      .arg(DesktopLayoutTokens::current().neutralSurfacePressedColor().name(QColor::HexArgb)));
    connect(row, &DetailHoverRow::revealChanged, this, qOverload<>(&QWidget::update));
    connect(this, &QToolButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
}

bool DetailRevealButton::isShown() const
{
    return _row->isRevealed();
}

void DetailRevealButton::paintEvent(QPaintEvent *event)
{
    // Skipping the base call leaves the button blank but still present for layout, focus and
    // clicks.
    if (isShown())
        QToolButton::paintEvent(event);
}

} // namespace tavrio
