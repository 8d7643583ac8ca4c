/*
 * Stacks a task card, an items header and item rows in one scroll area, with an input bar fixed
 * below it. The tree's updateView signal leads to refresh, which sets the header from the node
 * count and then compares the visible nodes with those last built. A difference sends it to
 * rebuildRows, which asks the row factory for new widgets; otherwise the present rows are only
 * repainted. The card lies outside this cycle and changes only through setCard.
 */
#include "app/view/mobile/task/timer/timer_item_list.h"

#include "app/view/desktop/task/tree/task_node_list_controller.h"
#include "app/view/mobile/task/timer/task_item_input_bar.h"
#include "app/view/mobile/task/timer/timer_texts.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_pull_to_refresh.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace texts = timer_texts;

TimerItemList::TimerItemList(TaskNodeListController *tree, RowFactory rows, Refresh onPull,
                             std::function<void()> afterCreate, QWidget *parent)
    : QWidget(parent), _tree(tree), _rowFactory(std::move(rows))
{
    setObjectName(QStringLiteral("timerItemList"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _scroll = new QScrollArea;
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget;
    body->setAutoFillBackground(false);
    _content = new QVBoxLayout(body);
    _content->setContentsMargins(16, 12, 16, 16);
    _content->setSpacing(12);

    _header = new QWidget;
    auto *head = new QHBoxLayout(_header);
    head->setContentsMargins(4, 4, 4, 0);
    _itemsLabel = new MobileText(texts::kItems, MobileKitStyle::font(15, QFont::DemiBold), &MobileKitStyle::onSurface);
    _count = new MobileText(QString(), MobileKitStyle::font(13), &MobileKitStyle::onSurfaceVariant);
    _empty = new MobileText(texts::kNoItems, MobileKitStyle::font(14), &MobileKitStyle::onSurfaceVariant);
    _empty->setAlignment(Qt::AlignHCenter);
    head->addWidget(_itemsLabel, 1);
    head->addWidget(_count);
    head->addWidget(_empty, 1);
    _content->addWidget(_header);

    _rowBox = new QWidget;
    _rowColumn = new QVBoxLayout(_rowBox);
    _rowColumn->setContentsMargins(0, 0, 0, 0);
    _rowColumn->setSpacing(2);
    _content->addWidget(_rowBox);
    // Takes up the spare height, so a short list stays at the top instead of spreading out.
    _content->addStretch(1);
    _scroll->setWidget(body);
    column->addWidget(_scroll, 1);
    _pull = new MobilePullToRefresh(_scroll, std::move(onPull));

    _input = new TaskItemInputBar(tree, std::move(afterCreate));
    column->addWidget(_input);
    if (_tree)
        connect(_tree, &TaskNodeListController::updateView, this, &TimerItemList::refresh);
    // The signal reports later changes only, so the first fill is made here, once the labels and
    // the row box exist. With a null tree it shows the empty text and no rows.
    refresh();
}

void TimerItemList::setCard(QWidget *card)
{
    // The old card is hidden at once because deleteLater leaves it alive until the event loop
    // runs. A null card just empties the place.
    if (_card) {
        _card->hide();
        _card->deleteLater();
    }
    _card = card;
    if (_card)
        _content->insertWidget(0, _card);
}

QString TimerItemList::headerText() const
{
    // isVisibleTo tells whether the label is hidden within this list, so the answer is right even
    // before the list itself is on screen.
    return _empty->isVisibleTo(this) ? _empty->text() : _itemsLabel->text() + QLatin1Char(' ') + _count->text();
}

void TimerItemList::refresh()
{
    const int count = _tree ? int(_tree->visibleNodes.size()) : 0;
    _itemsLabel->setVisible(count > 0);
    _count->setVisible(count > 0);
    _empty->setVisible(count == 0);
    _count->setText(QString::number(count) + texts::kItemsSuffix);
    // A reload makes new nodes for the same items, so rows follow the nodes themselves.
    QList<const TaskTreeNode *> nodes;
    if (_tree)
        for (const auto &node : _tree->visibleNodes)
            nodes << node.get();
    // The order of the nodes counts too: the same nodes in another order also rebuild the rows.
    if (nodes != _shownNodes)
        rebuildRows();
    else
        for (QWidget *row : _rows)
            row->update();
}

void TimerItemList::rebuildRows()
{
    // Later, as a row may be the sender of the change that rebuilds it.
    for (QWidget *row : _rows) {
        row->hide();
        row->deleteLater();
    }
    _rows.clear();
    _shownNodes.clear();
    // Set before the early return, so the name gives the count even without a factory; a null tree
    // gives task-nodes-0.
    _rowBox->setObjectName(QStringLiteral("task-nodes-%1").arg(_tree ? _tree->visibleNodes.size() : 0));
    if (!_tree || !_rowFactory)
        return;
    int index = 0;
    for (const auto &node : _tree->visibleNodes) {
        QWidget *row = _rowFactory(node, index++);
        // Recorded even when the factory makes no row; otherwise the two lists would never match
        // and each refresh would rebuild.
        _shownNodes << node.get();
        if (!row)
            continue;
        _rowColumn->addWidget(row);
        _rows << row;
    }
}

} // namespace tavrio
