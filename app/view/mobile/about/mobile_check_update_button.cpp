/*
 * Paints an outlined button by hand and swaps its label for a spinner while a check runs. The
 * spinner pointer is the whole checking state: setChecking creates or deletes the child,
 * resizeEvent keeps it centred and paintEvent leaves the text out while it exists.
 */
#include "app/view/mobile/about/mobile_check_update_button.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_spinner.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {
constexpr int kSpinner = 16;
}

MobileCheckUpdateButton::MobileCheckUpdateButton(QWidget *parent) : DesktopPressable(kText, parent)
{
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MobileCheckUpdateButton::setChecking(bool checking)
{
    // Set before the early return, so a repeated call with the same value still brings the enabled
    // state in line.
    setEnabled(!checking);
    if (checking == isChecking())
        return;
    if (checking) {
        _spinner = new MobileSpinner(kSpinner, this);
        // No layout holds the spinner. In a button 300 wide and 44 high it goes to (142, 14).
        _spinner->move((width() - kSpinner) / 2, (height() - kSpinner) / 2);
        _spinner->show();
    } else {
        // The member is cleared before the child is destroyed, so isChecking() is already false
        // during the delete.
        delete std::exchange(_spinner, nullptr);
    }
    update();
}

void MobileCheckUpdateButton::resizeEvent(QResizeEvent *event)
{
    DesktopPressable::resizeEvent(event);
    if (_spinner)
        _spinner->move((width() - kSpinner) / 2, (height() - kSpinner) / 2);
}

void MobileCheckUpdateButton::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    const ControlState state = controlState();
    if (isEnabled() && (state.hovered || state.pressed))
        p.fillPath(box, MobileKitStyle::withOpacity(k.primary, state.pressed ? 0.12 : 0.06));
    p.setPen(QPen(hasKeyboardFocus() ? k.primary : k.outlineVariant, hasKeyboardFocus() ? 2 : 1));
    p.drawPath(box);
    if (_spinner)
        return;
    p.setFont(MobileKitStyle::font(14, QFont::DemiBold));
    p.setPen(k.primary);
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace tavrio
