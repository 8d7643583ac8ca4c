#include "app/widgets/ai/chat_cards/todo_summary_card.h"

#include "app/widgets/ai/chat_cards/chat_card_palette.h"
#include "app/widgets/ai/chat_cards/summary_card_frame.h"

#include <QVBoxLayout>

namespace tavrio {

// A status other than these two, such as the fallback "pending", shows as an open circle.
QString TodoSummaryCard::statusIcon(const QString &status)
{
    if (status == u"in_progress")
        return QStringLiteral("sync");
    if (status == u"completed")
        return QStringLiteral("check_circle");
    return QStringLiteral("radio_button_off");
}

TodoSummaryCard::TodoSummaryCard(QList<TodoSummaryItem> items, ItemTap onItemTap, QWidget *parent)
    : QWidget(parent), _items(std::move(items)), _onItemTap(std::move(onItemTap))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // An empty list leaves the card without a frame or title.
    if (_items.isEmpty())
        return;
    const ChatCardPalette c = ChatCardPalette::current();
    const QString title = QStringLiteral("创建了 ") + QString::number(_items.size()) + QStringLiteral(" 个待办任务");
    auto *frame = new SummaryCardFrame({c.secondaryContainer, c.secondary}, QStringLiteral("checklist_rtl_outlined"),
                                       title, this);
    for (const TodoSummaryItem &item : _items) {
        // Has to distinguish the same statuses as statusIcon, so that icon and colour tell the
        // same state.
        const QColor colour = item.status == u"in_progress" ? c.secondary
                              : item.status == u"completed" ? c.primary
                                                            : ChatCardPalette::alpha(c.onSurfaceVariant, 0.5);
        auto *row = new SummaryItemRow(statusIcon(item.status), colour, item.title, true);
        row->setObjectName(QStringLiteral("todoRow"));
        // The item is copied into the lambda, and the callback may be empty.
        connect(row, &SummaryItemRow::tapped, this, [this, item] {
            if (_onItemTap)
                _onItemTap(item);
        });
        frame->addRow(row);
    }
    column->addWidget(frame);
}

} // namespace tavrio
