/*
 * Builds one row from an item in the constructor and paints its tint, content box, focus frame and
 * divider by hand. The row has no setters: taps leave through the Actions callbacks, and a new
 * status or open state is shown by constructing another row. The earlier open state comes in as
 * wasExpanded so that the arrow can turn across that replacement.
 */
#include "app/view/mobile/ai/todo_detail/task_item_widget.h"

#include "app/view/mobile/ai/todo_detail/work_edit_fields.h"
#include "app/view/mobile/task/item_row/mobile_task_item_glyph_button.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/ai/markdown/markdown_content_viewer_view.h"
#include "app/widgets/ai/work_popups/item_status_config.h"
#include "app/widgets/ai/work_popups/rotating_chevron.h"
#include "app/widgets/ai/work_popups/status_views.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio::mobile {

namespace {
constexpr int kIcon = 20;
constexpr int kGap = 12;
constexpr int kSide = 16;
} // namespace

// An item without content is never expanded, whatever the caller passes. The callbacks are taken
// by value: the toggle is copied into its connection, the other two are moved out one at a time,
// so neither may be used again further down.
TaskItemWidget::TaskItemWidget(const TodoItemData &item, bool expanded, bool wasExpanded, Actions actions,
                               std::shared_ptr<MarkdownViewerController> viewer, QWidget *parent)
    : DesktopPressable(item.title, parent), _item(item), _expanded(expanded && !item.content.isEmpty())
{
    setObjectName(QStringLiteral("taskItem:") + item.id);
    const bool withContent = hasContent();
    if (withContent)
        connect(this, &QAbstractButton::clicked, this, [toggle = actions.onToggleExpand] {
            if (toggle)
                toggle();
        });
    else
        setCursor(Qt::ArrowCursor);
    const MobileKitStyle k = MobileKitStyle::current();
    const bool done = ItemStatusConfig::isCompleted(item.status);

    auto *column = new QVBoxLayout(this);
    // The bottom margin is zero because the spacing added at the end of the constructor supplies
    // it.
    column->setContentsMargins(kSide, 10, 8, 0);
    column->setSpacing(6);
    auto *row = new QHBoxLayout;
    row->setSpacing(kGap);
    _status = new StatusIcon(item.status, kIcon, std::move(actions.onStatusTap), this);
    row->addWidget(_status, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *title = new MobileText(
        item.title, MobileKitStyle::font(14, QFont::Medium),
        done ? MobileRole(&MobileKitStyle::onSurfaceVariant) : MobileRole(&MobileKitStyle::onSurface), 0, this);
    title->setObjectName(QStringLiteral("taskItemTitle"));
    if (done)
        work_fields::strikeThrough(title);
    texts->addWidget(title);
    // Preview and Markdown exclude each other, so preview() is null for an open row and for one
    // without content.
    if (withContent && !_expanded) {
        auto *preview = new MobileText(item.content, MobileKitStyle::font(13), &MobileKitStyle::onSurfaceVariant,
                                       kPreviewLines, this);
        preview->setObjectName(QStringLiteral("taskItemPreview"));
        _preview = preview;
        texts->addWidget(preview);
    }
    row->addLayout(texts, 1);
    if (withContent) {
        // The arrow starts in the previous build's state and is then set to the present one. With
        // wasExpanded false and _expanded true it turns open; with equal values it has nowhere to
        // turn.
        _arrow = new RotatingChevron(18, k.onSurfaceVariant, wasExpanded, this);
        _arrow->setAccessibleName(_expanded ? QStringLiteral("收起") : QStringLiteral("展开"));
        _arrow->setOpen(_expanded);
        row->addWidget(_arrow, 0, Qt::AlignTop);
    }
    auto *remove = new MobileTaskItemGlyphButton(28, 16, this);
    remove->setGlyph(QStringLiteral("close"), k.onSurfaceVariant);
    remove->setAccessibleName(kDelete);
    remove->setToolTip(kDelete);
    connect(remove, &QAbstractButton::clicked, this, [onDelete = std::move(actions.onDelete)] {
        if (onDelete)
            onDelete();
    });
    _delete = remove;
    row->addWidget(remove, 0, Qt::AlignTop);
    column->addLayout(row);

    if (_expanded && viewer) {
        auto *box = new QWidget(this);
        box->setObjectName(QStringLiteral("taskItemContent"));
        auto *boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(12, 10, 12, 10);
        auto *markdown = new MarkdownContentViewerView(std::move(viewer), box);
        markdown->setAccessibleName(QStringLiteral("任务内容"));
        _markdown = markdown;
        boxColumn->addWidget(markdown);
        auto *indent = new QHBoxLayout;
        // The column already starts at 16, so 20 + 12 more puts the box at x = 48, in line with
        // the title and the divider.
        indent->setContentsMargins(kIcon + kGap, 0, 8, 0);
        indent->addWidget(box);
        column->addLayout(indent);
    }
    column->addSpacing(10);
}

void TaskItemWidget::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (hasContent() && controlState().interacting())
        p.fillRect(rect(), MobileKitStyle::withOpacity(k.onSurface, 0.04));
    if (_markdown) {
        // The box must stay a direct child of the row: its geometry is relative to its parent, and
        // the fill uses it as the row's own coordinates.
        const QWidget *box = _markdown->parentWidget();
        QPainterPath path;
        path.addRoundedRect(QRectF(box->geometry()), 8, 8);
        p.fillPath(path, MobileKitStyle::withOpacity(k.surfaceContainerHighest, 0.5));
    }
    if (hasKeyboardFocus()) {
        // A pen 2 wide reaches one pixel to each side of its path, so the rectangle is drawn one
        // pixel inwards to keep the whole frame visible.
        p.setPen(QPen(k.primary, 2));
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
    // The divider under the row starts where the text does.
    p.setPen(QPen(MobileKitStyle::withOpacity(k.outlineVariant, 0.6), 1));
    const int left = kSide + kIcon + kGap;
    // Half a pixel up puts the centre of the line in the last pixel row. On a whole coordinate,
    // antialiasing would spread it over two rows.
    p.drawLine(QPointF(left, height() - 0.5), QPointF(width(), height() - 0.5));
}

} // namespace tavrio::mobile
