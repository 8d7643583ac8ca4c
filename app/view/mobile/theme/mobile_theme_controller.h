#pragma once

#include "app/service/theme/argb_color.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tavrio {

// The mobile theme page: dark mode, text size, theme colour, wallpaper with
// its history, opacity and mask, and the animations switch. Each change goes
// to the theme service at once; the page's own choices to the config store.
class MobileThemeController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    explicit MobileThemeController(QObject *parent = nullptr);

    bool darkMode = false;
    int fontSize = 14;
    QString themeColor = QStringLiteral("blue");
    bool enableAnimations = true;
    QStringList historyImages;
    std::optional<QString> currentImage;
    // The gallery: one picked image's path, empty when nothing was picked.
    std::function<QCoro::Task<QString>(QWidget *context)> imagePicker;

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

    void loadSettings();
    QCoro::Task<void> loadBackgroundData();
    QCoro::Task<void> updateDarkMode(bool dark);
    QCoro::Task<void> updateFontSize(int size);
    QCoro::Task<void> updateThemeColor(QString name);
    void updateEnableAnimations(bool on);
    QCoro::Task<void> updateBackgroundImageOpacity(double opacity);
    QCoro::Task<void> updateBackgroundImageColor(std::optional<ArgbColor> color);
    QCoro::Task<void> clearBackgroundImage();
    QCoro::Task<void> selectBackgroundImage(QString path);
    QCoro::Task<void> pickBackgroundImage();
    QCoro::Task<void> removeBackgroundImage(QString path);
    // The current wallpaper is set and its file is there.
    bool hasBackgroundImage() const;
    double backgroundImageOpacity() const;
    std::optional<ArgbColor> backgroundImageColor() const;

    // Where picked pictures are copied: Documents/backgrounds.
    static QString backgroundsFolder();
    // Copies a picked picture there as background_<ms><.ext>; none on any failure.
    static QCoro::Task<std::optional<QString>> saveImageToAppDirectory(QString source);
};

} // namespace tavrio
