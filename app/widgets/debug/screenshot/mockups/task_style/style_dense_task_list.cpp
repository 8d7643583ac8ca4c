/*
 * Builds a list panel from four fixed sample tasks: a header line, a divider and then one row per
 * task. The builder walks its array and hands each entry to listItem, which returns a finished row
 * for the column to take over. Colours are read from the current style once, during the build, and
 * the rows keep no link back to the sample data.
 */
#include "app/widgets/debug/screenshot/mockups/mockup_style.h"
#include "app/widgets/debug/screenshot/mockups/mockup_widgets.h"
#include "app/widgets/debug/screenshot/mockups/task_style/task_style_mockups.h"
#include "app/widgets/debug/screenshot/mockups/task_style/task_style_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrio::task_style_mockup {

namespace {

struct SampleTask
{
    QString title;
    QString tag;
    // Shared by the side bar, the tag and the progress bar, which ties the three together within a
    // row.
    QColor colour;
    double progress;
    QString estimate;
};

QWidget *listItem(const SampleTask &task)
{
    const MockupStyle s = MockupStyle::current();
    auto *item = new MockupBox(Qt::transparent, s.outlineVariant, 1, 0);
    // Rows are stacked with zero spacing, so a bottom line alone separates them; full borders
    // would double up between neighbours.
    item->setBottomBorderOnly(true);
    item->setAccessibleName(task.title);
    auto *row = new QHBoxLayout(item);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(12);
    auto *bar = new MockupBox(task.colour, Qt::transparent, 0, 2);
    bar->setFixedSize(4, 36);
    row->addWidget(bar);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(mockup::text(task.title, 14, QFont::DemiBold, s.onSurface));
    auto *line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(miniTag(task.tag, task.colour));
    line->addWidget(mockup::icon(QStringLiteral("timer"), 12, muted()));
    line->addWidget(mockup::text(task.estimate, 11, QFont::Normal, muted()));
    line->addStretch(1);
    texts->addLayout(line);
    // The texts take the spare width and push the progress bar to the right edge. In a 400 wide
    // box that leaves 400 - 2 - 32 - 4 - 50 - 24 = 288 for them.
    row->addLayout(texts, 1);
    auto *progress = new MockupProgressBar(task.progress, task.colour, s.surfaceContainerHighest, 6, 4);
    progress->setFixedWidth(50);
    row->addWidget(progress);
    return item;
}

} // namespace

QWidget *buildStyleDenseTaskList()
{
    const MockupStyle s = MockupStyle::current();
    const SampleTask tasks[] = {
        {QStringLiteral("需求分析报告"), QStringLiteral("重要且紧急"), MockupStyle::kGreen, 0.75,
         QStringLiteral("2h 30m")},
        {QStringLiteral("UI 设计稿评审"), QStringLiteral("重要不紧急"), MockupStyle::kBlue, 0.3,
         QStringLiteral("1h 00m")},
        {QStringLiteral("API 接口开发"), QStringLiteral("紧急不重要"), MockupStyle::kOrange, 0.9,
         QStringLiteral("4h 00m")},
        {QStringLiteral("数据库优化"), QStringLiteral("不重要不紧急"), MockupStyle::kRed, 0.1,
         QStringLiteral("3h 00m")},
    };
    auto *box = new MockupBox(s.surface, s.outlineVariant, 1, 0);
    auto *column = new QVBoxLayout(box);
    // One pixel on each side keeps the rows from painting over the box's own border.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 14, 16, 14);
    header->addWidget(mockup::text(QStringLiteral("任务列表"), 15, QFont::Bold, s.onSurface));
    header->addStretch(1);
    // The count is plain text, not taken from the array; change both together.
    header->addWidget(mockup::text(QStringLiteral("4 项"), 12, QFont::Normal, muted()));
    column->addLayout(header);
    column->addWidget(mockup::divider(s.outlineVariant));
    for (const SampleTask &task : tasks)
        column->addWidget(listItem(task));
    // Takes the height left below the last row, so the rows stay packed at the top.
    column->addStretch(1);
    return panelAround(box, 400);
}

} // namespace tavrio::task_style_mockup
