#include "app/theme/desktop_layout_tokens.h"

#include "app/service/theme/desktop_theme_presets.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/theme/app_theme.h"
#include "app/theme/platform_brightness.h"

#include "base/reset_registry.h"

#include <cmath>

#include <memory>

namespace tavrio {

namespace {

QColor at(const ArgbColor &color, double opacity)
{
    return toQColor(color.withOpacity(opacity));
}

QColor blend(const QColor &a, const QColor &b, double t)
{
    const ArgbColor x(a.alphaF(), a.redF(), a.greenF(), a.blueF());
    const ArgbColor y(b.alphaF(), b.redF(), b.greenF(), b.blueF());
    return toQColor(ArgbColor::lerp(x, y, t));
}

QColor opacity(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

StateColor fixed(std::optional<QColor> colour)
{
    return [colour](const ControlState &) { return colour; };
}

std::unique_ptr<DesktopLayoutTokens> &currentSlot()
{
    static std::unique_ptr<DesktopLayoutTokens> tokens;
    return tokens;
}

} // namespace

QColor toQColor(const ArgbColor &color)
{
    return QColor::fromRgba(color.argb());
}

DesktopLayoutTokens::DesktopLayoutTokens(const DesktopThemePalette &palette, bool dark, QFont baseFont)
    : _palette(palette), _dark(dark), _baseFont(std::move(baseFont)), _darkness(dark ? 1 : 0)
{
}

DesktopLayoutTokens DesktopLayoutTokens::forScheme(const std::optional<QString> &desktopScheme, bool dark)
{
    // Without a preset the default one's palette stands in.
    const DesktopThemePreset &preset = desktopScheme && !desktopScheme->isEmpty()
                                           ? DesktopThemePresets::resolve(*desktopScheme)
                                           : DesktopThemePresets::defaultPreset();
    return DesktopLayoutTokens(dark ? preset.dark : preset.light, dark);
}

DesktopLayoutTokens DesktopLayoutTokens::forTheme(const AppTheme &theme)
{
    const DesktopThemePreset &fallback = DesktopThemePresets::defaultPreset();
    const DesktopThemePalette &palette = theme.palette ? *theme.palette : theme.dark ? fallback.dark : fallback.light;
    // Sizes are set per text style, so only the family is taken here.
    QFont font;
    QStringList families = font.families();
    families.removeAll(theme.fontFamily);
    families.prepend(theme.fontFamily);
    font.setFamilies(families);
    DesktopLayoutTokens tokens(palette, theme.dark, font);
    tokens._fontScale = theme.fontScale;
    tokens._error = toQColor(theme.scheme.error);
    return tokens;
}

void DesktopLayoutTokens::refreshCurrent()
{
    AppTheme::refreshCurrent();
    showCurrent(forTheme(AppTheme::current()));
}

void DesktopLayoutTokens::showCurrent(const DesktopLayoutTokens &tokens)
{
    // Assigned in place, like the theme: references to the current tokens stay valid.
    if (currentSlot())
        *currentSlot() = DesktopLayoutTokens(tokens);
    else
        currentSlot() = std::make_unique<DesktopLayoutTokens>(tokens);
    currentSlot()->_followsTheme = true;
}

DesktopLayoutTokens DesktopLayoutTokens::lerp(const DesktopLayoutTokens &to, double t) const
{
    DesktopLayoutTokens tokens = to;
    tokens._palette = _palette.lerp(to._palette, t);
    tokens._darkness = _darkness + (to._darkness - _darkness) * t;
    if (_error || to._error)
        tokens._error = blend(errorColor(), to.errorColor(), t);
    tokens._followsTheme = false;
    return tokens;
}

const DesktopLayoutTokens &DesktopLayoutTokens::current()
{
    if (!currentSlot()) {
        refreshCurrent();
        // Follows every change of the settings or of the system's brightness from now on.
        QObject::connect(&ThemeServiceImpl::instance(), &ThemeServiceImpl::changed, &ThemeServiceImpl::instance(),
                         &DesktopLayoutTokens::refreshCurrent);
        QObject::connect(&PlatformBrightness::instance(), &PlatformBrightness::changed, &PlatformBrightness::instance(),
                         &DesktopLayoutTokens::refreshCurrent);
        // Reset before the services it follows, so a fresh pair is followed again.
        [[maybe_unused]] static const bool registered = base::registerReset(&DesktopLayoutTokens::resetForTesting);
    }
    return *currentSlot();
}

void DesktopLayoutTokens::resetForTesting()
{
    currentSlot().reset();
    AppTheme::resetForTesting();
}

QColor DesktopLayoutTokens::surfaceColor() const
{
    return toQColor(_palette.surface);
}
QColor DesktopLayoutTokens::surfaceSoftColor() const
{
    return toQColor(_palette.surfaceSoft);
}
QColor DesktopLayoutTokens::textColor() const
{
    return toQColor(_palette.text);
}
QColor DesktopLayoutTokens::mutedColor() const
{
    return toQColor(_palette.muted);
}
QColor DesktopLayoutTokens::faintColor() const
{
    return toQColor(_palette.faint);
}
QColor DesktopLayoutTokens::primaryColor() const
{
    return toQColor(_palette.primary);
}
QColor DesktopLayoutTokens::primaryStrongColor() const
{
    return toQColor(_palette.primaryStrong);
}
QColor DesktopLayoutTokens::popupShadowColor() const
{
    return toQColor(_palette.popupShadow);
}
QColor DesktopLayoutTokens::blueColor() const
{
    return toQColor(_palette.blue);
}
QColor DesktopLayoutTokens::amberColor() const
{
    return toQColor(_palette.amber);
}
QColor DesktopLayoutTokens::roseColor() const
{
    return toQColor(_palette.rose);
}
QColor DesktopLayoutTokens::surfaceRaisedColor() const
{
    return toQColor(_palette.surfaceRaised);
}
QColor DesktopLayoutTokens::violetColor() const
{
    return toQColor(_palette.violet);
}
QColor DesktopLayoutTokens::errorColor() const
{
    return _error.value_or(toQColor(_palette.danger));
}
QColor DesktopLayoutTokens::onPrimaryColor() const
{
    return toQColor(_palette.onPrimary);
}

QColor DesktopLayoutTokens::line(double alpha) const
{
    return at(_palette.line, alpha);
}
QColor DesktopLayoutTokens::primarySoft(double alpha) const
{
    return at(_palette.primary, alpha);
}

QColor DesktopLayoutTokens::surfaceMixColor() const
{
    return blend(surfaceSoftColor(), surfaceColor(), 0.86);
}

QColor DesktopLayoutTokens::neutralSurfaceMixColor(double t) const
{
    return blend(neutralSurfaceSoftColor(), neutralSurfaceColor(), t);
}

QColor DesktopLayoutTokens::surfaceMix(double surfaceWeight)
{
    return blend(QColor::fromRgba(0xFFEEF3F7), QColor::fromRgba(0xFFFFFFFF), surfaceWeight);
}

QColor DesktopLayoutTokens::shadowColor(double alpha)
{
    return opacity(QColor::fromRgba(0xFF000000), alpha);
}

QColor DesktopLayoutTokens::neutral(std::uint32_t dark, std::uint32_t light) const
{
    if (_darkness <= 0 || _darkness >= 1)
        return QColor::fromRgba(_darkness >= 1 ? dark : light);
    return blend(QColor::fromRgba(light), QColor::fromRgba(dark), _darkness);
}

QColor DesktopLayoutTokens::neutralBackgroundColor() const
{
    return neutral(neutralBackgroundForBrightness(true).rgba(), neutralBackgroundForBrightness(false).rgba());
}
QColor DesktopLayoutTokens::neutralSurfaceColor() const
{
    return neutral(0xFF171717, 0xFFFFFFFF);
}
QColor DesktopLayoutTokens::neutralSurfaceSoftColor() const
{
    return neutral(0xFF242424, 0xFFF2F3F5);
}
QColor DesktopLayoutTokens::neutralSurfaceRaisedColor() const
{
    return neutral(neutralSurfaceRaisedForBrightness(true).rgba(), neutralSurfaceRaisedForBrightness(false).rgba());
}
QColor DesktopLayoutTokens::neutralSurfaceHoverColor() const
{
    return neutral(0xFF2A2A2A, 0xFFEFF1F3);
}
QColor DesktopLayoutTokens::neutralSurfacePressedColor() const
{
    return neutral(0xFF303030, 0xFFE5E7EA);
}
QColor DesktopLayoutTokens::neutralTextColor() const
{
    return neutral(0xFFF2F2F2, 0xFF191919);
}
QColor DesktopLayoutTokens::neutralMutedColor() const
{
    return neutral(0xFFB8B8B8, 0xFF5F6368);
}
QColor DesktopLayoutTokens::neutralFaintColor() const
{
    return neutral(0xFF7A7A7A, 0xFF9AA0A6);
}

QColor DesktopLayoutTokens::neutralLineColor(double alpha) const
{
    return opacity(neutral(0xFFFFFFFF, 0xFF000000), alpha);
}

QColor DesktopLayoutTokens::neutralBackgroundForBrightness(bool dark)
{
    return QColor::fromRgba(dark ? 0xFF101010 : 0xFFF7F7F8);
}

QColor DesktopLayoutTokens::neutralSurfaceRaisedForBrightness(bool dark)
{
    return QColor::fromRgba(dark ? 0xFF1D1D1D : 0xFFFFFFFF);
}

QColor DesktopLayoutTokens::neutralLineColorForBrightness(bool dark)
{
    return opacity(QColor::fromRgba(dark ? 0xFFFFFFFF : 0xFF000000), 0.08);
}

int DesktopLayoutTokens::fontPx(int px) const
{
    return std::max(1, int(std::lround(px * _fontScale)));
}

QFont DesktopLayoutTokens::font(int px, QFont::Weight weight) const
{
    QFont f = _baseFont;
    f.setPixelSize(fontPx(px));
    f.setWeight(weight);
    return f;
}

TextStyle DesktopLayoutTokens::dialogTitleStyle() const
{
    QFont font = this->font(16, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    return {font, textColor(), 0};
}

TextStyle DesktopLayoutTokens::dialogBodyStyle() const
{
    QFont font = this->font(13);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    return {font, textColor(), 1.5};
}

TextStyle DesktopLayoutTokens::dialogMutedStyle() const
{
    QFont font = this->font(12);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    return {font, mutedColor(), 1.45};
}

ButtonStyle DesktopLayoutTokens::primaryButtonStyle() const
{
    ButtonStyle s;
    s.kind = ButtonStyle::Kind::filled;
    s.padding = QMargins(14, 9, 14, 9);
    const QColor primary = primaryColor(), soft = surfaceSoftColor(), on = onPrimaryColor(), faint = faintColor();
    s.background = [=](const ControlState &st) -> std::optional<QColor> { return st.disabled ? soft : primary; };
    s.foreground = [=](const ControlState &st) -> std::optional<QColor> { return st.disabled ? faint : on; };
    s.overlay = [](const ControlState &st) -> std::optional<QColor> {
        if (st.interacting())
            return opacity(QColor::fromRgba(0xFFFFFFFF), 0.12);
        return std::nullopt;
    };
    s.rederive = rederive<ButtonStyle>([](const DesktopLayoutTokens &t) { return t.primaryButtonStyle(); });
    return s;
}

ButtonStyle DesktopLayoutTokens::secondaryButtonStyle() const
{
    ButtonStyle s;
    s.padding = QMargins(14, 9, 14, 9);
    const QColor soft = surfaceSoftColor();
    s.background = fixed(std::nullopt);
    s.foreground = fixed(mutedColor());
    s.overlay = [=](const ControlState &st) -> std::optional<QColor> {
        if (st.interacting())
            return soft;
        return std::nullopt;
    };
    s.rederive = rederive<ButtonStyle>([](const DesktopLayoutTokens &t) { return t.secondaryButtonStyle(); });
    return s;
}

ButtonStyle DesktopLayoutTokens::dangerButtonStyle() const
{
    ButtonStyle s = secondaryButtonStyle();
    const QColor error = errorColor();
    s.foreground = fixed(error);
    s.overlay = [=](const ControlState &st) -> std::optional<QColor> {
        if (st.interacting())
            return opacity(error, 0.1);
        return std::nullopt;
    };
    s.rederive = rederive<ButtonStyle>([](const DesktopLayoutTokens &t) { return t.dangerButtonStyle(); });
    return s;
}

ButtonStyle DesktopLayoutTokens::iconButtonStyle(bool primary, bool selected) const
{
    ButtonStyle s;
    s.kind = ButtonStyle::Kind::icon;
    s.fixedSize = QSize(Control::iconButton, Control::iconButton);
    const QColor clear(0, 0, 0, 0);
    const QColor p = primaryColor(), soft = primarySoft(0.12), surfaceSoft = surfaceSoftColor();
    const QColor on = onPrimaryColor(), strong = primaryStrongColor(), text = textColor(), muted = mutedColor();
    const QColor faint = opacity(faintColor(), 0.58);
    s.background = [=](const ControlState &st) -> std::optional<QColor> {
        if (st.disabled)
            return clear;
        if (primary)
            return p;
        if (selected)
            return soft;
        return st.interacting() ? surfaceSoft : clear;
    };
    s.foreground = [=](const ControlState &st) -> std::optional<QColor> {
        if (st.disabled)
            return faint;
        if (primary)
            return on;
        if (selected)
            return strong;
        return st.interacting() ? text : muted;
    };
    s.overlay = fixed(clear);
    s.rederive = rederive<ButtonStyle>(
        [primary, selected](const DesktopLayoutTokens &t) { return t.iconButtonStyle(primary, selected); });
    return s;
}

ButtonStyle DesktopLayoutTokens::titlebarIconButtonStyle(bool selected) const
{
    ButtonStyle s;
    s.kind = ButtonStyle::Kind::icon;
    s.fixedSize = QSize(Control::titlebarButton, Control::titlebarButton);
    s.padding = QMargins(3, 3, 3, 3);
    const QColor clear(0, 0, 0, 0);
    const QColor soft = primarySoft(0.12), pressed = neutralSurfacePressedColor(), hover = neutralSurfaceHoverColor();
    const QColor strong = primaryStrongColor(), text = neutralTextColor(), muted = neutralMutedColor();
    const QColor faint = opacity(neutralFaintColor(), 0.58);
    s.background = [=](const ControlState &st) -> std::optional<QColor> {
        if (st.disabled)
            return clear;
        if (selected)
            return soft;
        if (st.pressed)
            return pressed;
        if (st.hovered || st.focused)
            return hover;
        return clear;
    };
    s.foreground = [=](const ControlState &st) -> std::optional<QColor> {
        if (st.disabled)
            return faint;
        if (selected)
            return strong;
        return st.interacting() ? text : muted;
    };
    s.overlay = fixed(clear);
    s.rederive = rederive<ButtonStyle>(
        [selected](const DesktopLayoutTokens &t) { return t.titlebarIconButtonStyle(selected); });
    return s;
}

MenuPanelStyle DesktopLayoutTokens::popupMenuPanelStyle(int width) const
{
    MenuPanelStyle s;
    s.background = neutralBackgroundColor();
    s.shadow = popupShadowColor();
    s.outline = floatingPanelLineColor();
    s.width = width;
    return s;
}

MenuItemStyle DesktopLayoutTokens::popupMenuItemStyle(int width, bool danger, int height) const
{
    MenuItemStyle s;
    // The panel's padding takes 6 on each side.
    s.size = QSize(width - 12, height);
    s.padding = QMargins(10, 0, 10, 0);
    const QColor clear(0, 0, 0, 0);
    const QColor error = errorColor(), hover = neutralSurfaceHoverColor();
    const QColor faint = faintColor(), text = textColor(), muted = mutedColor();
    s.background = [=](const ControlState &st) -> std::optional<QColor> {
        if (st.interacting())
            return danger ? opacity(error, 0.1) : hover;
        return clear;
    };
    s.foreground = [=](const ControlState &st) -> std::optional<QColor> {
        if (st.disabled)
            return faint;
        return danger ? error : text;
    };
    s.icon = [=](const ControlState &st) -> std::optional<QColor> {
        if (st.disabled)
            return faint;
        return danger ? error : muted;
    };
    return s;
}

FieldStyle DesktopLayoutTokens::desktopFieldDecoration(bool neutralField) const
{
    FieldStyle s;
    s.padding = QMargins(10, 9, 10, 9);
    s.fill = neutralField ? neutralSurfaceMixColor(0.86) : surfaceMixColor();
    s.outline = neutralField ? neutralLineColor(0.08) : line(0.08);
    s.focusedOutline = opacity(primaryColor(), 0.52);
    return s;
}

} // namespace tavrio
