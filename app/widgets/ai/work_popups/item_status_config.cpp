/*
 * Holds the four item statuses as shared constants and looks them up by their status string.
 * Colours are stored as functions of the scheme, so one constant serves whichever scheme the
 * caller passes. Both lookups walk all(), whose order therefore also sets the cycle of
 * nextStatus().
 */
#include "app/widgets/ai/work_popups/item_status_config.h"

#include "app/service/theme/app_color_scheme.h"
#include "app/theme/desktop_layout_tokens.h"

namespace tavrio {

namespace {

// Replaces the colour's own alpha instead of scaling it; opacity runs from 0 to 1.
QColor withAlpha(QColor colour, double opacity)
{
    colour.setAlphaF(float(opacity));
    return colour;
}

QColor role(const ArgbColor &argb)
{
    return toQColor(argb);
}

const QColor kOrange(0xFF, 0x98, 0x00);

} // namespace

const ItemStatusConfig &ItemStatusConfig::notStarted()
{
    static const ItemStatusConfig c{
        QStringLiteral("not_started"), QStringLiteral("未开始"), QStringLiteral("radio_button_unchecked"),
        [](const AppColorScheme &s) { return withAlpha(role(s.onSurfaceVariant), 0.6); },
        [](const AppColorScheme &s) { return withAlpha(role(s.surfaceContainerHighest), 0.5); }};
    return c;
}

const ItemStatusConfig &ItemStatusConfig::inProgress()
{
    static const ItemStatusConfig c{QStringLiteral("in_progress"), QStringLiteral("进行中"), QStringLiteral("sync"),
                                    [](const AppColorScheme &s) { return role(s.primary); },
                                    [](const AppColorScheme &s) { return withAlpha(role(s.primaryContainer), 0.5); }};
    return c;
}

const ItemStatusConfig &ItemStatusConfig::paused()
{
    static const ItemStatusConfig c{QStringLiteral("paused"), QStringLiteral("暂停"),
                                    QStringLiteral("pause_circle_outline"),
                                    [](const AppColorScheme &) { return kOrange; },
                                    [](const AppColorScheme &) { return withAlpha(kOrange, 0.12); }};
    return c;
}

const ItemStatusConfig &ItemStatusConfig::completed()
{
    // The tertiary accent keeps "done" apart from the primary "in progress".
    static const ItemStatusConfig c{QStringLiteral("completed"), QStringLiteral("已完成"),
                                    QStringLiteral("check_circle"),
                                    [](const AppColorScheme &s) { return role(s.tertiary); },
                                    [](const AppColorScheme &s) { return withAlpha(role(s.primaryContainer), 0.3); }};
    return c;
}

const std::array<const ItemStatusConfig *, 4> &ItemStatusConfig::all()
{
    // Points at the function-local statics above, which live until the program ends, so the
    // pointers stay valid.
    static const std::array<const ItemStatusConfig *, 4> list{&notStarted(), &inProgress(), &paused(), &completed()};
    return list;
}

// The match is exact and case-sensitive, and the result is never null.
const ItemStatusConfig &ItemStatusConfig::fromStatus(const QString &status)
{
    for (const ItemStatusConfig *c : all()) {
        if (c->status == status)
            return *c;
    }
    return notStarted();
}

// Steps to the next entry and wraps at the end: "paused" gives "completed", and "completed" at
// index 3 gives (3 + 1) % 4 = 0, "not_started". An unknown string such as "draft" counts as not
// started and so moves to "in_progress".
QString ItemStatusConfig::nextStatus(const QString &status)
{
    const auto &list = all();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i]->status == status)
            return list[(i + 1) % list.size()]->status;
    }
    return inProgress().status;
}

} // namespace tavrio
