/*
 * Switches between three pages of a stack according to the controller's state: spinner, hint or
 * details. The spinner and the hint live as long as the view, while the detail page is made for
 * one skill and replaced when that skill changes.
 */
#include "app/view/desktop/ai/skill_library/skill_tab_view.h"

#include "app/view/desktop/ai/employee/employee_tab/style/employee_empty_state.h"
#include "app/view/desktop/ai/skill_library/skill_detail_content.h"
#include "app/view/desktop/ai/skill_library/skill_library_texts.h"
#include "app/view/desktop/ai/skill_library/skill_tab_controller.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/app/toast.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

SkillTabView::SkillTabView(SkillTabController *controller, QWidget *parent) : QWidget(parent), _controller(controller)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _stack = new QStackedWidget(this);
    layout->addWidget(_stack);
    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new ProgressRing(loading), 0, Qt::AlignCenter);
    // Added first and so at index 0, which showsSpinner and _rebuild rely on.
    _stack->addWidget(loading);
    _empty = new EmployeeEmptyState(QStringLiteral("extension"), skill_library_texts::kSelectHint);
    _stack->addWidget(_empty);

    connect(_controller, &SkillTabController::changed, this, [this] { _rebuild(); });
    connect(_controller, &SkillTabController::toastRequested, this,
            [this](const QString &text) { Toast::show(this, text); });
    _rebuild();
}

void SkillTabView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first showing starts the controller; it subscribes only once.
    if (!_started) {
        _started = true;
        _controller->onInit();
    }
}

bool SkillTabView::showsSpinner() const
{
    return _stack->currentIndex() == 0;
}

void SkillTabView::_rebuild()
{
    // Returns before touching _content, so a reload that brings back the same skill shows the same
    // detail page again.
    if (_controller->isLoading()) {
        _stack->setCurrentIndex(0);
        return;
    }
    const std::optional<agent::GlobalSkillEntity> selected = _controller->selectedSkill();
    // Compares the whole record and not just the uuid, so a skill that was renamed or switched off
    // gets a new page too.
    if (_content && (!selected || !(_content->skill() == *selected))) {
        // The old detail may be handling the click that led here.
        _stack->removeWidget(_content);
        _content->hide();
        _content->deleteLater();
        _content = nullptr;
    }
    if (!selected) {
        _stack->setCurrentWidget(_empty);
        return;
    }
    if (!_content) {
        _content = new SkillDetailContent(_controller, *selected);
        _stack->addWidget(_content);
    }
    _stack->setCurrentWidget(_content);
}

} // namespace tavrio
