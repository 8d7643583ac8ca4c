#pragma once

#include "app/widgets/ai/chat_cards/summary_items.h"

#include <QWidget>

#include <functional>

namespace tavrio {

// The specs created in a turn with their status and priority; a row tap
// reports its item.
class SpecSummaryCard : public QWidget
{
    Q_OBJECT

public:
    using ItemTap = std::function<void(const SpecSummaryItem &)>;
    SpecSummaryCard(QList<SpecSummaryItem> items, ItemTap onItemTap, QWidget *parent = nullptr);
    const QList<SpecSummaryItem> &items() const { return _items; }

    static QString statusIcon(const QString &status);

private:
    QList<SpecSummaryItem> _items;
    ItemTap _onItemTap;
};

} // namespace tavrio
