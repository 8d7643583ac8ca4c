/*
 * Shows one page at a time in a stacked widget, chosen from the controller's state. The changed
 * signal leads to _rebuild, which reads the loading flag, the projects and the selection afresh
 * and picks the page from them. The loading and hint pages last as long as the view, while the
 * detail page comes and goes with the selection.
 */
#include "app/view/desktop/ai/project/project_tab_view.h"

#include "app/view/desktop/ai/employee/employee_tab/style/employee_empty_state.h"
#include "app/view/desktop/ai/project/project_detail_content.h"
#include "app/view/desktop/ai/project/project_tab_controller.h"
#include "app/view/desktop/ai/project/project_tab_texts.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/app/toast.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

ProjectTabView::ProjectTabView(ProjectTabController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _stack = new QStackedWidget(this);
    layout->addWidget(_stack);
    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    _spinner = new ProgressRing(loading);
    loadingLayout->addWidget(_spinner, 0, Qt::AlignCenter);
    // Added first, so it holds index 0, the number showsSpinner and _rebuild rely on.
    _stack->addWidget(loading);
    _empty = new EmployeeEmptyState(QStringLiteral("folder_open"), project_tab_texts::kSelectHint);
    _stack->addWidget(_empty);

    connect(_controller, &ProjectTabController::changed, this, [this] { _rebuild(); });
    connect(_controller, &ProjectTabController::toastRequested, this,
            [this](const QString &text) { Toast::show(this, text); });
    // Runs after the connects, so a change raised during start-up is not lost; the _rebuild below
    // covers a start that raises none.
    _controller->onInit();
    _rebuild();
}

bool ProjectTabView::showsSpinner() const
{
    return _stack->currentIndex() == 0;
}

void ProjectTabView::_rebuild()
{
    // A reload with projects already listed falls through to the selection instead of showing the
    // spinner.
    if (_controller->isLoading() && _controller->projects().isEmpty()) {
        _stack->setCurrentIndex(0);
        return;
    }
    const std::optional<agent::ProjectEntity> selected = _controller->selectedProject();
    if (!selected) {
        _stack->setCurrentWidget(_empty);
    } else if (_content && _content->project().uuid == selected->uuid) {
        // The same uuid refreshes the page in place, which keeps the widget alive across changes.
        _content->setProject(*selected);
        _stack->setCurrentWidget(_content);
    } else {
        // Removing the old detail saves an edit still open in it.
        if (_content) {
            _stack->removeWidget(_content);
            _content->deleteLater();
        }
        _content = new ProjectDetailContent(_controller, *selected);
        _stack->addWidget(_content);
        _stack->setCurrentWidget(_content);
    }
    // Drops the old detail once nothing is selected. deleteLater leaves the pointer as it is, so
    // without the reset the next pass would read a deleted page.
    if (_content && _stack->currentWidget() != _content) {
        _stack->removeWidget(_content);
        _content->deleteLater();
        _content = nullptr;
    }
}

} // namespace tavrio
