#pragma once

#include "app/service/theme/argb_color.h"
#include "app/view/desktop/settings/pane/settings_pane_controller.h"

#include <qcoro/qcorotask.h>

#include <QStringList>

#include <functional>

#include <optional>
#include <utility>
#include <vector>

namespace tavrio {

struct DesktopThemePreset;

// 外观: dark mode, the desktop preset, the font size, the background pattern
// and the wallpaper with its opacity and mask. Theme values go through the
// theme service, which repaints every window; the pattern through the store.
class AppearanceSettingsController final : public SettingsPaneController
{
    Q_OBJECT

public:
    static inline const QString kDarkModeKey = QStringLiteral("settings.darkMode");
    static inline const QString kFontSizeKey = QStringLiteral("settings.fontSize");
    static inline const QString kPatternKey = QStringLiteral("settings.backgroundPattern");

    explicit AppearanceSettingsController(QObject *owner);

    // The sixteen pattern ids with their labels, "none" first.
    static const std::vector<std::pair<QString, QString>> &patternOptions();
    static QString getPatternName(const QString &id);
    // The seven mask swatches; the first (alpha 0) clears the mask.
    static const std::vector<std::uint32_t> &maskColors();

    bool darkMode() const { return _darkMode; }
    int fontSize() const { return _fontSize; }
    const QString &desktopPresetId() const { return _presetId; }
    const DesktopThemePreset &desktopThemePreset() const;
    const QString &backgroundPattern() const { return _patternId; }
    const QStringList &imageHistory() const { return _history; }
    const std::optional<QString> &currentImage() const { return _currentImage; }
    double backgroundImageOpacity() const;
    std::optional<ArgbColor> backgroundImageColor() const;
    // The current image is set and its file exists.
    bool hasBackgroundImage() const;

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

    QCoro::Task<void> loadBackgroundData();
    QCoro::Task<void> updateDarkMode(bool dark);
    QCoro::Task<void> updateFontSize(int size);
    QCoro::Task<void> updateDesktopThemeScheme(QString id);
    void updateBackgroundPattern(const QString &id);
    QCoro::Task<void> updateBackgroundImageOpacity(double opacity);
    QCoro::Task<void> updateBackgroundImageColor(std::optional<ArgbColor> color);
    // Lets the user choose a picture, then uses it; true when one became current.
    QCoro::Task<bool> pickBackgroundImage(QWidget *dialogContext);
    // Copies a chosen picture into the backgrounds folder and makes it current.
    QCoro::Task<bool> useNewBackgroundImage(QString source);
    // True when the path became current; a missing file leaves the history instead.
    QCoro::Task<bool> selectBackgroundImage(QString path);
    // Drops a history entry and its copy; the current picture with it.
    QCoro::Task<void> removeBackgroundImage(QString path);
    QCoro::Task<void> clearBackgroundImage();

    // The picture chooser: a file dialog unless a test stands in. Empty: cancelled.
    std::function<QCoro::Task<QString>(QWidget *context)> imagePicker;

    // The folder chosen pictures are copied to, under the documents folder.
    static QString backgroundsFolder();

private:
    bool _darkMode = false;
    int _fontSize = 14;
    QString _presetId = QStringLiteral("classic");
    QString _patternId = QStringLiteral("none");
    QStringList _history;
    std::optional<QString> _currentImage;
};

} // namespace tavrio
