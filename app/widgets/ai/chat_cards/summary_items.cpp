/*
 * Turns the JSON metadata of a summary message into typed items for the cards. summaryItemsOf
 * checks the shape of the metadata and passes each object entry to the item type's fromMap, which
 * fills in fallbacks for texts that are not there.
 */
#include "app/widgets/ai/chat_cards/summary_items.h"

#include "app/service/ai/chat_message.h"

namespace tavrio {

namespace {

QString summaryTextOr(const base::Json &map, const char *key, const QString &fallback)
{
    return base::stringMember(map, key).value_or(fallback);
}

} // namespace

GroupCreatedItem GroupCreatedItem::fromMap(const base::Json &map)
{
    return {summaryTextOr(map, "title", QStringLiteral("未命名分组"))};
}

// The fallback "medium" gives a spec no priority tag on its card.
SpecSummaryItem SpecSummaryItem::fromMap(const base::Json &map)
{
    return {summaryTextOr(map, "id", {}), summaryTextOr(map, "title", {}),
            summaryTextOr(map, "status", QStringLiteral("pending")),
            summaryTextOr(map, "priority", QStringLiteral("medium"))};
}

// The description stays optional, so a reader can tell a missing one from one that was given.
TodoSummaryItem TodoSummaryItem::fromMap(const base::Json &map)
{
    return {summaryTextOr(map, "id", {}), summaryTextOr(map, "title", {}),
            summaryTextOr(map, "status", QStringLiteral("pending")), base::stringMember(map, "description")};
}

template <class Item>
QList<Item> summaryItemsOf(const ChatMessage &message)
{
    QList<Item> items;
    if (!message.metadata || !message.metadata->is_object())
        return items;
    const auto it = message.metadata->find("items");
    if (it == message.metadata->end() || !it->is_array())
        return items;
    // Entries that are not objects are skipped and the order is kept: an object, a number and an
    // object give two items.
    for (const auto &entry : *it) {
        if (entry.is_object())
            items << Item::fromMap(entry);
    }
    return items;
}

// The template body lives in this source file, so each item type needs its instantiation here; a
// further type without one fails to link.
template QList<GroupCreatedItem> summaryItemsOf<GroupCreatedItem>(const ChatMessage &);
template QList<SpecSummaryItem> summaryItemsOf<SpecSummaryItem>(const ChatMessage &);
template QList<TodoSummaryItem> summaryItemsOf<TodoSummaryItem>(const ChatMessage &);

} // namespace tavrio
