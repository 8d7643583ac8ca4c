/*
 * Shows the groups created in a turn as a counted title over one plain row per group, built once
 * in the constructor on the shared summary frame.
 */
#include "app/widgets/ai/chat_cards/group_created_card.h"

#include "app/widgets/ai/chat_cards/chat_card_palette.h"
#include "app/widgets/ai/chat_cards/summary_card_frame.h"

#include <QVBoxLayout>

namespace tavrio {

GroupCreatedCard::GroupCreatedCard(QList<GroupCreatedItem> items, QWidget *parent)
    : QWidget(parent), _items(std::move(items))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Without items the card keeps an empty column and no frame, so no title with a zero count
    // appears.
    if (_items.isEmpty())
        return;
    const ChatCardPalette c = ChatCardPalette::current();
    const QString title = QStringLiteral("创建了 ") + QString::number(_items.size()) + QStringLiteral(" 个文档分组");
    auto *frame = new SummaryCardFrame({c.tertiaryContainer, c.tertiary}, QStringLiteral("folder_copy_outlined"), title,
                                       this);
    // The rows are not tappable, so they take no focus and show no hover.
    for (const GroupCreatedItem &item : _items)
        frame->addRow(new SummaryItemRow(QStringLiteral("folder_outlined"), c.tertiary, item.title, false));
    column->addWidget(frame);
}

} // namespace tavrio
