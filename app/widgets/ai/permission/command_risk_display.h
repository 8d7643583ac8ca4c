#pragma once

#include "app/service/ai/command_permission.h"

#include <QColor>
#include <QString>

#include <optional>

namespace tavrio {

// How the permission views show a command's risk, category and approval modes.
struct CommandRiskDisplay
{
    // The parsed command, none for a line the parser refuses.
    static std::optional<ParsedCommand> tryParse(const QString &command);

    static QString mark(CommandRiskLevel risk);
    static QString label(CommandRiskLevel risk);
    // Empty for safe and low commands.
    static QString warning(CommandRiskLevel risk);
    // The card's risk colour; critical takes `errorColor`, the theme's error.
    static QColor riskColor(CommandRiskLevel risk, const QColor &errorColor);
    // The tint of the mode icons in the card's menu; none for safe commands.
    static std::optional<QColor> modeIconTint(CommandRiskLevel risk);
    // The detail sheet's badge colour; none means the theme's error colour.
    static std::optional<QColor> detailColor(CommandRiskLevel risk);

    static QString categoryLabel(CommandCategory category);
    static CommandApprovalMode recommendedMode(const ParsedCommand &command);

    static QString modeLabel(CommandApprovalMode mode);
    static QString modeIcon(CommandApprovalMode mode);
};

} // namespace tavrio
