#pragma once

#include "app/service/theme/argb_color.h"

#include <QObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

// The user's look-and-feel settings, held in memory and kept under the
// "theme." keys. Every setter stores, writes and then notifies (`changed`),
// whether or not the value changed.
class ThemeServiceImpl final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThemeServiceImpl)

public:
    static constexpr std::uint32_t kDefaultPrimary = 0xFF2196F3;

    static ThemeServiceImpl &instance();
    static void resetForTesting();

    QCoro::Task<void> init();

    const std::optional<QString> &brightness() const { return _brightness; }
    const std::optional<ArgbColor> &primaryColor() const { return _primaryColor; }
    const std::optional<QString> &backgroundImage() const { return _backgroundImage; }
    const std::optional<ArgbColor> &backgroundImageColor() const { return _backgroundImageColor; }
    double backgroundImageOpacity() const { return _backgroundImageOpacity; }
    const std::optional<QString> &fontFamily() const { return _fontFamily; }
    double fontSize() const { return _fontSize; }
    const std::optional<QString> &desktopScheme() const { return _desktopScheme; }

    QCoro::Task<void> setBrightness(QString brightness);
    QCoro::Task<void> setPrimaryColor(ArgbColor color);
    QCoro::Task<void> setBackgroundColor(ArgbColor color);
    QCoro::Task<void> setFontSize(double size);
    QCoro::Task<void> setDesktopThemeScheme(QString id);
    QCoro::Task<void> setBackgroundImage(std::optional<QString> path);
    QCoro::Task<void> setBackgroundImageColor(std::optional<ArgbColor> color);
    QCoro::Task<void> setBackgroundImageOpacity(double opacity);

    QCoro::Task<QStringList> readHistoryBackgroundImages();
    QCoro::Task<void> setHistoryBackgroundImages(QStringList paths);
    QCoro::Task<void> addHistoryBackgroundImage(QString path);
    // Drops the first entry; deletes the file only when it lies in the app's
    // own wallpaper folder, so a picture of the user's stays where it is.
    QCoro::Task<void> removeHistoryBackgroundImage(QString path);

    // The folder wallpapers copied by the app live in.
    static QString wallpaperDir();

    // The stored text forms.
    static QString colorText(const ArgbColor &color);
    static std::optional<ArgbColor> parseColorText(const std::optional<QString> &text);
    static QString doubleText(double value);

Q_SIGNALS:
    void changed();

private:
    ThemeServiceImpl() = default;
    void write(const char *key, const QVariant &value);

    std::optional<QString> _brightness;
    std::optional<ArgbColor> _primaryColor;
    std::optional<QString> _backgroundImage;
    std::optional<ArgbColor> _backgroundImageColor;
    double _backgroundImageOpacity = 1.0;
    std::optional<QString> _fontFamily;
    double _fontSize = 16.0;
    std::optional<QString> _desktopScheme;
};

} // namespace tavrio
