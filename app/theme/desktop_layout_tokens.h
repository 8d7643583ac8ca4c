#pragma once

#include "app/service/theme/desktop_theme_palette.h"
#include "app/theme/token_style.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QSize>

#include <functional>
#include <optional>

namespace tavrio {

struct AppTheme;

// The interaction state of a control, as the style resolvers see it.
struct ControlState
{
    bool disabled = false;
    bool pressed = false;
    bool hovered = false;
    bool focused = false;
    bool interacting() const { return pressed || hovered || focused; }
};

// A colour per state; none keeps the toolkit's own behaviour for that state.
using StateColor = std::function<std::optional<QColor>(const ControlState &)>;

struct TextStyle
{
    QFont font;
    QColor color;
    double lineHeight = 0; // 0: the font's own
};

struct ButtonStyle
{
    enum class Kind { filled, text, icon };
    Kind kind = Kind::text;
    QMargins padding;
    std::optional<QSize> fixedSize;
    int radius = 8;
    StateColor background;
    StateColor foreground;
    StateColor overlay;
    Rederive<ButtonStyle> rederive{};
};

struct MenuItemStyle
{
    QSize size;
    QMargins padding;
    int radius = 8;
    StateColor background;
    StateColor foreground;
    StateColor icon;
};

struct MenuPanelStyle
{
    QColor background;
    QColor shadow;
    QColor outline;
    int radius = 10;
    int elevation = 8;
    int padding = 6;
    int width = 180;
};

struct FieldStyle
{
    QMargins padding;
    int radius = 8;
    QColor fill;
    QColor outline;
    QColor focusedOutline;
};

// The one place the desktop look comes from: palette tokens follow the chosen
// preset, neutral tokens only light or dark mode. Views take colours, text,
// button, menu and field styles from here and nowhere else.
class DesktopLayoutTokens final
{
public:
    // Spacing and radius scale: layouts, margins and corners take their
    // pixels from these steps, so the density changes in one place.
    struct Space
    {
        static constexpr int none = 0;
        static constexpr int hairline = 1;
        static constexpr int xxs = 2;
        static constexpr int xs = 4;
        static constexpr int sm = 6;
        static constexpr int md = 8;
        static constexpr int ml = 10;
        static constexpr int lg = 12;
        static constexpr int xl = 16;
        static constexpr int xxl = 20;
        static constexpr int xxxl = 24;
        static constexpr int huge = 32;
    };
    struct Radius
    {
        static constexpr int xs = 4;
        static constexpr int sm = 6;
        static constexpr int md = 8;
        static constexpr int lg = 10;
        static constexpr int xl = 12;
        static constexpr int sheet = 18;
    };
    // Heights and sides of fixed-size controls, smallest first.
    struct Control
    {
        static constexpr int ring = 14;           // the timer's ring
        static constexpr int glyph = 16;          // an icon box, a spinner, a divider's height
        static constexpr int chip = 24;           // the title bar's chips
        static constexpr int sectionAction = 24;  // sidebar section actions
        static constexpr int titlebarButton = 26; // title-bar icon buttons
        static constexpr int iconButton = 28;     // icon buttons, close buttons
        static constexpr int compact = 30;        // sidebar search field, tab buttons
        static constexpr int row = 32;            // menu and switch rows
        static constexpr int button = 34;         // dialog buttons
        static constexpr int textButton = 36;     // the least height of a text button
        static constexpr int comfortable = 40;    // table headers, fields and rows of popups
        static constexpr int avatar = 40;         // the placeholder avatar
        static constexpr int field = 48;          // text fields, headers and option rows of dialogs
        static constexpr int footer = 52;         // action rows at a dialog's foot
    };
    // Fixed hues of file types (the Material 500 shades), the same in light
    // and dark mode.
    struct FileTypeColor
    {
        static constexpr QRgb image = 0xFF4CAF50;
        static constexpr QRgb video = 0xFF9C27B0;
        static constexpr QRgb audio = 0xFFFF9800;
        static constexpr QRgb pdf = 0xFFF44336;
        static constexpr QRgb document = 0xFF2196F3;
        static constexpr QRgb code = 0xFF009688;
        static constexpr QRgb archive = 0xFF795548;
    };
    // Black at an opacity: shadows, dimming barriers and scrims.
    static QColor shadowColor(double opacity);

