/*
 * Draws the round button that shows or hides the folder tree and keeps its wording in step with
 * the tree. It holds no visibility flag: setTreeVisible has to be called whenever the tree opens
 * or closes, and the icon stays the same.
 */
#include "app/view/mobile/doc/folder/doc_tree_toggle_button.h"

#include "app/view/mobile/doc/folder/doc_svg_icon.h"
#include "app/view/mobile/doc/folder/mobile_doc_group_texts.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

DocTreeToggleButton::DocTreeToggleButton(QWidget *parent) : DesktopPressable(MobileDocGroupTexts::kHideTree, parent)
{
    setObjectName(QStringLiteral("docTreeToggle"));
    setFixedSize(38, 38);
    // Called here too, so text, accessible name and tooltip agree from the start.
    setTreeVisible(true);
}

void DocTreeToggleButton::setTreeVisible(bool visible)
{
    const QString name = visible ? MobileDocGroupTexts::kHideTree : MobileDocGroupTexts::kShowTree;
    setText(name);
    setAccessibleName(name);
    setToolTip(name);
}

void DocTreeToggleButton::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    const ControlState state = controlState();
    p.fillPath(circle, MobileKitStyle::withOpacity(k.primary, state.pressed ? 0.22 : 0.14));
    if (hasKeyboardFocus()) {
        p.setPen(QPen(k.primary, 1.5));
        // Inset by half the 1.5 pen, which keeps the ring inside the widget.
        p.drawEllipse(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
    }
    DocSvgIcon::paint(p, QRectF(rect()), DocSvgIcon::kPanelLeft, k.primary);
}

} // namespace tavrio
