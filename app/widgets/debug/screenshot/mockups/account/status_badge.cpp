/*
 * Builds a small pill whose fill and border are the given colour at 0.15 and 0.3 opacity. Icon and
 * text use the primary colour whatever colour is passed.
 */
#include "app/widgets/debug/screenshot/mockups/account/status_badge.h"

#include "app/widgets/debug/screenshot/mockups/mockup_style.h"
#include "app/widgets/debug/screenshot/mockups/mockup_widgets.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tavrio::account_mockup {

QWidget *statusBadge(const QString &label, const QColor &colour, const QString &icon)
{
    const MockupStyle s = MockupStyle::current();
    auto *pill = new MockupBox(MockupStyle::withOpacity(colour, 0.15), MockupStyle::withOpacity(colour, 0.3), 1, 10);
    auto *row = new QHBoxLayout(pill);
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(4);
    // Without an icon the text starts right at the margin, with no gap before it.
    if (!icon.isEmpty())
        row->addWidget(mockup::icon(icon, 14, s.primary));
    row->addWidget(mockup::text(label, 12, QFont::DemiBold, s.primary));
    // Fixed only after the children are added, so the hint includes them and a layout cannot
    // stretch the pill.
    pill->setFixedSize(pill->sizeHint());
    return pill;
}

} // namespace tavrio::account_mockup
