#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_list_view.h"

#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_view_parts.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_item_row.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_list_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_topic_confirm.h"
#include "app/widgets/ai/work_popups/status_views.h"

#include <QHBoxLayout>
#include <QProgressBar>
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
    connect(_controller, &TodoListController::changed, this, &TodoListView::_rebuild);
    _rebuild();
    _controller->onInit();
}

TodoListView::~TodoListView()
{
    _controller->onDispose();
}

void TodoListView::_rebuild()
{
    detail_view::clearLayout(_column);
    if (!_controller->data || _controller->data->topics.isEmpty()) {
        _column->addWidget(detail_view::emptyState(QStringLiteral("checklist"), kEmpty));
        return;
    }
    for (const TodoTopicData &topic : std::as_const(_controller->data->topics)) {
        const QList<TodoItemData> items = _controller->data->itemsByTopic.value(topic.id);
        const int done = int(std::count_if(
            items.begin(), items.end(), [](const TodoItemData &i) { return i.status == QLatin1String("completed"); }));
        const bool open = _controller->isTopicExpanded(topic.id);
        auto *header = new QWidget;
        auto *row = new QHBoxLayout(header);
        row->setContentsMargins(0, 4, 0, 4);
        row->addWidget(new StatusIcon(topic.status, 16), 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->addWidget(detail_view::title(topic.title, 13, topic.status == QLatin1String("completed")));
        if (!items.isEmpty()) {
            auto *progressRow = new QHBoxLayout;
            progressRow->addWidget(
                detail_view::muted(QStringLiteral("%1/%2 已完成").arg(done).arg(items.size()), 11, 0.6));
            auto *bar = new QProgressBar;
            bar->setRange(0, int(items.size()));
            bar->setValue(done);
            bar->setTextVisible(false);
            bar->setFixedSize(60, 4);
            bar->setAccessibleName(QStringLiteral("进度"));
            progressRow->addWidget(bar);
            progressRow->addStretch();
            texts->addLayout(progressRow);
        }
        row->addLayout(texts, 1);
        const QString id = topic.id;
        row->addWidget(detail_view::action(open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                                           open ? QStringLiteral("收起") : QStringLiteral("展开"),
                                           [c = _controller, id] { c->toggleTopicExpand(id); }),
                       0, Qt::AlignTop);
        row->addWidget(detail_view::action(
                           QStringLiteral("close"), QStringLiteral("删除待办主题"),
                           [this, topic] {
            confirmDeleteTopic(this, topic, [c = _controller, topic] { c->deleteTopic(topic); });
                           }),
                       0, Qt::AlignTop);
        _column->addWidget(header);
        if (!open)
            continue;
        if (items.isEmpty()) {
            auto *none = detail_view::muted(kNoItems, 11, 0.6);
            none->setContentsMargins(26, 0, 0, 0);
            _column->addWidget(none);
        }
        for (const TodoItemData &item : items) {
            _column->addWidget(new TodoItemRow(
                item, 2, [c = _controller, item] { c->toggleTaskStatus(item); },
                [c = _controller, item] { c->deleteTaskItem(item); }));
        }
    }
    _column->addStretch();
}

} // namespace tavrio
