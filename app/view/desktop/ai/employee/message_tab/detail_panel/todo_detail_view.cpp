#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_detail_view.h"

#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_view_parts.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_detail_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_item_row.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_topic_confirm.h"
#include "app/widgets/ai/work_popups/status_views.h"
#include "app/widgets/ai/work_popups/work_relative_time.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

namespace tavrio {

TodoDetailView::TodoDetailView(TodoDetailController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller), _column(new QVBoxLayout(this))
{
    setAccessibleName(QStringLiteral("待办详情"));
    _column->setContentsMargins(16, 12, 16, 12);
    connect(_controller, &TodoDetailController::changed, this, &TodoDetailView::_rebuild);
    _rebuild();
    _controller->onInit();
}

TodoDetailView::~TodoDetailView()
{
    _controller->onDispose();
}

void TodoDetailView::_rebuild()
{
    detail_view::clearLayout(_column);
    if (!_controller->topic) {
        auto *missing = detail_view::muted(kMissing, 13, 0.7);
        missing->setAlignment(Qt::AlignCenter);
        _column->addWidget(missing);
        return;
    }
    const TodoTopicData &topic = *_controller->topic;
    const int total = int(_controller->items.size());
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new StatusIcon(topic.status, 20), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    auto *title = detail_view::title(topic.title, 14, topic.status == QLatin1String("completed"));
    QFont f = title->font();
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    texts->addWidget(title);
    auto *meta = new QHBoxLayout;
    meta->addWidget(
        detail_view::muted(QStringLiteral("%1/%2 已完成").arg(_controller->completedCount()).arg(total), 11, 0.6));
    meta->addWidget(detail_view::muted(workRelativeTime(topic.createTime), 11, 0.4));
    meta->addStretch();
    texts->addLayout(meta);
    row->addLayout(texts, 1);
    row->addWidget(detail_view::action(
                       QStringLiteral("delete_outline"), QStringLiteral("删除待办主题"),
                       [this, topic] { confirmDeleteTopic(this, topic, [c = _controller] { c->deleteTopic(); }); }),
                   0, Qt::AlignTop);
    _column->addWidget(header);
    if (total > 0) {
        auto *bar = new QProgressBar;
        bar->setRange(0, 1000);
        bar->setValue(int(_controller->progress() * 1000));
        bar->setTextVisible(false);
        bar->setFixedHeight(4);
        bar->setAccessibleName(QStringLiteral("进度"));
        _column->addWidget(bar);
    }
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setAccessibleName(QStringLiteral("分隔线"));
    _column->addWidget(line);
    if (!topic.description.isEmpty()) {
        auto *d = detail_view::muted(topic.description, 12, 0.7);
        d->setWordWrap(true);
        _column->addWidget(d);
    }
    if (total == 0) {
        _column->addWidget(detail_view::emptyState(QStringLiteral("checklist"), QStringLiteral("暂无任务项")), 1);
        return;
    }
    for (const TodoItemData &item : std::as_const(_controller->items)) {
        _column->addWidget(new TodoItemRow(
            item, 3, [c = _controller, item] { c->toggleTaskStatus(item); },
            [c = _controller, item] { c->deleteTask(item); }));
    }
    _column->addStretch();
}

} // namespace tavrio
