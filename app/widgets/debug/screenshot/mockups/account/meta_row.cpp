/*
 * Builds one muted line of icon and text for a card's meta area, fixed to the size of its content.
 */
#include "app/widgets/debug/screenshot/mockups/account/meta_row.h"

#include "app/widgets/debug/screenshot/mockups/mockup_style.h"
#include "app/widgets/debug/screenshot/mockups/mockup_widgets.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tavrio::account_mockup {

QWidget *metaRow(const QString &icon, const QString &text)
{
    const QColor muted = MockupStyle::withOpacity(MockupStyle::current().onSurface, 0.5);
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(mockup::icon(icon, 14, muted));
    layout->addWidget(mockup::text(text, 12, QFont::Normal, muted));
    // Measured once both children are in the layout; a text changed later would not resize the
    // row.
    row->setFixedSize(row->sizeHint());
    return row;
}

} // namespace tavrio::account_mockup
