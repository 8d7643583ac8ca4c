#include "app/view/desktop/ai/employee/employee_tab/employee_info_content_view.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/ai/employee/employee_tab/config/employee_config_view.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_controller.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_tab_button.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_initial_avatar.h"
#include "app/view/desktop/ai/employee/employee_tab/mcp/employee_mcp_view.h"
#include "app/view/desktop/ai/employee/employee_tab/permission/employee_permission_view.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/employee_skill_view.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_badge.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_button.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/widgets/desktop/desktop_text_block.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

EmployeeInfoContentView::EmployeeInfoContentView(EmployeeInfoController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _header = _buildHeader();
    column->addWidget(_header);
    column->addSpacing(1);
    _tabBar = _buildTabs();
    column->addWidget(_tabBar);
    column->addSpacing(1);
    _bodies = new QStackedWidget(this);
    _buildBodies();
    column->addWidget(_bodies, 1);
    setCurrentTab(_controller->infoTabIndex());
    _refreshHeader();
    connect(_controller, &EmployeeInfoController::viewUpdated, this, [this] { _refreshHeader(); });
    followTheme(this, [this] { update(); });
}

QWidget *EmployeeInfoContentView::_buildHeader()
{
    auto *header = new QWidget(this);
    header->setMinimumHeight(kHeaderMinHeight);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(10);
    _avatar = new EmployeeInitialAvatar(32, header);
    row->addWidget(_avatar, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    _nameRow = new QHBoxLayout;
    _nameRow->setContentsMargins(0, 0, 0, 0);
    _nameRow->setSpacing(8);
    _name = EmployeeDetailStyle::text(
        QString(), 15, QFont::Bold, [](const DesktopLayoutTokens &t) { return t.neutralTextColor(); }, 1, 0, header);
    _name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    _nameRow->addWidget(_name, 0, Qt::AlignVCenter);
    _nameRow->addStretch(1);
    texts->addLayout(_nameRow);
    _description = EmployeeDetailStyle::text(
        QString(), 12, QFont::Normal, [](const DesktopLayoutTokens &t) { return t.neutralMutedColor(); }, 1, 0, header);
    texts->addWidget(_description);
    row->addLayout(texts, 1);

    _send = EmployeeDetailStyle::primaryButton(kSendMessage, header);
    _send->setGlyph(QStringLiteral("send"));
    connect(_send, &QPushButton::clicked, this, [this] { _controller->sendMessage(); });
    row->addWidget(_send, 0, Qt::AlignVCenter);
    return header;
}

QWidget *EmployeeInfoContentView::_buildTabs()
{
    auto *bar = new QWidget(this);
    bar->setFixedHeight(EmployeeInfoTabButton::kHeight);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);
    // One tab checked at a time by setCurrentTab, not by an exclusive group:
    // Tab passes over the unchecked buttons of such a group, so the tabs a
    // person could reach would depend on whether one was checked yet.
    for (int i = 0; i < kTabLabels.size(); ++i) {
        auto *tab = new EmployeeInfoTabButton(kTabLabels[i], bar);
        _tabs << tab;
        row->addWidget(tab);
        connect(tab, &QAbstractButton::clicked, this, [this, i] {
            setCurrentTab(i);
            Q_EMIT tabSelected(i);
        });
    }
    row->addStretch(1);
    return bar;
}

void EmployeeInfoContentView::_buildBodies()
{
    const auto body = [this](QWidget *view) { return view ? view : new QWidget(_bodies); };
    _bodies->addWidget(body(
        _controller->configController() ? new EmployeeConfigView(_controller->configController(), _bodies) : nullptr));
    _bodies->addWidget(body(
        _controller->skillController() ? new EmployeeSkillView(_controller->skillController(), _bodies) : nullptr));
    _bodies->addWidget(
        body(_controller->mcpController() ? new EmployeeMcpView(_controller->mcpController(), _bodies) : nullptr));
    _bodies->addWidget(body(_controller->permissionController()
                                ? new EmployeePermissionView(_controller->permissionController(), _bodies)
                                : nullptr));
}

int EmployeeInfoContentView::currentTab() const
{
    return _bodies->currentIndex();
}

void EmployeeInfoContentView::setCurrentTab(int index)
{
    if (index < 0 || index >= _tabs.size())
        return;
    for (int i = 0; i < _tabs.size(); ++i)
        _tabs[i]->setChecked(i == index);
    _bodies->setCurrentIndex(index);
}

QWidget *EmployeeInfoContentView::tabBody(int index) const
{
    return _bodies->widget(index);
}

void EmployeeInfoContentView::_refreshHeader()
{
    const auto &employee = _controller->employee();
    const QString name = employee ? employee->name : QString();
    const QString description = employee ? employee->description.value_or(QString()) : QString();
    _avatar->setName(name);
    _name->setText(name);
    _name->setAccessibleName(name);
    _description->setText(description);
    _description->setVisible(!description.isEmpty());
    const bool online = _controller->isOnline();
    if (!_badge || _badge->hasDot() != online) {
        delete _badge;
        _badge = EmployeeDetailStyle::statusBadge(online, _header);
        _nameRow->insertWidget(1, _badge, 0, Qt::AlignVCenter);
    }
}

void EmployeeInfoContentView::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.fillRect(rect(), t.neutralBackgroundColor());
    p.fillRect(QRect(0, _header->geometry().bottom() + 1, width(), 1), t.line());
    p.fillRect(QRect(0, _tabBar->geometry().bottom() + 1, width(), 1), t.line());
}

} // namespace tavrio
