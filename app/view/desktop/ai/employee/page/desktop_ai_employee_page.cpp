#include "app/view/desktop/ai/employee/page/desktop_ai_employee_page.h"

#include "app/route/page_registry.h"
#include "app/route/placeholder_page.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/ai/employee/employee_list/employee_list_controller.h"
#include "app/view/desktop/ai/employee/employee_list/employee_list_panel.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_controller.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_view.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_empty_state.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tavrio {

DesktopAiEmployeePage::DesktopAiEmployeePage(AIDeviceClient *client, SyncTimers *timers, QWidget *parent)
    : QWidget(parent), _listController(new EmployeeListController(client, timers, this))
{
    // The page sits in the desktop frame: title bar with the module tabs, status bar.
    _body = new QWidget;
    _body->installEventFilter(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(PlaceholderPage::framed(_body, QStringLiteral("/ai/employee"), QString(), this));

    auto *row = new QHBoxLayout(_body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    _sidebar = new QWidget(_body);
    _sidebar->setFixedWidth(kSidebarWidth);
    auto *sideColumn = new QVBoxLayout(_sidebar);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    EmployeeListPanel::Options options;
    options.onEmployeeSelected = [this](const QString &id) { selectEmployee(id); };
    options.collapsed = _employeeSectionCollapsed;
    options.onToggleCollapsed = [this] {
        _employeeSectionCollapsed = !_employeeSectionCollapsed;
        _panel->setCollapsed(_employeeSectionCollapsed);
    };
    _panel = new EmployeeListPanel(_listController, std::move(options));
    auto *scroll = new QScrollArea(_sidebar);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *scrolled = new QWidget;
    auto *scrolledColumn = new QVBoxLayout(scrolled);
    scrolledColumn->setContentsMargins(0, 4, 0, 8);
    scrolledColumn->addWidget(_panel);
    scrolledColumn->addStretch(1);
    scroll->setWidget(scrolled);
    scroll->viewport()->setAutoFillBackground(false);
    scrolled->setAutoFillBackground(false);
    sideColumn->addWidget(scroll);
    row->addWidget(_sidebar);

    auto *main = new QWidget(_body);
    _main = new QStackedLayout(main);
    _empty = new EmployeeEmptyState(QStringLiteral("smart_toy"), kChooseEmployee, {}, nullptr, main);
    _main->addWidget(_empty);
    row->addWidget(main, 1);
    followTheme(this, [this] { _body->update(); });
}

DesktopAiEmployeePage::~DesktopAiEmployeePage() = default;

EmployeeInfoView *DesktopAiEmployeePage::infoView() const
{
    return qobject_cast<EmployeeInfoView *>(_info.data());
}

void DesktopAiEmployeePage::selectEmployee(const QString &employeeId)
{
    if (_info) {
        _main->removeWidget(_info);
        _info->deleteLater();
    }
    auto *controller = new EmployeeInfoController(employeeId);
    // Sending a message belongs to the chat tab, which this page does not hold yet.
    controller->onSendMessage = [](const QString &) {};
    _info = new EmployeeInfoView(controller);
    _main->addWidget(_info);
    _main->setCurrentWidget(_info);
}

bool DesktopAiEmployeePage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _body && event->type() == QEvent::Paint)
        _paintBody();
    return QWidget::eventFilter(watched, event);
}

void DesktopAiEmployeePage::_paintBody()
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    QPainter p(_body);
    p.fillRect(_body->rect(), t.neutralBackgroundColor());
    p.fillRect(QRect(0, 0, kSidebarWidth, _body->height()), t.neutralSurfaceColor());
    p.fillRect(QRect(kSidebarWidth - 1, 0, 1, _body->height()), t.line());
}

void DesktopAiEmployeePage::registerPage()
{
    PageRegistry::registerPage(QStringLiteral("DesktopAiEmployeePage"),
                               [](const RouteState &, const RouteInputs &inputs, const RouteEntry &) -> QWidget * {
                                   auto *page = new DesktopAiEmployeePage;
                                   page->_routeInputs = inputs;
                                   return page;
                               });
}

} // namespace tavrio
