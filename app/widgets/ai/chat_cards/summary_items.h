#pragma once

#include "base/json_util.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrio {

struct ChatMessage;

struct GroupCreatedItem
{
    QString title;
    static GroupCreatedItem fromMap(const base::Json &map);
};

struct SpecSummaryItem
{
    QString id;
    QString title;
    QString status;
    QString priority;
    static SpecSummaryItem fromMap(const base::Json &map);
};

struct TodoSummaryItem
{
    QString id;
    QString title;
    QString status;
    std::optional<QString> description;
    static TodoSummaryItem fromMap(const base::Json &map);
};

// The metadata "items" of a summary message, each turned by the item's fromMap;
// empty when the list is absent.
template <class Item>
QList<Item> summaryItemsOf(const ChatMessage &message);

} // namespace tavrio
