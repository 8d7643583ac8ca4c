/*
 * Builds a fixed 40 by 40 tile with a centred icon. The look is worked out in a static method
 * because the base class needs it before this object's own members exist.
 */
#include "app/widgets/debug/screenshot/mockups/ai_team/nav_icon.h"

#include "app/widgets/debug/screenshot/mockups/ai_team/mockup_icon.h"
#include "app/widgets/debug/screenshot/mockups/mockup_style.h"

#include <QHBoxLayout>

namespace tavrio {

MockupBox::Look NavIcon::lookFor(bool active)
{
    Look look;
    look.radii = round(10);
    // Only the active tile is given a fill. The constructor picks the icon colour by the same
    // flag, so onPrimary is drawn on primary.
    if (active)
        look.fill = MockupStyle::current().primary;
    return look;
}

NavIcon::NavIcon(const QString &icon, const QString &label, bool active, QWidget *parent)
    : MockupBox(lookFor(active), parent), _active(active)
{
    const MockupStyle s = MockupStyle::current();
    setFixedSize(40, 40);
    setToolTip(label);
    setAccessibleName(label);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MockupIcon(icon, 22, active ? s.onPrimary : s.onSurfaceVariant), 0, Qt::AlignCenter);
}

} // namespace tavrio
