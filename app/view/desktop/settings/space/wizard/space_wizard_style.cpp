/*
 * Turns the desktop tokens into the wizard's own set of colours and fonts and maps a connection
 * test status to its colour and icon name. Each call to current builds a fresh value, so a copy
 * kept by a widget does not follow a later theme change.
 */
#include "app/view/desktop/settings/space/wizard/space_wizard_style.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QFontDatabase>

namespace tavrio {

SpaceWizardStyle SpaceWizardStyle::fromTokens(const DesktopLayoutTokens &t)
{
    SpaceWizardStyle s;
    s.primary = t.primaryColor();
    s.onPrimary = t.onPrimaryColor();
    s.text = t.neutralTextColor();
    s.muted = t.neutralMutedColor();
    s.outline = t.neutralLineColor(0.16);
    s.surface = t.neutralSurfaceColor();
    s.surfaceSoft = t.neutralSurfaceSoftColor();
    s.idleDot = t.neutralLineColor(0.14);
    // The palette has no success or warning roles: the Material greens and oranges of the file types.
    s.success = QColor(DesktopLayoutTokens::FileTypeColor::image);
    // Text needs more contrast than an icon, so it is brightened on dark themes and darkened on
    // light ones. A colour with HSV value 180 becomes 225 through lighter(125) and 120 through
    // darker(150).
    s.successText = t.isDark() ? s.success.lighter(125) : s.success.darker(150);
    s.warning = QColor(DesktopLayoutTokens::FileTypeColor::audio);
    s.failure = t.errorColor();
    s.failureText = t.isDark() ? s.failure.lighter(120) : s.failure.darker(140);
    s.headingFont = t.font(18, QFont::Bold);
    s.bodyFont = t.font(13);
    s.captionFont = t.font(12);
    s.monoFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The system font brings its own size, so it is replaced to match the caption size.
    s.monoFont.setPixelSize(t.fontPx(12));
    return s;
}

SpaceWizardStyle SpaceWizardStyle::current()
{
    return fromTokens(DesktopLayoutTokens::current());
}

QColor SpaceWizardStyle::statusColor(ConnectionTestStatus status) const
{
    switch (status) {
    case ConnectionTestStatus::idle: return muted;
    case ConnectionTestStatus::testing: return warning;
    case ConnectionTestStatus::success: return success;
    case ConnectionTestStatus::failed: return failure;
    }
    // Reached just by a value outside the four enumerators, which is then shown like idle.
    return muted;
}

QString SpaceWizardStyle::statusGlyph(ConnectionTestStatus status)
{
    switch (status) {
    case ConnectionTestStatus::idle: return QStringLiteral("cloud_queue");
    case ConnectionTestStatus::testing: return QStringLiteral("hourglass_empty");
    case ConnectionTestStatus::success: return QStringLiteral("check_circle");
    case ConnectionTestStatus::failed: return QStringLiteral("error");
    }
    return {};
}

} // namespace tavrio
