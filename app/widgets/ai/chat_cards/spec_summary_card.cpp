/*
 * Lists created specs on the shared summary frame, with a status icon, a status colour and
 * sometimes a priority tag on each row. The constructor builds everything from the item list once;
 * later changes of status need a new card. A tap travels from the row's signal through a lambda to
 * the callback given at construction.
 */
#include "app/widgets/ai/chat_cards/spec_summary_card.h"

#include "app/widgets/ai/chat_cards/chat_card_palette.h"
#include "app/widgets/ai/chat_cards/chat_card_widgets.h"
#include "app/widgets/ai/chat_cards/summary_card_frame.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_badge.h"

#include <QVBoxLayout>

namespace tavrio {

namespace {

// Unknown statuses, and the "pending" that SpecSummaryItem::fromMap fills in, get the faded
// neutral colour.
QColor specStatusColor(const QString &status, const ChatCardPalette &c)
{
    if (status == u"draft")
        return c.tertiary;
    if (status == u"in_progress" || status == u"completed")
        return c.primary;
    return ChatCardPalette::alpha(c.onSurfaceVariant, 0.5);
}

} // namespace

// Tests the same status strings as specStatusColor; a new status has to be added to both, or its
// icon and colour disagree.
QString SpecSummaryCard::statusIcon(const QString &status)
{
    if (status == u"draft")
        return QStringLiteral("edit_outlined");
    if (status == u"in_progress")
        return QStringLiteral("sync");
    if (status == u"completed")
        return QStringLiteral("check_circle");
    return QStringLiteral("description_outlined");
}

SpecSummaryCard::SpecSummaryCard(QList<SpecSummaryItem> items, ItemTap onItemTap, QWidget *parent)
    : QWidget(parent), _items(std::move(items)), _onItemTap(std::move(onItemTap))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (_items.isEmpty())
        return;
    const ChatCardPalette c = ChatCardPalette::current();
    const QString title = QStringLiteral("创建了 ") + QString::number(_items.size()) + QStringLiteral(" 个规格说明");
    auto *frame = new SummaryCardFrame({c.primaryContainer, c.primary}, QStringLiteral("description_outlined"), title,
                                       this);
    for (const SpecSummaryItem &item : _items) {
        auto *row = new SummaryItemRow(statusIcon(item.status), specStatusColor(item.status, c), item.title, true);
        row->setObjectName(QStringLiteral("specRow"));
        // Other priorities, including the default "medium", get no tag.
        if (item.priority == u"high" || item.priority == u"low") {
            const bool high = item.priority == u"high";
            auto *tag = new ToolCallBadge(
                high ? QStringLiteral("高") : QStringLiteral("低"), high ? c.error : c.tertiary,
                ChatCardPalette::alpha(high ? c.errorContainer : c.tertiaryContainer, 0.5), 9, 500, 4);
            tag->setObjectName(QStringLiteral("priorityTag"));
            row->addTrailing(tag);
        }
        // The lambda holds its own copy of the item, so the callback does not depend on a position
        // in the list. An empty callback is allowed and makes the tap do nothing.
        connect(row, &SummaryItemRow::tapped, this, [this, item] {
            if (_onItemTap)
                _onItemTap(item);
        });
        frame->addRow(row);
    }
    column->addWidget(frame);
}

} // namespace tavrio
