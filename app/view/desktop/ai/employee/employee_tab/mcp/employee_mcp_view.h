#pragma once

#include "app/view/desktop/ai/employee/employee_tab/mcp/employee_mcp_controller.h"

#include "ui_kit/utils/mvc/mvc_view.h"

class QGridLayout;
class QScrollArea;

namespace tavrio {

// The "MCP" tab: a progress ring while loading, the empty state, or the count
// bar and the server cards, two to a row from 720 wide.
class EmployeeMcpView final : public ui_kit::MvcView<EmployeeMcpController>
{
    Q_OBJECT

public:
    static constexpr int kTwoColumnsWidth = 720;

    explicit EmployeeMcpView(EmployeeMcpController *controller, QWidget *parent = nullptr);

    // Opens the add (entry none) or edit dialog.
    void showMcpServerDialog(const std::optional<agent::AiEmployeeSkillEntity> &entry);
    int columns() const { return _columns; }

protected:
    void build() override;
    void rebuild() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *_content = nullptr;
    int _columns = 1;
};

} // namespace tavrio
