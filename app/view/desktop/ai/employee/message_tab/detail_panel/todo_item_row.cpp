#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_item_row.h"

#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_view_parts.h"
#include "app/widgets/ai/work_popups/item_status_config.h"
#include "app/widgets/ai/work_popups/status_views.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tavrio {

TodoItemRow::TodoItemRow(const TodoItemData &item, int previewLines, std::function<void()> onToggle,
                         std::function<void()> onDelete, QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(item.title);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 2, 0, 2);
    auto *status = new StatusIcon(item.status, 16, std::move(onToggle), this);
    status->setAccessibleName(ItemStatusConfig::fromStatus(item.status).label);
    status->setFocusPolicy(Qt::StrongFocus);
    row->addWidget(status, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->addWidget(detail_view::title(item.title, 12, ItemStatusConfig::isCompleted(item.status), this));
    if (!item.content.isEmpty()) {
        QString preview = item.content.section(QLatin1Char('\n'), 0, previewLines - 1);
        if (preview.size() < item.content.size())
            preview += QStringLiteral("…");
        auto *content = detail_view::muted(preview, 11, 0.6, this);
        content->setWordWrap(true);
        texts->addWidget(content);
    }
    row->addLayout(texts, 1);
    row->addWidget(detail_view::action(QStringLiteral("close"), QStringLiteral("删除"), std::move(onDelete), this), 0,
                   Qt::AlignTop);
}

} // namespace tavrio
