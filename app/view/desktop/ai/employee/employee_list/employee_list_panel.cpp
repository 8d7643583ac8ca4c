#include "app/view/desktop/ai/employee/employee_list/employee_list_panel.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/employee_list/create_employee_controller.h"
#include "app/view/desktop/ai/employee/employee_list/create_employee_dialog.h"
#include "app/view/desktop/ai/employee/employee_list/employee_card.h"
#include "app/view/desktop/ai/employee/employee_list/employee_list_controller.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_button.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_controls_style.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/desktop/desktop_sidebar_collapsible_section_header.h"
#include "app/widgets/desktop/desktop_sidebar_section_header.h"
#include "app/widgets/desktop/sidebar_section_action_button_style.h"

#include <QPointer>
#include <QVBoxLayout>

namespace tavrio {

EmployeeListPanel::EmployeeListPanel(EmployeeListController *controller, Options options, QWidget *parent)
    : QWidget(parent), _controller(controller), _options(std::move(options))
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _create = new DesktopIconButton(QStringLiteral("add"), 16, sidebarSectionActionButtonStyle(t), kCreateTip);
    connect(_create, &QAbstractButton::clicked, this, [this] { _showCreateEmployeeDialog(); });
    if (_options.onToggleCollapsed) {
        column->addWidget(new DesktopSidebarCollapsibleSectionHeader(
            {kTitle, _options.collapsed, [this] { _options.onToggleCollapsed(); }, _create},
            DesktopSectionHeaderStyle::fromTokens(t), this));
    } else {
        column->addWidget(new DesktopSidebarSectionHeader(kTitle, _create, DesktopSidebarStyle::fromTokens(t), this));
    }
    _list = new QWidget(this);
    _listLayout = new QVBoxLayout(_list);
    _listLayout->setContentsMargins(0, 0, 0, 0);
    _listLayout->setSpacing(2);
    column->addWidget(_list);
    _list->setVisible(!_options.collapsed);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    connect(_controller, &BaseEmployeeListController::viewUpdated, this, [this] { _rebuildRows(); });
    connect(_controller, &BaseEmployeeListController::toastRequested, this,
            [this](const QString &text) { Toast::show(this, text); });
    _rebuildRows();
    _controller->onInit();
}

void EmployeeListPanel::setCollapsed(bool collapsed)
{
    _options.collapsed = collapsed;
    if (auto *header = findChild<DesktopSidebarCollapsibleSectionHeader *>())
        header->setCollapsed(collapsed);
    _list->setVisible(!collapsed);
}

EmployeeCard *EmployeeListPanel::row(const QString &employeeId) const
{
    for (EmployeeCard *r : _rows)
        if (r->employee().uuid == employeeId)
            return r;
    return nullptr;
}

void EmployeeListPanel::_showCreateEmployeeDialog()
{
    CreateEmployeeDialog::open(this, new CreateEmployeeController(_controller));
}

void EmployeeListPanel::_rebuildRows()
{
    // A row may be the one whose menu or click led here.
    for (EmployeeCard *r : std::as_const(_rows)) {
        r->hide();
        _listLayout->removeWidget(r);
        r->deleteLater();
    }
    _rows.clear();
    if (_failure) {
        _failure->hide();
        _failure->deleteLater();
        _failure = nullptr;
    }
    // A failed refresh is no empty team: it says why and offers another try.
    if (const std::optional<QString> &error = _controller->loadError) {
        _failure = new QWidget(_list);
        _failure->setAccessibleName(kLoadFailed);
        auto *column = new QVBoxLayout(_failure);
        column->setContentsMargins(12, 6, 12, 6);
        column->setSpacing(4);
        column->addWidget(EmployeeDetailStyle::text(
            kLoadFailed, 13, QFont::DemiBold, [](const DesktopLayoutTokens &k) { return k.errorColor(); }, 1, 0,
            _failure));
        column->addWidget(EmployeeDetailStyle::text(
            *error, 12, QFont::Normal, [](const DesktopLayoutTokens &k) { return k.neutralMutedColor(); }, 3, 0,
            _failure));
        auto *retry = EmployeeDetailStyle::secondaryButton(kRetry, _failure);
        retry->setGlyph(QStringLiteral("refresh"));
        retry->setAccessibleName(kRetry);
        connect(retry, &QAbstractButton::clicked, this, [this] { _controller->refresh(); });
        column->addWidget(retry, 0, Qt::AlignLeft);
        _listLayout->addWidget(_failure);
        _list->setVisible(!_options.collapsed);
        return;
    }
    for (const agent::AiEmployeeEntity &employee : _controller->filteredEmployees()) {
        const QString id = employee.uuid;
        EmployeeCard::Options options;
        options.employee = employee;
        options.online = _controller->isEmployeeOnline(id);
        options.onTap = [this, id] {
            if (_options.onEmployeeSelected)
                _options.onEmployeeSelected(id);
        };
        // Run from the card's menu, which may outlive the card and this panel.
        options.onDelete = [c = QPointer<EmployeeListController>(_controller), id] {
            if (c)
                c->deleteEmployee(id);
        };
        auto *card = new EmployeeCard(std::move(options), _list);
        _listLayout->addWidget(card);
        _rows << card;
    }
    _list->setVisible(!_options.collapsed && !_rows.isEmpty());
}

} // namespace tavrio
