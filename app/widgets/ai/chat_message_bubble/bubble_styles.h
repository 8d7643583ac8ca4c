#pragma once

#include "app/service/ai/chat_message.h"
#include "app/service/ai/command_permission.h"

#include <QColor>
#include <QDateTime>
#include <QString>

namespace tavrio {

struct AppTheme;

// The colours and time text of chat bubbles: who speaks and what kind of
// message it is decide the border, the fill and the text colour, in the card
// look of the employee chats and the flat look of the standalone chat page.
class BubbleStyles final
{
public:
    static inline const QString kJustNow = QStringLiteral("刚刚");
    static inline const QString kMinutesAgo = QStringLiteral("分钟前");
    static inline const QString kHoursAgo = QStringLiteral("小时前");

    // "刚刚", "5分钟前", "3小时前", else "3/5 9:07" (no year, minute padded).
    static QString formatTime(const QDateTime &time, const QDateTime &now = QDateTime::currentDateTime());

    static QColor getBorderColor(const AppTheme &theme, const ChatMessage &message, bool cardStyle);
    static QColor getBackgroundColor(const AppTheme &theme, const ChatMessage &message, bool cardStyle);
    static QColor getTextColor(const AppTheme &theme, const ChatMessage &message, bool cardStyle);

    // The user bubble's diagonal gradient in the card look, top-left to bottom-right.
    static QColor userGradientStart(const AppTheme &theme);
    static QColor userGradientEnd(const AppTheme &theme);

    // Permission requests: "笔记", "任务", "文档", "操作", "命令" or "资源".
    static QString getResourceTypeName(const QString &permissionType);
    static QColor getRiskColor(CommandRiskLevel level, const AppTheme &theme);
    // The line under the decision buttons; it begins with a double quote.
    static QString getPermissionHintText(const QString &permissionType);
};

} // namespace tavrio
