// The permission operations of the bubble styles; the permission card and its
// menu read the same tables.
#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/chat_message_bubble/bubble_styles.h"
#include "app/widgets/ai/permission/command_risk_display.h"
#include "app/widgets/ai/permission/permission_menu_model.h"

namespace tavrio {

QString BubbleStyles::getResourceTypeName(const QString &permissionType)
{
    return PermissionMenuModel::getResourceTypeName(permissionType);
}

QColor BubbleStyles::getRiskColor(CommandRiskLevel level, const AppTheme &theme)
{
    return CommandRiskDisplay::riskColor(level, toQColor(theme.scheme.error));
}

QString BubbleStyles::getPermissionHintText(const QString &permissionType)
{
    return PermissionMenuModel::getPermissionHintText(permissionType);
}

} // namespace tavrio