    DesktopLayoutTokens(const DesktopThemePalette &palette, bool dark, QFont baseFont = QFont());
    // The palette attached to the theme, or the default preset's for its
    // brightness; the theme's error colour and its text family and scale.
    static DesktopLayoutTokens forTheme(const AppTheme &theme);

    // The tokens of the theme service's current preset and brightness.
    static const DesktopLayoutTokens &current();
    // A preset id (none: the default preset) and a brightness.
    static DesktopLayoutTokens forScheme(const std::optional<QString> &desktopScheme, bool dark);
    static void refreshCurrent();
    // Shows `tokens` as the current ones until the next refresh: the frames of
    // a theme transition.
    static void showCurrent(const DesktopLayoutTokens &tokens);
    static void resetForTesting();

    // These tokens are the theme's own (current() or a copy of it), so styles
    // built from them follow later theme changes.
    bool followsTheme() const { return _followsTheme; }
    // How a style built from these tokens is built again after a theme change;
    // none unless they are the theme's own.
    template <class Style, class Build>
    Rederive<Style> rederive(Build build) const
    {
        return _followsTheme ? Rederive<Style>(typename Rederive<Style>::Build(std::move(build))) : Rederive<Style>();
    }
    // The way from these tokens to `to` by t: every palette role and neutral
    // grey interpolated, brightness and text those of `to`.
    DesktopLayoutTokens lerp(const DesktopLayoutTokens &to, double t) const;

    const DesktopThemePalette &palette() const { return _palette; }
    bool isDark() const { return _dark; }

    QColor surfaceColor() const;
    QColor surfaceSoftColor() const;
    QColor textColor() const;
    QColor mutedColor() const;
    QColor faintColor() const;
    QColor primaryColor() const;
    QColor primaryStrongColor() const;
    QColor popupShadowColor() const;
    QColor blueColor() const;
    QColor amberColor() const;
    QColor roseColor() const;
    QColor surfaceRaisedColor() const;
    QColor violetColor() const;
    QColor errorColor() const;
    QColor onPrimaryColor() const;

    QColor line(double alpha = 0.08) const;
    QColor primarySoft(double alpha = 0.12) const;
    QColor splitLayoutDividerColor() const { return line(0.06); }
    QColor surfaceMixColor() const;
    QColor neutralSurfaceMixColor(double t) const;
    static QColor surfaceMix(double surfaceWeight = 0.96);

    QColor neutralBackgroundColor() const;
    QColor neutralSurfaceColor() const;
    QColor neutralSurfaceSoftColor() const;
    QColor neutralSurfaceRaisedColor() const;
    QColor neutralSurfaceHoverColor() const;
    QColor neutralSurfacePressedColor() const;
    QColor neutralTextColor() const;
    QColor neutralMutedColor() const;
    QColor neutralFaintColor() const;
    QColor neutralLineColor(double opacity = 0.08) const;
    QColor floatingPanelLineColor() const { return neutralLineColor(0.08); }
    static QColor neutralBackgroundForBrightness(bool dark);
    static QColor neutralSurfaceRaisedForBrightness(bool dark);
    static QColor neutralLineColorForBrightness(bool dark);

    // A text size of the design scaled by the theme's font size, and the
    // theme's font at that size.
    int fontPx(int px) const;
    QFont font(int px, QFont::Weight weight = QFont::Normal) const;
    double fontScale() const { return _fontScale; }

    TextStyle dialogTitleStyle() const;
    TextStyle dialogBodyStyle() const;
    TextStyle dialogMutedStyle() const;

    ButtonStyle primaryButtonStyle() const;
    ButtonStyle secondaryButtonStyle() const;
    ButtonStyle dangerButtonStyle() const;
    ButtonStyle iconButtonStyle(bool primary = false, bool selected = false) const;
    ButtonStyle titlebarIconButtonStyle(bool selected = false) const;

    MenuPanelStyle popupMenuPanelStyle(int width) const;
    MenuItemStyle popupMenuItemStyle(int width, bool danger = false, int height = 36) const;
    FieldStyle desktopFieldDecoration(bool neutral = false) const;

private:
    QColor neutral(std::uint32_t dark, std::uint32_t light) const;

    DesktopThemePalette _palette;
    bool _dark;
    QFont _baseFont;
    double _fontScale = 1.0;
    // 0 light, 1 dark: the neutral greys between the two during a transition.
    double _darkness = 0;
    bool _followsTheme = false;
    std::optional<QColor> _error;
};

QColor toQColor(const ArgbColor &color);

} // namespace tavrio
