/*
 * Maps a parsed command's risk level, category and approval mode to the marks, texts, colours and
 * icon names that permission views show, and picks the approval mode to suggest. The functions are
 * static and keep no state, so each answer depends on the arguments alone. A caller usually starts
 * with tryParse and hands the resulting risk and category to the lookup functions. The three
 * colour tables differ on purpose in places, so a change to one does not carry over to the others.
 */
#include "app/widgets/ai/permission/command_risk_display.h"

#include <stdexcept>

namespace tavrio {

std::optional<ParsedCommand> CommandRiskDisplay::tryParse(const QString &command)
{
    // Parser errors derived from std::exception become an empty result, so the caller has to
    // handle a command line without risk or category.
    try {
        return CommandParser::parse(command);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QString CommandRiskDisplay::mark(CommandRiskLevel risk)
{
    // The switch has no default, which lets compilers warn when a new level lacks a case; the
    // return after it serves values outside the enum.
    switch (risk) {
    case CommandRiskLevel::safe: return QStringLiteral("🟢");
    case CommandRiskLevel::low: return QStringLiteral("🟡");
    case CommandRiskLevel::medium: return QStringLiteral("🟠");
    case CommandRiskLevel::high: return QStringLiteral("🔴");
    case CommandRiskLevel::critical: return QStringLiteral("⛔");
    }
    return {};
}

QString CommandRiskDisplay::label(CommandRiskLevel risk)
{
    switch (risk) {
    case CommandRiskLevel::safe: return QStringLiteral("安全");
    case CommandRiskLevel::low: return QStringLiteral("低风险");
    case CommandRiskLevel::medium: return QStringLiteral("中风险");
    case CommandRiskLevel::high: return QStringLiteral("高风险");
    case CommandRiskLevel::critical: return QStringLiteral("极危");
    }
    return {};
}

QString CommandRiskDisplay::warning(CommandRiskLevel risk)
{
    // Levels without a case, safe and low among them, give an empty string, which callers can take
    // as no warning.
    switch (risk) {
    case CommandRiskLevel::medium: return QStringLiteral("⚡ 中等风险：建议检查命令参数");
    case CommandRiskLevel::high: return QStringLiteral("⚠️ 高风险操作：请仔细检查命令参数");
    case CommandRiskLevel::critical:
        return QStringLiteral("⚠️ 极危操作：此命令可能造成系统损坏或数据丢失！");
    default: return {};
    }
}

QColor CommandRiskDisplay::riskColor(CommandRiskLevel risk, const QColor &errorColor)
{
    // Four levels have fixed colours in both themes; only critical, and a value outside the enum,
    // follows the colour passed in.
    switch (risk) {
    case CommandRiskLevel::safe: return QColor(0x4C, 0xAF, 0x50);
    case CommandRiskLevel::low: return QColor(0xFB, 0xC0, 0x2D);
    case CommandRiskLevel::medium: return QColor(0xFF, 0x98, 0x00);
    case CommandRiskLevel::high: return QColor(0xFF, 0x57, 0x22);
    case CommandRiskLevel::critical: return errorColor;
    }
    return errorColor;
}

std::optional<QColor> CommandRiskDisplay::modeIconTint(CommandRiskLevel risk)
{
    // Low, medium and high repeat the values of riskColor, but critical is a fixed red here
    // because no theme colour is passed in. None stands for the lowest level.
    switch (risk) {
    case CommandRiskLevel::safe: return std::nullopt;
    case CommandRiskLevel::low: return QColor(0xFB, 0xC0, 0x2D);
    case CommandRiskLevel::medium: return QColor(0xFF, 0x98, 0x00);
    case CommandRiskLevel::high: return QColor(0xFF, 0x57, 0x22);
    case CommandRiskLevel::critical: return QColor(0xF4, 0x43, 0x36);
    }
    return std::nullopt;
}

std::optional<QColor> CommandRiskDisplay::detailColor(CommandRiskLevel risk)
{
    // None means the opposite end of the scale from modeIconTint: here it is critical that returns
    // nothing. Low is a light green instead of the amber of the other two tables.
    switch (risk) {
    case CommandRiskLevel::safe: return QColor(0x4C, 0xAF, 0x50);
    case CommandRiskLevel::low: return QColor(0x8B, 0xC3, 0x4A);
    case CommandRiskLevel::medium: return QColor(0xFF, 0x98, 0x00);
    case CommandRiskLevel::high: return QColor(0xFF, 0x57, 0x22);
    case CommandRiskLevel::critical: return std::nullopt;
    }
    return std::nullopt;
}

QString CommandRiskDisplay::categoryLabel(CommandCategory category)
{
    switch (category) {
    case CommandCategory::readonly: return QStringLiteral("只读");
    case CommandCategory::fileOps: return QStringLiteral("文件操作");
    case CommandCategory::network: return QStringLiteral("网络");
    case CommandCategory::devTool: return QStringLiteral("开发工具");
    case CommandCategory::system: return QStringLiteral("系统");
    case CommandCategory::package: return QStringLiteral("包管理");
    case CommandCategory::container: return QStringLiteral("容器");
    case CommandCategory::database: return QStringLiteral("数据库");
    case CommandCategory::dangerous: return QStringLiteral("危险");
    case CommandCategory::unknown: return QStringLiteral("未知");
    }
    return QStringLiteral("未知");
}

CommandApprovalMode CommandRiskDisplay::recommendedMode(const ParsedCommand &command)
{
    // Tested before the category, so a critical command in the readonly category gets once and not
    // rememberPrefix.
    if (command.riskLevel == CommandRiskLevel::critical)
        return CommandApprovalMode::once;
    switch (command.category) {
    case CommandCategory::readonly: return CommandApprovalMode::rememberPrefix;
    case CommandCategory::devTool:
    case CommandCategory::package:
    case CommandCategory::unknown: return CommandApprovalMode::rememberBase;
    case CommandCategory::dangerous: return CommandApprovalMode::once;
    // File, network, system, container and database commands end here. A category added later
    // would too, without a compiler warning. The function never suggests allowAllForSession.
    default: return CommandApprovalMode::rememberExact;
    }
}

QString CommandRiskDisplay::modeLabel(CommandApprovalMode mode)
{
    switch (mode) {
    case CommandApprovalMode::once: return QStringLiteral("仅一次");
    case CommandApprovalMode::rememberExact: return QStringLiteral("记住此命令");
    case CommandApprovalMode::rememberBase: return QStringLiteral("记住命令组合");
    case CommandApprovalMode::rememberPrefix: return QStringLiteral("记住命令前缀");
    case CommandApprovalMode::allowAllForSession: return QStringLiteral("全部允许");
    }
    return {};
}

QString CommandRiskDisplay::modeIcon(CommandApprovalMode mode)
{
    // Each result is an icon name, not text for the user. A new mode needs an entry here and in
    // modeLabel, otherwise both return an empty string.
    switch (mode) {
    case CommandApprovalMode::once: return QStringLiteral("check_circle_outline");
    case CommandApprovalMode::rememberExact: return QStringLiteral("link");
    case CommandApprovalMode::rememberBase: return QStringLiteral("format_align_left");
    case CommandApprovalMode::rememberPrefix: return QStringLiteral("folder_outlined");
    case CommandApprovalMode::allowAllForSession: return QStringLiteral("check_box_outline_blank");
    }
    return {};
}

} // namespace tavrio
