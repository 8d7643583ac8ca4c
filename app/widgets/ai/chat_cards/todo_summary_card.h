#pragma once

#include "app/widgets/ai/chat_cards/summary_items.h"

#include <QWidget>

#include <functional>

namespace tavrio {

// The todo tasks created in a turn with their status; a row tap reports its item.
class TodoSummaryCard : public QWidget
{
    Q_OBJECT

public:
    using ItemTap = std::function<void(const TodoSummaryItem &)>;
    TodoSummaryCard(QList<TodoSummaryItem> items, ItemTap onItemTap, QWidget *parent = nullptr);
    const QList<TodoSummaryItem> &items() const { return _items; }

    static QString statusIcon(const QString &status);

private:
    QList<TodoSummaryItem> _items;
    ItemTap _onItemTap;
};

} // namespace tavrio
