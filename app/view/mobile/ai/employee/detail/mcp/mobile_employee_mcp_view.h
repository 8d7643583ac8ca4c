#pragma once

#include "app/view/mobile/ai/employee/detail/mcp/mobile_employee_mcp_controller.h"
#include "app/view/mobile/ai/employee/detail/mcp/mobile_tab_list_frame.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QList>

class QAbstractButton;

namespace tavrio {
class SettingsSwitch;
}

namespace tavrio::mobile {

// One MCP server row: the name with its transport badge, the address and the
// description, and edit, switch and delete at the end.
class McpServerTile final : public QWidget
{
    Q_OBJECT

public:
    McpServerTile(const agent::AiEmployeeSkillEntity &entry, QWidget *parent = nullptr);

    // The badge's label and colour for a transport; other values in capitals on grey.
    static std::pair<QString, QColor> badgeOf(const QString &transport);

    QAbstractButton *editButton() const { return _edit; }
    SettingsSwitch *enabledSwitch() const { return _switch; }
    QAbstractButton *deleteButton() const { return _delete; }
    const QString &address() const { return _address; }
    const QString &badge() const { return _badge; }

Q_SIGNALS:
    void editRequested();
    void toggleRequested(bool enabled);
    void deleteRequested();

private:
    QAbstractButton *_edit;
    SettingsSwitch *_switch;
    QAbstractButton *_delete;
    QString _address;
    QString _badge;
};

// The "MCP" tab: loading, empty, or the list of the employee's servers.
class EmployeeMcpView final : public ui_kit::MvcView<EmployeeMcpController>
{
    Q_OBJECT

public:
    explicit EmployeeMcpView(EmployeeMcpController *controller, QWidget *parent = nullptr);

    // 0 loading, 1 empty, 2 the list.
    int shownState() const;
    QAbstractButton *addButton() const;
    const QList<McpServerTile *> &tiles() const { return _tiles; }

    // Opens the edit page for `server`, or for a new one.
    void navigateToMcpEdit(const std::optional<agent::AiEmployeeSkillEntity> &server);

protected:
    void build() override;
    void rebuild() override;

private:
    MobileTabListFrame _frame;
    QList<McpServerTile *> _tiles;
};

} // namespace tavrio::mobile
