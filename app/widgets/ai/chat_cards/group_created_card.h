#pragma once

#include "app/widgets/ai/chat_cards/summary_items.h"

#include <QWidget>

namespace tavrio {

// The document groups an AI employee created in a turn; empty without items.
class GroupCreatedCard : public QWidget
{
    Q_OBJECT

public:
    explicit GroupCreatedCard(QList<GroupCreatedItem> items, QWidget *parent = nullptr);
    const QList<GroupCreatedItem> &items() const { return _items; }

private:
    QList<GroupCreatedItem> _items;
};

} // namespace tavrio
