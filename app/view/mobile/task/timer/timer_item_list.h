#pragma once

#include "app/view/desktop/task/tree/task_tree_node.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace tavrio {

class MobilePullToRefresh;
class MobileText;
class TaskItemInputBar;
class TaskNodeListController;

// The task page of the timer views: a pulled-to-refresh list holding the
// task card, the items header and one row per visible item, over the input
// bar. Rows are made by the owner, so each view picks its row style.
class TimerItemList final : public QWidget
{
    Q_OBJECT

public:
    using RowFactory = std::function<QWidget *(const TaskTreeNodePtr &node, int index)>;
    using Refresh = std::function<QCoro::Task<void>()>;

    TimerItemList(TaskNodeListController *tree, RowFactory rows, Refresh onPull, std::function<void()> afterCreate,
                  QWidget *parent = nullptr);

    // Replaces the card at the top of the list; the list owns it.
    void setCard(QWidget *card);
    QWidget *card() const { return _card; }
    QScrollArea *scrollArea() const { return _scroll; }
    // The widget holding the rows, for a drag layer over them.
    QWidget *rowArea() const { return _rowBox; }
    MobilePullToRefresh *pull() const { return _pull; }
    TaskItemInputBar *inputBar() const { return _input; }
    QList<QWidget *> rows() const { return _rows; }
    QString headerText() const;
    // Builds the rows anew, as a change of the visible items does.
    void rebuildRows();

private:
    void refresh();

    QPointer<TaskNodeListController> _tree;
    RowFactory _rowFactory;
    QScrollArea *_scroll;
    QVBoxLayout *_content;
    QWidget *_card = nullptr;
    QWidget *_header;
    MobileText *_itemsLabel;
    MobileText *_count;
    MobileText *_empty;
    QWidget *_rowBox;
    QVBoxLayout *_rowColumn;
    QList<QWidget *> _rows;
    QList<const TaskTreeNode *> _shownNodes;
    MobilePullToRefresh *_pull;
    TaskItemInputBar *_input;
};

} // namespace tavrio
