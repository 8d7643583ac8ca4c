/*
 * Shows the controller's topics as a scrolling column of headers, with item rows under the
 * expanded ones. Each changed() signal and each item toggle clears the column and builds it again,
 * so lasting state can't live in those widgets. Topic expansion is kept in the controller, the
 * open flag of items in `_openItems` here. Clicks run callbacks into the controller, whose
 * changed() leads back to the rebuild.
 */
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_list_view.h"

#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_view_parts.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_item_row.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_list_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_topic_confirm.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_topic_header.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

TodoListView::TodoListView(TodoListController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller), _column(new QVBoxLayout)
{
    setAccessibleName(QStringLiteral("待办任务"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    body->setLayout(_column);
    _column->setContentsMargins(12, 8, 12, 8);
    _column->setSpacing(4);
    scroll->setWidget(body);
    outer->addWidget(scroll);
    // Connected before onInit(), so a changed() from the first load can't be missed.
    connect(_controller, &TodoListController::changed, this, &TodoListView::_rebuild);
    _rebuild();
    _controller->onInit();
}

// Ends the event subscription but doesn't delete the controller, which must still exist at this
// point.
TodoListView::~TodoListView()
{
    _controller->onDispose();
}

void TodoListView::toggleItemOpen(const QString &key)
{
    // Keys have the form topic id, slash, item id, as in isItemOpen(), for instance "t1/i7".
    // remove() returns false for a closed item, which is then inserted.
    if (!_openItems.remove(key))
        _openItems.insert(key);
    _rebuild();
}

void TodoListView::_rebuild()
{
    detail_view::clearLayout(_column);
    // No data yet and a loaded but empty list look the same here.
    if (!_controller->data || _controller->data->topics.isEmpty()) {
        _column->addWidget(detail_view::emptyState(QStringLiteral("checklist"), kEmpty));
        return;
    }
    for (const TodoTopicData &topic : std::as_const(_controller->data->topics)) {
        const QList<TodoItemData> items = _controller->data->itemsByTopic.value(topic.id);
        const int done = int(std::count_if(
            items.begin(), items.end(), [](const TodoItemData &i) { return i.status == QLatin1String("completed"); }));
        const bool open = _controller->isTopicExpanded(topic.id);
        const QString id = topic.id;
        // The callbacks hold guarded pointers, because a confirmation may be answered after the
        // view or controller is gone.
        const QPointer<TodoListController> c(_controller);
        const QPointer<TodoListView> self(this);
        _column->addWidget(new TodoTopicHeader(
            topic, done, int(items.size()), open,
            [c, id] {
            if (c)
                c->toggleTopicExpand(id);
            },
            [c, self, topic] {
            // `topic` is captured by value: a reload can replace the controller's list while the
            // dialog waits.
            if (self)
                confirmDeleteTopic(self, topic, [c, topic] {
                    if (c)
                        c->deleteTopic(topic);
                });
        }));
        if (!open)
            continue;
        if (items.isEmpty()) {
            auto *none = detail_view::muted(kNoItems, 11, 0.6);
            none->setContentsMargins(30, 0, 0, 4);
            _column->addWidget(none);
        }
        for (const TodoItemData &item : items) {
            const QString key = topic.id + QLatin1Char('/') + item.id;
            TodoItemRow::Actions actions;
            actions.toggleStatus = [c, item] {
                if (c)
                    c->toggleTaskStatus(item);
            };
            actions.remove = [c, item] {
                if (c)
                    c->deleteTaskItem(item);
            };
            actions.toggleOpen = [self, key] {
                if (self)
                    self->toggleItemOpen(key);
            };
            // Created without a parent; adding it to the layout of the scroll body gives it one.
            auto *row = new TodoItemRow(item, 2, _openItems.contains(key), std::move(actions));
            row->setContentsMargins(18, 0, 0, 0);
            _column->addWidget(row);
        }
    }
    // Takes up the spare height, so a short list stays at the top.
    _column->addStretch();
}

} // namespace tavrio
