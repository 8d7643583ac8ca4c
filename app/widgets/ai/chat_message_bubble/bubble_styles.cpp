/*
 * Maps a message's role and type, the theme and the card or flat look to the border, fill and text
 * colours of a bubble, and turns a time into a short text. The functions keep no state of their
 * own, so a bubble shows a new theme only once its colours are asked for again.
 */
#include "app/widgets/ai/chat_message_bubble/bubble_styles.h"

#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"

namespace tavrio {

namespace {

// Replaces the alpha instead of scaling it, so a translucent input loses its former alpha.
QColor at(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

QColor rgbAt(QRgb rgb, double alpha)
{
    // fromRgb ignores the alpha byte, so the six-digit literals below start out opaque.
    return at(QColor::fromRgb(rgb), alpha);
}

// `from` moved the share t of the way toward `to`, opaque.
QColor blendToward(const QColor &from, const QColor &to, double t)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t));
}

QColor role(const ArgbColor &colour)
{
    return toQColor(colour);
}

bool isUser(const ChatMessage &message)
{
    return message.role == ChatMessageRole::user;
}

} // namespace

QString BubbleStyles::formatTime(const QDateTime &time, const QDateTime &now)
{
    const qint64 seconds = time.secsTo(now);
    // A time later than now gives a negative count and also lands here.
    if (seconds < 60)
        return kJustNow;
    // Integer division rounds down: 3599 seconds give 59 minutes, and 7199 give 1 hour.
    if (seconds < 3600)
        return QString::number(seconds / 60) + kMinutesAgo;
    if (seconds < 86400)
        return QString::number(seconds / 3600) + kHoursAgo;
    // From a full day on the clock time is shown, so a time held in UTC must first be turned into
    // the user's zone.
    const QDateTime local = time.toLocalTime();
    return QStringLiteral("%1/%2 %3:%4")
        .arg(local.date().month())
        .arg(local.date().day())
        .arg(local.time().hour())
        .arg(local.time().minute(), 2, 10, QLatin1Char('0'));
}

QColor BubbleStyles::getBorderColor(const AppTheme &theme, const ChatMessage &message, bool cardStyle)
{
    const auto &s = theme.scheme;
    // In the flat look the type alone picks the border; the speaker plays no part.
    if (!cardStyle) {
        switch (message.type) {
        case ChatMessageType::functionCall:
        case ChatMessageType::permissionRequest: return at(role(s.primary), 0.16);
        case ChatMessageType::confirmRequest: return at(role(s.tertiary), 0.16);
        case ChatMessageType::error: return at(role(s.error), 0.18);
        default: return DesktopLayoutTokens::forTheme(theme).line(0.08);
        }
    }
    // Must come before the switch: a user's card has no visible border, whatever its type.
    if (isUser(message))
        return QColor(Qt::transparent);
    const bool dark = theme.dark;
    switch (message.type) {
    case ChatMessageType::permissionRequest: return dark ? rgbAt(0xFFC46A, 0.18) : rgbAt(0xFFB432, 0.12);
    case ChatMessageType::error: return at(role(s.error), 0.16);
    case ChatMessageType::confirmRequest: return dark ? rgbAt(0x9DB4FF, 0.16) : at(role(s.tertiary), 0.14);
    case ChatMessageType::functionCall: return dark ? rgbAt(0x8FC8D8, 0.14) : at(role(s.primary), 0.14);
    default: return dark ? rgbAt(0xFFFFFF, 0.08) : rgbAt(0x000000, 0.07);
    }
}

QColor BubbleStyles::getBackgroundColor(const AppTheme &theme, const ChatMessage &message, bool cardStyle)
{
    // The flat fill goes by speaker alone, so an error reply gets the same surface as a plain one.
    if (!cardStyle)
        return isUser(message) ? QColor::fromRgb(0x16897A) : DesktopLayoutTokens::surfaceMix();
    const auto &s = theme.scheme;
    const bool dark = theme.dark;
    // The speaker is not asked here. The user's gradient comes from the two functions at the end.
    switch (message.type) {
    case ChatMessageType::error: return at(role(s.errorContainer), 0.18);
    case ChatMessageType::permissionRequest: return dark ? rgbAt(0x241F18, 0.96) : rgbAt(0xFFB432, 0.06);
    case ChatMessageType::confirmRequest: return dark ? rgbAt(0x1D2230, 0.96) : at(role(s.tertiaryContainer), 0.16);
    case ChatMessageType::functionCall: return dark ? rgbAt(0x18232A, 0.98) : at(role(s.primaryContainer), 0.18);
    default: return dark ? rgbAt(0x1A1C20, 0.96) : rgbAt(0xFFFFFF, 0.96);
    }
}

QColor BubbleStyles::getTextColor(const AppTheme &theme, const ChatMessage &message, bool cardStyle)
{
    if (isUser(message)) {
        if (!cardStyle)
            return QColor(Qt::white);
        return theme.dark ? QColor::fromRgb(0xF8FAFC) : role(theme.scheme.onPrimary);
    }
    // The flat reply colour lies 0.86 of the way to the darker one: red goes from 99 toward 23 and
    // ends near 34.
    return cardStyle ? role(theme.scheme.onSurface)
                     : blendToward(QColor::fromRgb(0x637083), QColor::fromRgb(0x17202B), 0.86);
}

QColor BubbleStyles::userGradientStart(const AppTheme &theme)
{
    return theme.dark ? QColor::fromRgb(0x477287) : role(theme.scheme.primary);
}

QColor BubbleStyles::userGradientEnd(const AppTheme &theme)
{
    if (theme.dark)
        return QColor::fromRgb(0x325364);
    // The light gradient goes 42 percent of the way to the tertiary colour, so a scheme whose two
    // colours are equal gives a flat fill.
    return blendToward(role(theme.scheme.primary), role(theme.scheme.tertiary), 0.42);
}

} // namespace tavrio
