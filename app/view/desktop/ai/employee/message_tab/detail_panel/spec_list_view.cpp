/*
 * Shows the controller's specs as a scrolling column of rows and rebuilds the whole column on each
 * changed(). Row callbacks go back to the controller, whose signal then leads here again. The view
 * also drives the controller's lifetime hooks, starting it when built and ending its subscription
 * when destroyed.
 */
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_list_view.h"

#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_view_parts.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_item_row.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_list_controller.h"

#include <QPointer>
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
    _column->setContentsMargins(8, 8, 8, 8);
    _column->setSpacing(2);
    scroll->setWidget(body);
    outer->addWidget(scroll);
    connect(_controller, &SpecListController::changed, this, &SpecListView::_rebuild);
    // Draws the initial specs before onInit() starts the load, and the connection above is already
    // in place for the signals that load emits.
    _rebuild();
    _controller->onInit();
}

SpecListView::~SpecListView()
{
    // The pointer is not guarded, so the controller must outlive this view.
    _controller->onDispose();
}

void SpecListView::_rebuild()
{
    detail_view::clearLayout(_column);
    if (_controller->specs.isEmpty()) {
        _column->addWidget(detail_view::emptyState(QStringLiteral("description"), kEmpty));
        return;
    }
    // Callbacks hold guarded pointers and their own copy of the spec, since a load can replace the
    // controller's list while a row or its menu is still around.
    const QPointer<SpecListController> c(_controller);
    const QPointer<SpecListView> self(this);
    for (const SpecItemData &spec : std::as_const(_controller->specs)) {
        SpecItemRow::Actions actions;
        actions.toggleStatus = [c, spec] {
            if (c)
                c->toggleSpecStatus(spec);
        };
        actions.open = [c, spec] {
            if (c && c->onSpecTap)
                c->onSpecTap(spec);
        };
        // The view is needed as well, as the place for the toast; the returned text is ignored
        // because the toast already shows it.
        actions.menu.saveToNote = [c, self, spec] {
            if (c && self)
                c->saveToNote(self, spec);
        };
        actions.menu.remove = [c, spec] {
            if (c)
                c->deleteSpec(spec);
        };
        _column->addWidget(new SpecItemRow(spec, std::move(actions)));
    }
    _column->addStretch();
}

} // namespace tavrio
