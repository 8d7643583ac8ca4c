#include "app/view/desktop/settings/logs/models/log_level_style.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QDateTime>
#include <QPalette>

namespace tavrio::log_level_style {

using local_store::LogLevel;

QString label(std::optional<LogLevel> level)
{
    if (!level)
        return QStringLiteral("全部");
    switch (*level) {
    case LogLevel::debug:
        return QStringLiteral("DEBUG");
    case LogLevel::info:
        return QStringLiteral("INFO");
    case LogLevel::warning:
        return QStringLiteral("WARN");
    case LogLevel::error:
        return QStringLiteral("ERROR");
    }
    return {};
}

QString detailLabel(LogLevel level)
{
    return level == LogLevel::warning ? QStringLiteral("WARNING") : label(level);
}

QString icon(std::optional<LogLevel> level)
{
    if (!level)
        return QStringLiteral("filter_list");
    switch (*level) {
    case LogLevel::debug:
        return QStringLiteral("bug_report");
    case LogLevel::info:
        return QStringLiteral("info");
    case LogLevel::warning:
        return QStringLiteral("warning");
    case LogLevel::error:
        return QStringLiteral("error");
    }
    return {};
}

QColor colour(std::optional<LogLevel> level)
{
    const auto &tokens = DesktopLayoutTokens::current();
    if (!level)
        return tokens.primaryColor();
    switch (*level) {
    case LogLevel::debug:
        return tokens.faintColor();
    case LogLevel::info:
        return tokens.blueColor();
    case LogLevel::warning:
        return tokens.amberColor();
    case LogLevel::error:
        return tokens.roseColor();
    }
    return tokens.textColor();
}

QColor detailColour(LogLevel level, const QPalette &palette)
{
    switch (level) {
    // Grey and orange come from the tokens too, so dark mode keeps them readable.
    case LogLevel::debug:
    case LogLevel::warning:
        return colour(level);
    case LogLevel::info:
        return palette.color(QPalette::Highlight);
    case LogLevel::error:
        return DesktopLayoutTokens::current().errorColor();
    }
    return palette.color(QPalette::Text);
}

QString time(const local_store::SystemLog &row, const QString &format)
{
    return QDateTime::fromMSecsSinceEpoch(row.timestamp.ms()).toString(format);
}

} // namespace tavrio::log_level_style
