#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_item_row.h"

#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_reveal_button.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_view_parts.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/markdown/card_markdown_style.h"
#include "app/widgets/ai/markdown/card_markdown_view.h"
#include "app/widgets/ai/work_popups/item_status_config.h"
#include "app/widgets/ai/work_popups/status_views.h"
#include "app/widgets/desktop/desktop_text_block.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrio {

// `open` counts only when there is content: with empty content, passing true still gives isOpen()
// false, and no preview, arrow or content box is built.
TodoItemRow::TodoItemRow(const TodoItemData &item, int previewLines, bool open, Actions actions, QWidget *parent)
    : DetailHoverRow(parent), _open(open && !item.content.isEmpty())
{
    setAccessibleName(item.title);
    setPaintsHover(true);
    const bool hasContent = !item.content.isEmpty();
    // Without content the row gets no tap handler, since there is nothing to unfold.
    if (hasContent)
        setOnTap(actions.toggleOpen);
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    // The preview length also picks the size: 3 lines give a 16 px glyph and a 13 px title, 2
    // lines give 14 and 12.
    const int glyphPx = previewLines > 2 ? 16 : 14;
    const int titlePx = previewLines > 2 ? 13 : 12;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 4, 4, 4);
    column->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    // `toggleStatus` is moved out here and `remove` further down, so neither can be read from
    // `actions` afterwards.
    auto *status = new StatusIcon(item.status, glyphPx + 2, std::move(actions.toggleStatus), this);
    status->setAccessibleName(ItemStatusConfig::fromStatus(item.status).label);
    // Reached by Tab; a click leaves the keys in the message beside the panel.
    status->setFocusPolicy(Qt::TabFocus);
    row->addWidget(status, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(detail_view::title(item.title, titlePx, ItemStatusConfig::isCompleted(item.status), this));
    // An open row drops the preview because the full content stands below it.
    if (hasContent && !_open) {
        QFont f = t.font(titlePx - 1);
        f.setPixelSize(titlePx - 1);
        auto *preview = new DesktopTextBlock({item.content, f, t.mutedColor(), 0, Qt::AlignLeft, previewLines}, this);
        preview->setObjectName(QStringLiteral("todoItemPreview"));
        texts->addWidget(preview);
    }
    row->addLayout(texts, 1);
    if (hasContent) {
        auto *arrow = new QLabel(materialGlyph(_open ? QStringLiteral("expand_less") : QStringLiteral("expand_more")),
                                 this);
        arrow->setFont(materialIconFont(glyphPx));
        arrow->setAccessibleName(_open ? QStringLiteral("收起") : QStringLiteral("展开"));
        arrow->setStyleSheet(QStringLiteral("color:%1").arg(t.mutedColor().name(QColor::HexArgb)));
        row->addWidget(arrow, 0, Qt::AlignTop);
    }
    _delete = new DetailRevealButton(this, QStringLiteral("close"), kDelete, glyphPx, glyphPx + 4, 0.7,
                                     std::move(actions.remove), this);
    row->addWidget(_delete, 0, Qt::AlignTop);
    column->addLayout(row);

    if (!_open)
        return;
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("todoItemContent"));
    box->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one box, so the background and radius don't spread to the Markdown
    // widgets inside it.
    box->setStyleSheet(QStringLiteral("#todoItemContent{background:%1;border-radius:6px}")
                           .arg(t.neutralSurfaceSoftColor().name(QColor::HexArgb)));
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(10, 8, 10, 8);
    auto *markdown = new CardMarkdownView(box);
    markdown->setAccessibleName(QStringLiteral("任务内容"));
    CardMarkdownStyle style = CardMarkdownStyle::forBubble(AppTheme::current(), false, t.textColor());
    style.bodyFont.setPixelSize(titlePx);
    markdown->setMarkdown(item.content, style);
    boxLayout->addWidget(markdown);
    auto *indent = new QHBoxLayout;
    // The same glyphPx + 2 given to the status icon, plus the row spacing of 8, so the box starts
    // under the title: a glyph of 14 gives 24.
    indent->setContentsMargins(glyphPx + 2 + 8, 0, 0, 0);
    indent->addWidget(box);
    column->addLayout(indent);
}

} // namespace tavrio
