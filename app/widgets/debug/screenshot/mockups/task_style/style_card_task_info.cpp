/*
 * Builds a task information card from fixed sample values, stacked in one column: title, tags, a
 * divider, time figures, progress and a footer. Colours come from one theme snapshot taken at the
 * start, apart from the fixed state colours and what the shared helpers choose. The finished box
 * goes to panelAround, whose result is returned.
 */
#include "app/widgets/debug/screenshot/mockups/mockup_style.h"
#include "app/widgets/debug/screenshot/mockups/mockup_widgets.h"
#include "app/widgets/debug/screenshot/mockups/task_style/task_style_mockups.h"
#include "app/widgets/debug/screenshot/mockups/task_style/task_style_parts.h"
#include "app/widgets/layout/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrio::task_style_mockup {

QWidget *buildStyleCardTaskInfo()
{
    const MockupStyle s = MockupStyle::current();
    auto *box = new MockupBox(s.surface, s.outlineVariant, 1, 0);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    // The row layouts start without a parent. Their widgets get one when addLayout attaches the
    // row to the column, which is already installed on the box, so a row left out would leave its
    // widgets unowned.
    auto *title = new QHBoxLayout;
    title->setSpacing(12);
    auto *tile = new MockupBox(s.primaryContainer, Qt::transparent, 0, 10);
    tile->setFixedSize(40, 40);
    auto *tileLayout = new QVBoxLayout(tile);
    // Zero margins replace the style's defaults, leaving the full 40 px tile for centring the 22
    // px icon, 9 px on each side.
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->addWidget(mockup::icon(QStringLiteral("task_alt"), 22, s.primary), 0, Qt::AlignCenter);
    title->addWidget(tile);
    // The stretch lets the title take the spare width and pushes the chip to the right edge.
    title->addWidget(mockup::text(QStringLiteral("需求分析报告"), 16, QFont::Bold, s.onSurface), 1);
    title->addWidget(chip(MockupStyle::kBlue));
    column->addLayout(title);

    // The wrapping layout sits on a widget of its own, so the column treats the group of tags as a
    // single item.
    auto *tags = new QWidget;
    auto *flow = new WrapLayout(tags, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(tagChip(QStringLiteral("难度: 3"), MockupStyle::kPink));
    flow->addWidget(tagChip(QStringLiteral("重要且紧急"), MockupStyle::kGreen));
    flow->addWidget(tagChip(QStringLiteral("前端"), s.primary));
    flow->addWidget(tagChip(QStringLiteral("v2.0"), s.secondary));
    column->addWidget(tags);

    column->addWidget(mockup::divider(s.outlineVariant));

    auto *metas = new QHBoxLayout;
    metas->setSpacing(10);
    metas->addWidget(metaCard(QStringLiteral("av_timer"), QStringLiteral("预计"), QStringLiteral("2h 30m")), 1);
    metas->addWidget(metaCard(QStringLiteral("timer"), QStringLiteral("已用"), QStringLiteral("1h 15m")), 1);
    metas->addWidget(metaCard(QStringLiteral("today"), QStringLiteral("今日"), QStringLiteral("45m")), 1);
    column->addLayout(metas);

    auto *progress = new QVBoxLayout;
    progress->setSpacing(6);
    // Matches the figures above by hand: 1h 15m of 2h 30m is 75 / 150 = 0.5. Nothing is computed,
    // so the times, this value and the label below have to be changed together.
    progress->addWidget(new MockupProgressBar(0.5, MockupStyle::kBlue, s.surfaceContainerHighest, 8, 6));
    progress->addWidget(mockup::text(QStringLiteral("进度 50%"), 12, QFont::Normal, muted()));
    column->addLayout(progress);

    auto *footer = new QHBoxLayout;
    footer->setSpacing(4);
    footer->addWidget(mockup::icon(QStringLiteral("person"), 14, muted()));
    footer->addWidget(mockup::text(QStringLiteral("产品经理"), 12, QFont::Normal, muted()));
    footer->addStretch(1);
    footer->addWidget(mockup::icon(QStringLiteral("calendar_today"), 14, muted()));
    footer->addWidget(mockup::text(QStringLiteral("2025-01-15"), 12, QFont::Normal, muted()));
    column->addLayout(footer);
    // Absorbs extra height, so the rows stay packed at the top.
    column->addStretch(1);
    return panelAround(box, 400);
}

} // namespace tavrio::task_style_mockup
