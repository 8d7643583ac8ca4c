/*
 * Lays widgets out side by side, vertically centred, and lets the size mode decide whether the row
 * takes spare width.
 */
#include "ui_kit/utils/spacing_row.h"

#include <QHBoxLayout>

namespace ui_kit {

SpacingRow::SpacingRow(const QList<QWidget *> &children, MainAxisSize size, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The stretch in front absorbs spare width and pushes the children to the end.
    if (size == MainAxisSize::max)
        row->addStretch(1);
    for (int i = 0; i < children.size(); ++i) {
        // Gaps go between neighbours, not outside: three children of 20 px need 3 * 20 + 2 * 8 =
        // 76 px.
        if (i > 0)
            row->addSpacing(spacing);
        row->addWidget(children[i], 0, Qt::AlignVCenter);
    }
    setSizePolicy(size == MainAxisSize::max ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Preferred);
}

SpacingRow::~SpacingRow() = default;

} // namespace ui_kit
