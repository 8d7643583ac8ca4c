/*
 * Draws the arrow that mirrors a node's expansion. No code here flips the flag on a click, so the
 * owner has to call setExpanded, which stores the value, renames the control and schedules a
 * paint.
 */
#include "app/view/desktop/task/tree/task_node_expander.h"

#include "app/view/desktop/doc/doc_tree_styles.h"
#include "app/view/desktop/task/tree/task_node_texts.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QPainter>

namespace tavrio {

TaskNodeExpander::TaskNodeExpander(QWidget *parent)
    : DesktopPressable(task_node_text::kExpand, parent),
      _style(doc_tree_style::roundIconButton(DesktopLayoutTokens::current(), kSide,
                                             DesktopLayoutTokens::current().neutralMutedColor()))
{
    setFixedSize(kSide, kSide);
    setCursor(Qt::PointingHandCursor);
    setToolTip(task_node_text::kExpand);
}

void TaskNodeExpander::setExpanded(bool expanded)
{
    // The constructor already set the label of the collapsed state, so a first call with false can
    // stop here and still leave text and tooltip right.
    if (_expanded == expanded)
        return;
    _expanded = expanded;
    const QString name = expanded ? task_node_text::kCollapse : task_node_text::kExpand;
    // Text and tooltip name what a click would do, not the present state: an expanded node offers
    // to collapse.
    setText(name);
    setToolTip(name);
    update();
}

void TaskNodeExpander::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ControlState state = controlState();
    paintButtonBox(p, QRectF(rect()), _style, state);
    desktop_kit::drawGlyph(p, QRectF(rect()),
                           _expanded ? QStringLiteral("keyboard_arrow_down") : QStringLiteral("keyboard_arrow_right"),
                           18, buttonForeground(_style, state, palette().color(QPalette::ButtonText)));
}

} // namespace tavrio
