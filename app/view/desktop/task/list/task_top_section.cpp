#include "app/view/desktop/task/list/task_top_section.h"

#include "app/service/content/content_support.h"
#include "app/service/nav/navigation_helper.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/task/dialog/zolt_task_create_view.h"
#include "app/view/desktop/task/list/task_controller.h"
#include "app/widgets/desktop/desktop_controls_style.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>

namespace tavrio {

TaskTopSection::TaskTopSection(TaskController *controller, QWidget *parent) : QWidget(parent), _controller(controller)
{
    const auto &t = DesktopLayoutTokens::current();
    setFixedHeight(kHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(6);
    QPointer<TaskController> c(controller);
    DesktopSidebarSearchField::Options options;
    options.hintText = kSearchHint;
    options.onChanged = [c](const QString &text) {
        if (!c)
            return;
        c->setSearchText(text);
        content::startDetached(c->refresh(), QStringLiteral("[TaskTopSection] search"));
    };
    options.onClear = [c] {
        if (c)
            content::startDetached(c->clearSearch(), QStringLiteral("[TaskTopSection] clear"));
    };
    _search = new DesktopSidebarSearchField(options, DesktopSearchFieldStyle::fromTokens(t, true), this);
    _search->setFixedWidth(300);
    _search->controller()->setText(controller->searchText());
    _search->controller()->setAccessibleName(kSearchHint);
    row->addWidget(_search);
    ButtonStyle danger = t.iconButtonStyle();
    const QColor error = t.errorColor();
    danger.foreground = [error](const ControlState &) -> std::optional<QColor> { return error; };
    _delete = new DesktopIconButton(QStringLiteral("delete"), 18, danger, QStringLiteral("删除所选任务"), this);
    row->addWidget(_delete);
    row->addStretch(1);
    _sync = new DesktopIconButton(QStringLiteral("refresh"), 18, t.iconButtonStyle(), QStringLiteral("同步"), this);
    _statistic = new DesktopIconButton(QStringLiteral("show_chart"), 18, t.iconButtonStyle(), QStringLiteral("统计"),
                                       this);
    _create = new DesktopIconButton(QStringLiteral("add"), 18, t.iconButtonStyle(true), QStringLiteral("创建任务"),
                                    this);
    row->addWidget(_sync);
    row->addWidget(_statistic);
    row->addWidget(_create);
    connect(_delete, &QAbstractButton::clicked, this, [c] {
        if (c)
            content::startDetached(c->deleteSelectTasks(), QStringLiteral("[TaskTopSection] delete"));
    });
    connect(_sync, &QAbstractButton::clicked, this, [c] {
        if (c)
            content::startDetached(c->syncAndRefresh(), QStringLiteral("[TaskTopSection] sync"));
    });
    connect(_statistic, &QAbstractButton::clicked, this, [this] { NavigationHelper::navigateToTaskStatistic(this); });
    connect(_create, &QAbstractButton::clicked, this, &TaskTopSection::openCreateDialog);
    connect(controller->pageController(), &ui_kit::MvcController::changed, this, &TaskTopSection::sync);
    sync();
}

void TaskTopSection::sync()
{
    _delete->setVisible(_controller->pageController()->hasSelectItem());
    if (_search->controller()->text() != _controller->searchText())
        _search->controller()->setText(_controller->searchText());
}

void TaskTopSection::openCreateDialog()
{
    content::startDetached(
        [](QPointer<TaskTopSection> self, QPointer<TaskController> c) -> QCoro::Task<void> {
            co_await ZoltTaskCreateView::show(self);
            // Whatever the dialog's result.
            if (c)
                co_await c->refresh();
        }(this, _controller),
        QStringLiteral("[TaskTopSection] create"));
}

} // namespace tavrio
