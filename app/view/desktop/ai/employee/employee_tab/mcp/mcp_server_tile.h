#pragma once

#include "app/service/mcp/mcp_test_service.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_badge_tone.h"

#include "agent/src/persistence/entities/skill_entity.h"
#include "base/json_util.h"

#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;

namespace tavrio {

// The card of one MCP server: state and transport, its command or URL, the
// test, tools, switch, edit and delete controls, the last test's error or tools.
class McpServerTile final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kShownTools = 6;
    // About the narrowest a card's text gets in the two-column list.
    static constexpr int kOneLineWidth = 280;

    struct Actions
    {
        std::function<void(bool)> toggle;
        std::function<void()> remove, edit, test, tools;
    };
    struct State
    {
        QString text;
        EmployeeBadgeTone tone;
    };
    // The first matching row: running, untested, succeeded, failed.
    static State state(bool testing, const std::optional<McpTestResult> &result, bool enabled);

    McpServerTile(const agent::AiEmployeeSkillEntity &entry, const std::optional<base::Json> &config,
                  const std::optional<McpTestResult> &result, bool testing, bool expanded, Actions actions,
                  QWidget *parent = nullptr);

    QAbstractButton *testButton() const { return _test; }
    QAbstractButton *toolsButton() const { return _tools; }
    QAbstractButton *toggle() const { return _toggle; }
    QAbstractButton *editButton() const { return _edit; }
    QAbstractButton *deleteButton() const { return _delete; }

private:
    QAbstractButton *_test = nullptr;
    QAbstractButton *_tools = nullptr;
    QAbstractButton *_toggle = nullptr;
    QAbstractButton *_edit = nullptr;
    QAbstractButton *_delete = nullptr;
};

} // namespace tavrio
