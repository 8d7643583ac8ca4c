#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_list_view.h"

#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_view_parts.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_detail_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_list_controller.h"
#include "app/widgets/ai/work_popups/item_status_config.h"
#include "app/widgets/ai/work_popups/status_views.h"
#include "app/widgets/ai/work_popups/work_relative_time.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

SpecListView::SpecListView(SpecListController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller), _column(new QVBoxLayout)
{
    setAccessibleName(QStringLiteral("规格说明"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    body->setLayout(_column);
    _column->setContentsMargins(12, 8, 12, 8);
    scroll->setWidget(body);
    outer->addWidget(scroll);
    connect(_controller, &SpecListController::changed, this, &SpecListView::_rebuild);
    _rebuild();
    _controller->onInit();
}

SpecListView::~SpecListView()
{
    _controller->onDispose();
}

void SpecListView::_rebuild()
{
    detail_view::clearLayout(_column);
    if (_controller->specs.isEmpty()) {
        _column->addWidget(detail_view::emptyState(QStringLiteral("description"), kEmpty));
        return;
    }
    for (const SpecItemData &spec : std::as_const(_controller->specs)) {
        const bool done = spec.status == QLatin1String("completed");
        auto *rowBox = new QWidget;
        rowBox->setAccessibleName(spec.title);
        auto *row = new QHBoxLayout(rowBox);
        row->setContentsMargins(0, 4, 0, 4);
        auto *status = new StatusIcon(spec.status, 16, [c = _controller, spec] { c->toggleSpecStatus(spec); });
        status->setAccessibleName(ItemStatusConfig::fromStatus(spec.status).label);
        status->setFocusPolicy(Qt::StrongFocus);
        row->addWidget(status, 0, Qt::AlignTop);
        row->addSpacing(10);
        row->addWidget(detail_view::title(spec.title, 12, done), 1, Qt::AlignTop);
        if (spec.priority == QLatin1String("high") && !done) {
            auto *high = detail_view::muted(QStringLiteral("高"), 9, 1.0);
            high->setStyleSheet(QStringLiteral("color:#d32f2f;background:#40ffcdd2;border-radius:3px;padding:0 3px"));
            row->addWidget(high, 0, Qt::AlignTop);
        }
        if (done)
            row->addWidget(detail_view::muted(workRelativeTime(spec.updateTime), 11, 0.6), 0, Qt::AlignTop);
        else
            row->addWidget(new StatusBadge(spec.status), 0, Qt::AlignTop);
        row->addWidget(detail_view::action(
                           QStringLiteral("open_in_new"), QStringLiteral("打开"),
                           [c = _controller, spec] {
            if (c->onSpecTap)
                c->onSpecTap(spec);
                           }),
                       0, Qt::AlignTop);
        if (SpecDetailController::hasOwnContent(spec)) {
            row->addWidget(detail_view::action(QStringLiteral("note_add"), QStringLiteral("保存到笔记"),
                                               [this, spec] { _controller->saveToNote(this, spec); }),
                           0, Qt::AlignTop);
        }
        row->addWidget(detail_view::action(QStringLiteral("delete_outline"), QStringLiteral("删除"),
                                           [c = _controller, spec] { c->deleteSpec(spec); }),
                       0, Qt::AlignTop);
        _column->addWidget(rowBox);
    }
    _column->addStretch();
}

} // namespace tavrio
