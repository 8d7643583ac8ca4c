#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_detail_view.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_view_parts.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_detail_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_detail_header.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_item_row.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_topic_confirm.h"

#include <QFrame>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

TodoDetailView::TodoDetailView(TodoDetailController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller), _column(new QVBoxLayout(this))
{
    setAccessibleName(QStringLiteral("待办详情"));
    _column->setContentsMargins(16, 12, 16, 12);
    connect(_controller, &TodoDetailController::changed, this, &TodoDetailView::_rebuild);
    // The first draw uses what the controller already holds; onInit() follows the connection, so
    // the signals of the load it starts reach this view.
    _rebuild();
    _controller->onInit();
}

TodoDetailView::~TodoDetailView()
{
    // Uses the raw pointer, so the controller has to be alive when the view is destroyed.
    _controller->onDispose();
}

void TodoDetailView::_rebuild()
{
    detail_view::clearLayout(_column);
    // Without a topic there is nothing to delete or list, so the centred message is the whole
    // content.
    if (!_controller->topic) {
        auto *missing = detail_view::muted(kMissing, 13, 0.7);
        missing->setAlignment(Qt::AlignCenter);
        _column->addWidget(missing);
        return;
    }
    const TodoTopicData &topic = *_controller->topic;
    const int total = int(_controller->items.size());
    const QPointer<TodoDetailController> c(_controller);
    const QPointer<TodoDetailView> self(this);
    // The lambda copies the topic, although the local name is a reference, because the
    // controller's topic may be replaced before the click. The view is checked at the click, as
    // the confirmation needs it, and the controller again on confirmation, as it may be gone by
    // then.
    _column->addWidget(new TodoDetailHeader(topic, _controller->completedCount(), total, [c, self, topic] {
        if (self)
            confirmDeleteTopic(self, topic, [c] {
                if (c)
                    c->deleteTopic();
            });
    }));
    // Left out for an empty topic, where the count would be 0 of 0.
    if (total > 0)
        _column->addWidget(detail_view::progressBar(_controller->completedCount(), total));
    auto *line = new QWidget;
    line->setFixedHeight(1);
    line->setAccessibleName(QStringLiteral("分隔线"));
    line->setStyleSheet(
        QStringLiteral("background:%1").arg(DesktopLayoutTokens::current().neutralLineColor().name(QColor::HexArgb)));
    _column->addWidget(line);
    if (!topic.description.isEmpty()) {
        auto *d = detail_view::muted(topic.description, 12, 0.7);
        d->setWordWrap(true);
        _column->addWidget(d);
    }
    if (total == 0) {
        // The stretch of 1 gives the placeholder the height that the list would otherwise take.
        _column->addWidget(detail_view::emptyState(QStringLiteral("checklist"), QStringLiteral("暂无任务项")), 1);
        return;
    }
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Both this and the viewport's fill are turned off so that the tab's background shows through
    // the list.
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent}"));
    scroll->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget(scroll);
    auto *list = new QVBoxLayout(body);
    list->setContentsMargins(0, 4, 0, 4);
    list->setSpacing(2);
    for (const TodoItemData &item : std::as_const(_controller->items)) {
        TodoItemRow::Actions actions;
        // Each callback owns a copy of its item, since a load can replace the controller's list
        // while the row still exists.
        actions.toggleStatus = [c, item] {
            if (c)
                c->toggleTaskStatus(item);
        };
        actions.remove = [c, item] {
            if (c)
                c->deleteTask(item);
        };
        // The id is enough here, as expansion is stored by id in the controller.
        actions.toggleOpen = [c, id = item.id] {
            if (c)
                c->toggleTaskExpanded(id);
        };
        // The expanded state is read back from the controller, which is how an open row survives
        // the rebuild its own toggle causes.
        list->addWidget(new TodoItemRow(item, 3, _controller->isTaskExpanded(item.id), std::move(actions)));
    }
    // Takes up the spare height, so a few rows stay at the top instead of spreading out.
    list->addStretch();
    scroll->setWidget(body);
    // setWidget turned the fill on; the rows sit on the tab's background.
    body->setAutoFillBackground(false);
    _column->addWidget(scroll, 1);
}

} // namespace tavrio
