/*
 * Maps a log level to its labels, colour and icons, so that the viewer's widgets mark it alike.
 */
#include "app/view/mobile/settings/logs/mobile_log_level_look.h"

#include "app/view/desktop/settings/logs/models/log_level_style.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

namespace tavrio::mobile_log_level_look {

using local_store::LogLevel;

// Built on first use and then unchanged, so callers may keep indexes into it; the filter's chips
// depend on that.
const QList<LogLevel> &order()
{
    static const QList<LogLevel> levels{LogLevel::debug, LogLevel::info, LogLevel::warning, LogLevel::error};
    return levels;
}

QString chipLabel(LogLevel level)
{
    return log_level_style::label(level);
}

QString detailLabel(LogLevel level)
{
    return log_level_style::detailLabel(level);
}

QColor colour(LogLevel level)
{
    const MobileKitStyle k = MobileKitStyle::current();
    switch (level) {
    // fromRgb ignores the alpha bits, so this grey is opaque and stays the same in every theme.
    case LogLevel::debug: return QColor::fromRgb(0x9E9E9E);
    case LogLevel::info: return k.primary;
    case LogLevel::warning: return k.orange;
    case LogLevel::error: return k.error;
    }
    // Reached only by a value outside the enum; the switch has no default, so compilers can warn
    // when a new level lacks a case.
    return k.primary;
}

QString listIcon(LogLevel level)
{
    switch (level) {
    case LogLevel::debug: return QStringLiteral("bug_report");
    case LogLevel::info: return QStringLiteral("info_outline");
    case LogLevel::warning: return QStringLiteral("warning_amber");
    case LogLevel::error: return QStringLiteral("error_outline");
    }
    return {};
}

// Differs from listIcon only for warning and error.
QString detailIcon(LogLevel level)
{
    switch (level) {
    case LogLevel::debug: return QStringLiteral("bug_report");
    case LogLevel::info: return QStringLiteral("info_outline");
    case LogLevel::warning: return QStringLiteral("warning");
    case LogLevel::error: return QStringLiteral("error");
    }
    return {};
}

} // namespace tavrio::mobile_log_level_look
