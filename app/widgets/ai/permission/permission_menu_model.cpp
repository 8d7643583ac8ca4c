/*
 * Turns a permission message's metadata into the entries of the decision menu, and a chosen entry
 * back into the decision to send. The constructor reads the metadata once into fields, and the
 * const methods work from those alone. Entries of a compound command carry the index of their
 * sub-command; choiceFor parses the command text again and looks that index up, so building and
 * choosing must both start from the same "command" argument.
 */
#include "app/widgets/ai/permission/permission_menu_model.h"

#include "app/service/ai/chat_message.h"
#include "app/widgets/ai/permission/command_risk_display.h"
#include "app/widgets/ai/permission/mcp_call_info.h"
#include "app/widgets/ai/permission/permission_family.h"

#include <stdexcept>

namespace tavrio {

namespace {

// Leaves action at its default, so choiceFor passes the decision on with neither a mode nor a
// pattern.
PermissionMenuEntry plainMenuItem(const QString &label, const QString &icon, PermissionDecision decision,
                                  const QString &subtitle = {})
{
    PermissionMenuEntry entry;
    entry.label = label;
    entry.icon = icon;
    entry.decision = decision;
    entry.subtitle = subtitle;
    return entry;
}

PermissionMenuEntry onceMenuItem(const QString &label = QStringLiteral("允许一次"))
{
    return plainMenuItem(label, QStringLiteral("check_circle_outline"), PermissionDecision::allowOnce);
}

PermissionMenuEntry allowAllMenuItem(const QString &label)
{
    return plainMenuItem(label, QStringLiteral("check_box_outline_blank"), PermissionDecision::allowAll);
}

// Only kind is set. choiceFor does not look at kind, and the default fields of a divider would
// read as allowOnce, so dividers must be kept from being chosen.
PermissionMenuEntry menuDivider()
{
    PermissionMenuEntry entry;
    entry.kind = PermissionMenuEntry::Kind::divider;
    return entry;
}

// Without an index the entry stands for the whole command line; with one it stands for that
// sub-command, counted from 0. Without a parsed command it has neither a risk tint nor an example
// line.
PermissionMenuEntry modeMenuItem(const std::optional<ParsedCommand> &command, CommandApprovalMode mode,
                                 std::optional<int> index, bool recommended)
{
    PermissionMenuEntry entry;
    entry.action = PermissionMenuEntry::Action::command;
    // The decision is the same for each mode, even for once; the mode field is what tells these
    // entries apart.
    entry.decision = PermissionDecision::allowAndRememberPattern;
    entry.mode = mode;
    entry.subCommandIndex = index;
    entry.label = CommandRiskDisplay::modeLabel(mode);
    entry.icon = CommandRiskDisplay::modeIcon(mode);
    entry.recommended = recommended;
    if (command) {
        entry.tintRisk = command->riskLevel;
        entry.subtitle = CommandPermissionHelper::getPatternExample(*command, mode);
    }
    return entry;
}

} // namespace

// An agent's request carries its tool's arguments in an envelope naming the
// function itself ({"toolName": <function>, "arguments": {...}}); the direct
// chat path sends the arguments as they are.
base::Json PermissionMenuModel::toolArguments(const base::Json &metadata)
{
    const auto args = metadata.find("args");
    // A text, list or number under "args" is treated like a missing one, so later lookups by key
    // simply find nothing.
    if (args == metadata.end() || !args->is_object())
        return base::Json::object();
    const QString functionName = base::stringMember(metadata, "functionName").value_or(QString());
    const auto arguments = args->find("arguments");
    // All the conditions must hold, since a tool may have parameters of its own called toolName or
    // arguments. With functionName "git_tool" and args {"toolName": "git_tool", "arguments":
    // {"action": "push"}} the result is {"action": "push"}; with another toolName the args come
    // back whole.
    if (!functionName.isEmpty() && base::stringMember(*args, "toolName") == functionName && arguments != args->end()
        && arguments->is_object())
        return *arguments;
    return *args;
}

PermissionMenuModel::PermissionMenuModel(const ChatMessage &message)
{
    // Absent metadata, or metadata that is no object, becomes an empty object: the type is then
    // empty, the family is other and there is no request id.
    const base::Json meta = message.metadata && message.metadata->is_object() ? *message.metadata
                                                                              : base::Json::object();
    _permissionType = base::stringMember(meta, "permissionType").value_or(QString());
    // Kept optional rather than defaulted to an empty text, because the card enables its buttons
    // by whether an id is present.
    _requestId = base::stringMember(meta, "requestId");
    _suggestedPattern = base::stringMember(meta, "suggestedPattern").value_or(QString());
    const QString functionName = base::stringMember(meta, "functionName").value_or(QString());
    _args = toolArguments(meta);
    // A message without a function name is tested for an MCP call by its permission type instead.
    _mcpCall = McpCallInfo::of(functionName.isEmpty() ? _permissionType : functionName, _args);
}

QString PermissionMenuModel::arg(const char *key) const
{
    return base::stringMember(_args, key).value_or(QString());
}

QString PermissionMenuModel::getResourceTypeName(const QString &permissionType)
{
    if (permissionType == u"noteRead" || permissionType == u"noteWrite")
        return QStringLiteral("笔记");
    if (permissionType == u"taskRead" || permissionType == u"taskWrite")
        return QStringLiteral("任务");
    if (permissionType == u"docRead" || permissionType == u"docWrite")
        return QStringLiteral("文档");
    if (permissionType == u"git_operations")
        return QStringLiteral("操作");
    if (permissionType == u"command_execute")
        return QStringLiteral("命令");
    return QStringLiteral("资源");
}

QString PermissionMenuModel::getPermissionHintText(const QString &permissionType)
{
    switch (permissionFamilyOf(permissionType)) {
    case PermissionFamily::command:
        return QStringLiteral("\"仅一次\"仅本次有效，\"记住此命令\"将自动允许相同命令，\"全部允许\"将自动允许所有命令");
    case PermissionFamily::git:
        return QStringLiteral(
            "\"允许一次\"仅本次有效，\"记住此操作\"将自动允许相同Git操作，\"全部允许\"将自动允许所有Git操作");
    case PermissionFamily::resource:
        return QStringLiteral(
            "\"允许一次\"仅本次有效，\"记住此资源\"将自动允许对该资源的操作，\"全部允许\"将自动允许所有此类操作");
    // fileTool and other leave the switch here and go on to the MCP test below.
    default: break;
    }
    // One grant of an MCP wrapper covers every tool of its server.
    if (const std::optional<QString> server = McpCallInfo::serverOf(permissionType))
        return QStringLiteral("\"允许一次\"仅本次有效，\"本次会话全部允许\"将在本次会话中自动允许 MCP 服务器 \"%1\" 的全部工具")
            .arg(*server);
    return QStringLiteral("\"允许一次\"仅本次有效，\"记住此路径/文件夹\"将自动允许类似操作");
}

QList<PermissionMenuEntry> PermissionMenuModel::_buildPermissionMenuItems() const
{
    QList<PermissionMenuEntry> items;
    switch (permissionFamilyOf(_permissionType)) {
    case PermissionFamily::command: items = _buildCommandMenuItems(); break;
    case PermissionFamily::git: {
        // Shown under the remember entry as the operation it covers: "push" reads "git push".
        // Without an action the second line stays empty.
        const QString action = arg("action");
        items << onceMenuItem()
              << plainMenuItem(QStringLiteral("记住此操作"), QStringLiteral("link"),
                               PermissionDecision::allowAndRememberExact,
                               action.isEmpty() ? QString() : QStringLiteral("git ") + action)
              << allowAllMenuItem(QStringLiteral("全部允许"));
        break;
    }
    case PermissionFamily::resource:
        items << onceMenuItem()
              << plainMenuItem(QStringLiteral("记住此") + getResourceTypeName(_permissionType), QStringLiteral("link"),
                               PermissionDecision::allowAndRememberExact)
              << allowAllMenuItem(QStringLiteral("本次会话全部允许"));
        break;
    // This family has no entry that allows everything. The exact decision stands for the path, the
    // pattern decision for its folder.
    case PermissionFamily::fileTool:
        items << onceMenuItem()
              << plainMenuItem(QStringLiteral("记住此路径"), QStringLiteral("link"),
                               PermissionDecision::allowAndRememberExact)
              << plainMenuItem(QStringLiteral("记住此文件夹"), QStringLiteral("folder_outlined"),
                               PermissionDecision::allowAndRememberPattern);
        break;
    case PermissionFamily::other:
        if (_mcpCall) {
            // Each item says what it lets run: this one tool, or the whole server.
            PermissionMenuEntry once = onceMenuItem();
            once.subtitle = _mcpCall->toolName;
            once.monoSubtitle = true;
            PermissionMenuEntry all = allowAllMenuItem(QStringLiteral("本次会话全部允许"));
            all.subtitle = QStringLiteral("服务器 %1 的全部工具").arg(_mcpCall->server);
            items << once << all;
            break;
        }
        items << onceMenuItem() << allowAllMenuItem(QStringLiteral("本次会话全部允许"));
        break;
    }
    // Added last and for each family, even after the short menu of a request without command text.
    // The suggestion is shown as the second line, and the entry's action sends the card to the
    // dialog instead of choiceFor.
    if (!_suggestedPattern.isEmpty()) {
        PermissionMenuEntry custom;
        custom.action = PermissionMenuEntry::Action::customRule;
        custom.decision = PermissionDecision::allowAndRememberPattern;
        custom.label = QStringLiteral("自定义规则...");
        custom.subtitle = _suggestedPattern;
        custom.monoSubtitle = true;
        custom.icon = QStringLiteral("edit_note");
        items << custom;
    }
    return items;
}

QList<PermissionMenuEntry> PermissionMenuModel::_buildCommandMenuItems() const
{
    const QString command = arg("command");
    // With no command text there is nothing a rule could remember, so one single approval is all
    // that is offered.
    if (command.isEmpty())
        return {onceMenuItem()};
    const std::optional<ParsedCommand> parsed = CommandRiskDisplay::tryParse(command);
    QList<PermissionMenuEntry> items;
    // Two sub-commands give: once, divider, header 1, its modes, divider, header 2, its modes. The
    // first entry approves the whole line without a rule, while each section makes rules for its
    // own part.
    if (parsed && parsed->isCompound()) {
        items << onceMenuItem(QStringLiteral("仅一次（全部执行）")) << menuDivider();
        for (int i = 0; i < parsed->subCommands.size(); ++i) {
            const ParsedCommand &sub = parsed->subCommands.at(i);
            if (i > 0)
                items << menuDivider();
            PermissionMenuEntry header;
            header.kind = PermissionMenuEntry::Kind::sectionHeader;
            // The reader's number starts at 1, while the index handed to modeMenuItem below starts
            // at 0 and must stay so for the lookup in choiceFor.
            header.number = i + 1;
            header.risk = sub.riskLevel;
            header.label = QStringLiteral("命令 ") + QString::number(i + 1);
            header.subtitle = sub.raw.trimmed();
            header.monoSubtitle = true;
            items << header;
            // Worked out for each sub-command by itself, so two sections of one menu can recommend
            // different modes.
            const CommandApprovalMode recommended = CommandRiskDisplay::recommendedMode(sub);
            for (const CommandApprovalMode mode : CommandPermissionPatternBuilder::getAvailableModes(sub))
                items << modeMenuItem(sub, mode, i, mode == recommended);
        }
        return items;
    }
    // A command that cannot be parsed still gets a full menu from this fixed list, since the
    // available modes can only be asked of a parsed command.
    const QList<CommandApprovalMode> modes =
        parsed ? CommandPermissionPatternBuilder::getAvailableModes(*parsed)
               : QList<CommandApprovalMode>{CommandApprovalMode::once, CommandApprovalMode::rememberExact,
                                            CommandApprovalMode::rememberBase, CommandApprovalMode::rememberPrefix,
                                            CommandApprovalMode::allowAllForSession};
    // No index is set here, so choiceFor returns the mode without a custom pattern and the choice
    // applies to the whole command. No mode is marked as recommended either.
    for (const CommandApprovalMode mode : modes)
        items << modeMenuItem(parsed, mode, std::nullopt, false);
    return items;
}

PermissionChoice PermissionMenuModel::choiceFor(const PermissionMenuEntry &entry) const
{
    if (entry.action != PermissionMenuEntry::Action::command)
        return {entry.decision, std::nullopt, std::nullopt};
    PermissionChoice choice{PermissionDecision::allowAndRememberPattern, entry.mode, std::nullopt};
    if (entry.subCommandIndex && entry.mode) {
        // A section's rule covers its own sub-command only, not the whole line.
        const std::optional<ParsedCommand> parsed = CommandRiskDisplay::tryParse(arg("command"));
        const int index = *entry.subCommandIndex;
        // The entry holds only an index from an earlier parse, so the range is tested again before
        // use. If the test fails, the choice goes out with its mode and without a pattern.
        if (parsed && parsed->isCompound() && index >= 0 && index < parsed->subCommands.size()) {
            const QString pattern = CommandPermissionPatternBuilder::buildPattern(parsed->subCommands.at(index),
                                                                                  *entry.mode);
            // An empty pattern is left out, so customPattern, when set, holds some text.
            if (!pattern.isEmpty())
                choice.customPattern = pattern;
        }
    }
    return choice;
}

// Reads the same argument that the family's request is about. Resource and other requests have no
// such single value and give none.
std::optional<QString> PermissionMenuModel::customRuleValue() const
{
    switch (permissionFamilyOf(_permissionType)) {
    case PermissionFamily::command: return base::stringMember(_args, "command");
    case PermissionFamily::fileTool: return base::stringMember(_args, "path");
    case PermissionFamily::git: return base::stringMember(_args, "action");
    default: return std::nullopt;
    }
}

} // namespace tavrio
