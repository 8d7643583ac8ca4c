/*
 * Builds a single task's detail view as one column: a heading with accent bar and priority pill, a
 * line of small facts, wrapping tags, and a footer with a person and a date. The content is
 * literal sample text, and the repeated pieces come from the shared part builders. Stretches, not
 * fixed positions, decide where spare room goes, both within the lines and below the last one.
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

QWidget *buildStyleMinimalTaskInfo()
{
    const MockupStyle s = MockupStyle::current();
    auto *box = new MockupBox(s.surface, s.primary, 3, 0);
    box->setBottomBorderOnly(true);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(18);

    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    auto *accent = new MockupBox(MockupStyle::kPink, Qt::transparent, 0, 2);
    accent->setFixedSize(4, 48);
    // Top alignment keeps the bar level with the title when the row is taller than its 48 pixels;
    // the default would centre it.
    head->addWidget(accent, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(mockup::text(QStringLiteral("API 接口开发"), 18, QFont::Bold, s.onSurface));
    titles->addWidget(mockup::text(QStringLiteral("后端开发任务 · 优先级高"), 13, QFont::Normal, muted()));
    // The stretch factor gives the titles the free width, which moves the pill to the right edge.
    head->addLayout(titles, 1);
    head->addWidget(dotBadge(MockupStyle::kRed), 0, Qt::AlignTop);
    column->addLayout(head);

    auto *metas = new QHBoxLayout;
    metas->setSpacing(20);
    metas->addWidget(minimalMeta(QStringLiteral("schedule"), QStringLiteral("预估 4h")));
    metas->addWidget(minimalMeta(QStringLiteral("play_circle_outline"), QStringLiteral("已用 2h")));
    metas->addWidget(minimalMeta(QStringLiteral("flag"), QStringLiteral("难度 4/5")));
    metas->addStretch(1);
    column->addLayout(metas);

    // The tags need a widget of their own, because the wrapping layout is installed on a widget
    // and not nested in the column.
    auto *tags = new QWidget;
    auto *flow = new WrapLayout(tags, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString &tag : {QStringLiteral("REST API"), QStringLiteral("Swagger"), QStringLiteral("认证模块")})
        flow->addWidget(minimalTag(tag));
    column->addWidget(tags);

    auto *footer = new QHBoxLayout;
    footer->setSpacing(8);
    // A radius of 10 is half the 20 pixel side, which makes the square a circle.
    auto *avatar = new MockupBox(tint(MockupStyle::kBlue), Qt::transparent, 0, 10);
    avatar->setFixedSize(20, 20);
    auto *avatarLayout = new QVBoxLayout(avatar);
    // Without margins the label covers the whole circle, so centring its text centres the letter.
    avatarLayout->setContentsMargins(0, 0, 0, 0);
    auto *letter = mockup::text(QStringLiteral("后"), 10, QFont::Normal, MockupStyle::kBlue);
    letter->setAlignment(Qt::AlignCenter);
    avatarLayout->addWidget(letter);
    footer->addWidget(avatar);
    footer->addWidget(mockup::text(QStringLiteral("后端工程师"), 12, QFont::Normal, muted()));
    footer->addStretch(1);
    footer->addWidget(mockup::text(QStringLiteral("2025-01-14"), 12, QFont::Normal, muted()));
    column->addLayout(footer);
    column->addStretch(1);
    return panelAround(box, 400);
}

} // namespace tavrio::task_style_mockup
