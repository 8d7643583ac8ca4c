#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_detail_view.h"

#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_view_parts.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_action_icon.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_detail_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_full_content_dialog.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_menus.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_meta_chip.h"
#include "app/widgets/ai/chat_cards/chat_card_palette.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/markdown/card_markdown_style.h"
#include "app/widgets/ai/markdown/card_markdown_view.h"
#include "app/widgets/ai/work_popups/item_status_config.h"
#include "app/widgets/ai/work_popups/status_views.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tavrio {

namespace {

QLabel *tinted(const QString &text, const QFont &font, const QColor &colour)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color:%1").arg(colour.name(QColor::HexArgb)));
    return label;
}

} // namespace

SpecDetailView::SpecDetailView(SpecDetailController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    setAccessibleName(QStringLiteral("规格详情"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    connect(_controller, &SpecDetailController::changed, this, &SpecDetailView::_rebuild);
    _rebuild();
}

void SpecDetailView::showMoreMenu()
{
    if (!_controller->spec || !_more)
        return;
    const QPointer<SpecDetailController> c(_controller);
    const QPointer<SpecDetailView> self(this);
    const SpecItemData spec = *_controller->spec;
    SpecMenuActions actions;
    actions.saveToNote = [c, self, spec] {
        if (c && self)
            c->saveToNote(self, spec);
    };
    actions.remove = [c, spec] {
        if (c)
            c->deleteSpec(spec);
    };
    showSpecMoreMenu(_more, spec, actions);
}

void SpecDetailView::showFullContent()
{
    if (_controller->spec)
        spec_full_content::show(this, *_controller->spec);
}

void SpecDetailView::_rebuild()
{
    auto *column = static_cast<QVBoxLayout *>(layout());
    detail_view::clearLayout(column);
    _readAll = nullptr;
    _more = nullptr;
    if (!_controller->spec) {
        auto *missing = detail_view::muted(kMissing, 13, 0.7);
        missing->setAlignment(Qt::AlignCenter);
        column->addWidget(missing);
        return;
    }
    const SpecItemData spec = *_controller->spec;
    column->addWidget(_buildHeader());
    column->addWidget(_buildMeta());
    auto *line = new QWidget;
    line->setFixedHeight(1);
    line->setAccessibleName(QStringLiteral("分隔线"));
    line->setStyleSheet(
        QStringLiteral("background:%1").arg(DesktopLayoutTokens::current().neutralLineColor().name(QColor::HexArgb)));
    auto *lineBox = new QHBoxLayout;
    lineBox->setContentsMargins(16, 0, 16, 0);
    lineBox->addWidget(line);
    column->addLayout(lineBox);
    if (!SpecDetailController::hasOwnContent(spec)) {
        column->addWidget(detail_view::emptyState(QStringLiteral("article"), kNoContent), 1);
        return;
    }
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *markdown = new CardMarkdownView;
    markdown->setAccessibleName(QStringLiteral("规格内容"));
    markdown->setContentMargins(QMargins(16, 12, 16, 16));
    markdown->setMarkdown(spec.content, CardMarkdownStyle::forBubble(AppTheme::current(), false,
                                                                     DesktopLayoutTokens::current().textColor()));
    scroll->setWidget(markdown);
    column->addWidget(scroll, 1);
}

QWidget *SpecDetailView::_buildHeader()
{
    const SpecItemData spec = *_controller->spec;
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 14, 12, 8);
    row->setSpacing(0);
    const QPointer<SpecDetailController> c(_controller);
    auto *status = new StatusIcon(spec.status, 20, [c, spec] {
        if (c)
            c->toggleStatus(spec);
    });
    status->setAccessibleName(ItemStatusConfig::fromStatus(spec.status).label);
    // Reached by Tab; a click leaves the keys in the message beside the panel.
    status->setFocusPolicy(Qt::TabFocus);
    // A little lower than the title's first line.
    auto *statusBox = new QWidget;
    statusBox->setFixedSize(20, 20 + 2);
    status->setParent(statusBox);
    status->setGeometry(0, 2, 20, 20);
    row->addWidget(statusBox, 0, Qt::AlignTop);
    row->addSpacing(10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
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
    if (SpecDetailController::hasOwnContent(spec)) {
        _readAll = new SpecActionIcon(QStringLiteral("visibility_outlined"), spec_full_content::kName,
                                      [this] { showFullContent(); });
        row->addWidget(_readAll, 0, Qt::AlignTop);
        row->addSpacing(2);
    }
    _more = new SpecActionIcon(QStringLiteral("more_vert"), kMore, [this] { showMoreMenu(); });
    row->addWidget(_more, 0, Qt::AlignTop);
    return header;
}

QWidget *SpecDetailView::_buildMeta()
{
    const SpecItemData spec = *_controller->spec;
    const ChatCardPalette palette = ChatCardPalette::current();
    auto *meta = new QWidget;
    meta->setAccessibleName(QStringLiteral("规格信息"));
    auto *column = new QVBoxLayout(meta);
    column->setContentsMargins(46, 0, 16, 12);
    column->setSpacing(0);
    if (!spec.tags.isEmpty() || spec.priority != QLatin1String("medium")) {
        auto *chips = new QWidget;
        chips->setObjectName(QStringLiteral("specMetaChips"));
        auto *chipRow = new QHBoxLayout(chips);
        chipRow->setContentsMargins(0, 0, 0, 0);
        chipRow->setSpacing(0);
        if (spec.priority == QLatin1String("high") || spec.priority == QLatin1String("low")) {
            const bool high = spec.priority == QLatin1String("high");
            chipRow->addWidget(
                high ? new SpecMetaChip(QStringLiteral("高优先级"), QString(),
                                        ChatCardPalette::alpha(palette.errorContainer, 0.5), palette.error)
                     : new SpecMetaChip(QStringLiteral("低优先级"), QString(),
                                        ChatCardPalette::alpha(palette.tertiaryContainer, 0.5), palette.tertiary));
            chipRow->addSpacing(6);
        }
        if (!spec.tags.isEmpty()) {
            auto *tags = new SpecMetaChip(spec.tags, QStringLiteral("label_outline"), palette.surfaceSoft,
                                          palette.muted);
            tags->setObjectName(QStringLiteral("tags"));
            chipRow->addWidget(tags);
        }
        chipRow->addStretch();
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(chips);
        scroll->setFixedHeight(chips->sizeHint().height());
        scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent}"));
        chips->setAutoFillBackground(false);
        scroll->viewport()->setAutoFillBackground(false);
        column->addWidget(scroll);
        column->addSpacing(6);
    }
    auto *timeRow = new QHBoxLayout;
    timeRow->setSpacing(0);
    auto *clock = tinted(materialGlyph(QStringLiteral("schedule")), materialIconFont(11),
                         ChatCardPalette::alpha(palette.onSurfaceVariant, 0.35));
    clock->setAccessibleName(QStringLiteral("创建时间"));
    timeRow->addWidget(clock);
    timeRow->addSpacing(4);
    QFont f = meta->font();
    f.setPixelSize(11);
    auto *time = tinted(SpecDetailController::formatDateTime(spec.createTime), f,
                        ChatCardPalette::alpha(palette.onSurfaceVariant, 0.4));
    time->setAccessibleName(time->text());
    timeRow->addWidget(time);
    timeRow->addStretch();
    column->addLayout(timeRow);
    return meta;
}

} // namespace tavrio
