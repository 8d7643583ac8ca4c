#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_detail_view.h"

#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_view_parts.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_detail_controller.h"
#include "app/widgets/ai/markdown/card_markdown_style.h"
#include "app/widgets/ai/markdown/card_markdown_view.h"
#include "app/widgets/ai/work_popups/item_status_config.h"
#include "app/widgets/ai/work_popups/status_views.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

SpecDetailView::SpecDetailView(SpecDetailController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    setAccessibleName(QStringLiteral("规格详情"));
    new QVBoxLayout(this);
    connect(_controller, &SpecDetailController::changed, this, &SpecDetailView::_rebuild);
    _rebuild();
}

void SpecDetailView::_rebuild()
{
    auto *column = static_cast<QVBoxLayout *>(layout());
    detail_view::clearLayout(column);
    column->setContentsMargins(16, 12, 16, 12);
    if (!_controller->spec) {
        auto *missing = detail_view::muted(kMissing, 13, 0.7);
        missing->setAlignment(Qt::AlignCenter);
        column->addWidget(missing);
        return;
    }
    const SpecItemData spec = *_controller->spec;
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto *status = new StatusIcon(spec.status, 20, [c = _controller, spec] { c->toggleStatus(spec); });
    status->setAccessibleName(ItemStatusConfig::fromStatus(spec.status).label);
    status->setFocusPolicy(Qt::StrongFocus);
    row->addWidget(status, 0, Qt::AlignTop);
    row->addSpacing(10);
    auto *texts = new QVBoxLayout;
    auto *title = detail_view::title(spec.title, 14, ItemStatusConfig::isCompleted(spec.status));
    QFont f = title->font();
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    texts->addWidget(title);
    texts->addSpacing(6);
    auto *badgeRow = new QHBoxLayout;
    badgeRow->addWidget(new StatusBadge(spec.status));
    badgeRow->addStretch();
    texts->addLayout(badgeRow);
    row->addLayout(texts, 1);
    const bool own = SpecDetailController::hasOwnContent(spec);
    if (own) {
        row->addWidget(detail_view::action(QStringLiteral("note_add"), QStringLiteral("保存到笔记"),
                                           [this, spec] { _controller->saveToNote(this, spec); }),
                       0, Qt::AlignTop);
    }
    if (!ItemStatusConfig::isCompleted(spec.status)) {
        row->addWidget(detail_view::action(QStringLiteral("delete_outline"), QStringLiteral("删除"),
                                           [c = _controller, spec] { c->deleteSpec(spec); }),
                       0, Qt::AlignTop);
    }
    column->addWidget(header);

    auto *chips = new QHBoxLayout;
    if (spec.priority == QLatin1String("high") || spec.priority == QLatin1String("low")) {
        const bool high = spec.priority == QLatin1String("high");
        auto *chip = detail_view::muted(high ? QStringLiteral("高优先级") : QStringLiteral("低优先级"), 10, 1.0);
        chip->setStyleSheet(
            high ? QStringLiteral("color:#d32f2f;background:#40ffcdd2;border-radius:4px;padding:1px 6px")
                 : QStringLiteral("color:#00796b;background:#40b2dfdb;border-radius:4px;padding:1px 6px"));
        chips->addWidget(chip);
    }
    if (!spec.tags.isEmpty()) {
        auto *chip = detail_view::muted(spec.tags, 10, 0.8);
        chip->setObjectName(QStringLiteral("tags"));
        chips->addWidget(chip);
    }
    chips->addStretch();
    column->addLayout(chips);
    column->addWidget(detail_view::muted(SpecDetailController::formatDateTime(spec.createTime), 11, 0.4));
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setAccessibleName(QStringLiteral("分隔线"));
    column->addWidget(line);
    if (!own) {
        column->addWidget(detail_view::emptyState(QStringLiteral("article"), kNoContent), 1);
        return;
    }
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *markdown = new CardMarkdownView;
    markdown->setAccessibleName(QStringLiteral("规格内容"));
    markdown->setMarkdown(spec.content, CardMarkdownStyle::forBubble(AppTheme::current(), false,
                                                                     DesktopLayoutTokens::current().textColor()));
    scroll->setWidget(markdown);
    column->addWidget(scroll, 1);
}

} // namespace tavrio
