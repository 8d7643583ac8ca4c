#include "app/widgets/layout/split_row.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavrio {

SplitRow::SplitRow(const std::vector<QWidget *> &children, double spacing, bool fillWidth, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const int margin = int(std::floor(std::max(0.0, (spacing - 1) / 2)));
    for (size_t i = 0; i < children.size(); ++i) {
        if (i > 0) {
            auto *separator = new QWidget(this);
            separator->setObjectName(QStringLiteral("splitRowSeparator"));
            separator->setFixedSize(DesktopLayoutTokens::Space::hairline, DesktopLayoutTokens::Control::glyph);
            row->addSpacing(margin);
            row->addWidget(separator, 0, Qt::AlignVCenter);
            row->addSpacing(margin);
            ++_separators;
        }
        row->addWidget(children[i]);
    }
    if (!fillWidth)
        row->addStretch(0);
    setSizePolicy(fillWidth ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Preferred);
}

SplitColumn::SplitColumn(const std::vector<QWidget *> &children, double spacing, bool fillHeight,
                         Qt::Alignment crossAxis, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (size_t i = 0; i < children.size(); ++i) {
        if (i > 0) {
            column->addSpacing(int(spacing));
            ++_gaps;
        }
        column->addWidget(children[i], 0, crossAxis);
    }
    if (fillHeight)
        column->addStretch(1);
}

EmptyContainer::EmptyContainer(QWidget *child, QWidget *parent) : QWidget(parent), _child(child)
{
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *box = new QWidget;
    auto *inner = new QVBoxLayout(box);
    inner->addWidget(child, 0, Qt::AlignCenter);
    scroll->setWidget(box);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
}

} // namespace tavrio
