#pragma once

#include "app/service/ai/command_permission.h"
#include "app/service/ai/permission_request.h"
#include "app/widgets/ai/permission/mcp_call_info.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrio {

struct ChatMessage;

// One line of the permission card's decision menu.
struct PermissionMenuEntry
{
    enum class Kind { item, divider, sectionHeader };
    enum class Action { decision, command, customRule };

    Kind kind = Kind::item;
    QString label;
    // The small second line: an example, an action or a pattern.
    QString subtitle;
    bool monoSubtitle = false;
    QString icon;
    // The mode icons take the command's risk; none keeps the default icon colour.
    std::optional<CommandRiskLevel> tintRisk;
    bool recommended = false;

    Action action = Action::decision;
    PermissionDecision decision = PermissionDecision::allowOnce;
    std::optional<CommandApprovalMode> mode;
    std::optional<int> subCommandIndex;

    // Section headers of compound commands: the number from 1, the risk and the text.
    int number = 0;
    CommandRiskLevel risk = CommandRiskLevel::safe;
};

// What a chosen entry hands to the page's permission decision.
struct PermissionChoice
{
    PermissionDecision decision;
    std::optional<CommandApprovalMode> commandMode;
    std::optional<QString> customPattern;
};

// The permission card's reading of its message and its menu, kept apart from the widgets.
class PermissionMenuModel final
{
public:
    explicit PermissionMenuModel(const ChatMessage &message);

    const QString &permissionType() const { return _permissionType; }
    const std::optional<QString> &requestId() const { return _requestId; }
    const QString &suggestedPattern() const { return _suggestedPattern; }
    // A text entry of the metadata's "args", empty when absent.
    QString arg(const char *key) const;
    // The server's tool the request lets run, when it is an MCP call.
    const std::optional<McpCallInfo> &mcpCall() const { return _mcpCall; }

    QList<PermissionMenuEntry> _buildPermissionMenuItems() const;
    // The decision of a menu entry that decides by itself (not the custom rule).
    PermissionChoice choiceFor(const PermissionMenuEntry &entry) const;
    // The value the custom rule dialog shows: command, path or action by family.
    std::optional<QString> customRuleValue() const;

    // The arguments of the tool asking, out of a permission message's metadata.
    static base::Json toolArguments(const base::Json &metadata);
    static QString getResourceTypeName(const QString &permissionType);
    // Each hint starts with a double quote, which belongs to the text.
    static QString getPermissionHintText(const QString &permissionType);

private:
    QList<PermissionMenuEntry> _buildCommandMenuItems() const;

    QString _permissionType;
    std::optional<QString> _requestId;
    QString _suggestedPattern;
    base::Json _args;
    std::optional<McpCallInfo> _mcpCall;
};

} // namespace tavrio
