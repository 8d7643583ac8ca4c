#pragma once

#include <QColor>

#include <optional>

namespace ui_kit {

// The colours of the current theme that the kit's widgets read. The application's
// theme fills one of these and hands it to `appColor().build(...)`; the defaults
// are a light theme so the kit draws sensibly before that happens (and in tests).
struct AppThemeData
{
    bool dark = false;
    QColor primary = QColor::fromRgba(0xFF2196F3);
    QColor onPrimary = QColor::fromRgba(0xFFFFFFFF);
    QColor surface = QColor::fromRgba(0xFFFFFFFF);
    QColor surfaceContainer = QColor::fromRgba(0xFFF3EDF7);
    QColor surfaceTint = QColor::fromRgba(0xFF2196F3);
    QColor dialogBackground = QColor::fromRgba(0xFFFFFFFF);
    QColor shadow = QColor::fromRgba(0xFF000000);
    QColor hint = QColor::fromRgba(0x99000000);
    QColor divider = QColor::fromRgba(0x1F000000);
    QColor barrier = QColor::fromRgba(0x8A000000);
    // Body-medium text colour; none falls back by brightness.
    std::optional<QColor> bodyText;
    // The newer design generation's defaults (dialogs).
    bool useMaterial3 = true;

    static AppThemeData darkTheme();
};

// Holder of the theme last given; widgets read their default colours from here.
class AppColor final
{
public:
    void build(const AppThemeData &theme) { _themeData = theme; }
    const std::optional<AppThemeData> &themeData() const { return _themeData; }
    // The theme given, or the defaults before the first build.
    const AppThemeData &theme() const;

    QColor textColor() const;
    QColor hintColor() const { return theme().hint; }
    QColor splitColor() const;
    QColor primary() const { return theme().primary; }

private:
    std::optional<AppThemeData> _themeData;
};

AppColor &appColor();

// A colour with its alpha replaced by `opacity`.
QColor withOpacity(QColor colour, double opacity);

} // namespace ui_kit
