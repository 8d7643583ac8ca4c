/*
 * Connects the theme page to the theme service, the stored settings and the wallpaper files. The
 * public fields mirror what the page shows: loadSettings fills them, and the update methods change
 * them, pass the value on and then call updateView. Much of the work is in coroutines that can
 * outlive the page, so they hold a QPointer to the controller and test it after a wait before
 * touching members. A picked wallpaper is first copied into the app's folder, then selected and
 * added to the history; removal undoes these steps.
 */
#include "app/view/mobile/theme/mobile_theme_controller.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/view/mobile/theme/mobile_theme_colors.h"
#include "app/view/mobile/theme/mobile_theme_keys.h"
#include "base/app_paths.h"
#include "base/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <exception>

namespace tavrio {

namespace {

ThemeServiceImpl &theme()
{
    return ThemeServiceImpl::instance();
}

ConfigServiceImpl &config()
{
    return ConfigServiceImpl::instance();
}

// A copy this page made: directly in its folder and named by it.
bool isOwnCopy(const QString &path)
{
    const QFileInfo file(path);
    // Both folders are cleaned before comparing, so "a/./b" equals "a/b". A file in a subfolder
    // does not count, even with the right prefix.
    return file.fileName().startsWith(QLatin1String("background_"))
           && QDir::cleanPath(file.absolutePath()) == QDir::cleanPath(MobileThemeController::backgroundsFolder());
}

} // namespace

MobileThemeController::MobileThemeController(QObject *parent) : MvcContextController(parent) {}

void MobileThemeController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    loadSettings();
}

void MobileThemeController::onReplace(QWidget *, ui_kit::MvcController *)
{
    // Each visit builds its own controller and page; nothing is handed over.
}

QString MobileThemeController::backgroundsFolder()
{
    return QDir(base::documentsDir()).filePath(QStringLiteral("backgrounds"));
}

void MobileThemeController::loadSettings()
{
    darkMode = theme().brightness() == QStringLiteral("dark");
    // Drops any fraction: 16.5 is shown as 16.
    fontSize = int(theme().fontSize());
    // The service's colour wins over the stored name. It may be one the table lacks, so the page
    // marks the nearest entry; the stored name, or blue, serves when the service has none.
    if (const auto primary = theme().primaryColor())
        themeColor = nearestThemeColorName(*primary);
    else
        themeColor = config().readConfig<QString>(mobile_theme_keys::themeColor).value_or(QStringLiteral("blue"));
    enableAnimations = config().readConfig<bool>(mobile_theme_keys::enableAnimations).value_or(true);
    // Not awaited: the task runs at once up to its first suspension, so currentImage is set before
    // the update below, and the history brings a second update when it arrives.
    loadBackgroundData();
    updateView();
}

QCoro::Task<void> MobileThemeController::loadBackgroundData()
{
    QPointer<MobileThemeController> self(this);
    currentImage = theme().backgroundImage();
    QStringList history;
    try {
        history = co_await theme().readHistoryBackgroundImages();
    } catch (const std::exception &e) {
        // An unreadable history shows as none; the next addition rewrites it.
        qWarning().noquote() << "[MobileTheme] wallpaper history unreadable:" << e.what();
    }
    // The controller may be gone after the wait; members must not be touched then.
    if (!self)
        co_return;
    historyImages = history;
    updateView();
}

// The field and the stored setting change at once, while the view is updated after the service has
// applied the brightness.
QCoro::Task<void> MobileThemeController::updateDarkMode(bool dark)
{
    darkMode = dark;
    config().writeConfig(mobile_theme_keys::darkMode, QVariant(dark));
    QPointer<MobileThemeController> self(this);
    co_await theme().setBrightness(dark ? QStringLiteral("dark") : QStringLiteral("light"));
    if (self)
        updateView();
}

QCoro::Task<void> MobileThemeController::updateFontSize(int size)
{
    fontSize = size;
    config().writeConfig(mobile_theme_keys::fontSize, QVariant(size));
    QPointer<MobileThemeController> self(this);
    co_await theme().setFontSize(double(size));
    if (self)
        updateView();
}

// Takes the name by value, as a reference could dangle once the coroutine suspends. A name missing
// from the table is still stored and shown, but the service keeps its colour.
QCoro::Task<void> MobileThemeController::updateThemeColor(QString name)
{
    themeColor = name;
    config().writeConfig(mobile_theme_keys::themeColor, QVariant(name));
    QPointer<MobileThemeController> self(this);
    if (const auto color = themeColorByName(name)) {
        co_await theme().setPrimaryColor(*color);
        if (!self)
            co_return;
    }
    updateView();
}

// No service call here: the flag lives in the stored settings, so this needs no coroutine.
void MobileThemeController::updateEnableAnimations(bool on)
{
    enableAnimations = on;
    config().writeConfig(mobile_theme_keys::enableAnimations, QVariant(on));
    updateView();
}

QCoro::Task<void> MobileThemeController::updateBackgroundImageOpacity(double opacity)
{
    QPointer<MobileThemeController> self(this);
    co_await theme().setBackgroundImageOpacity(opacity);
    if (self)
        updateView();
}

QCoro::Task<void> MobileThemeController::updateBackgroundImageColor(std::optional<ArgbColor> color)
{
    QPointer<MobileThemeController> self(this);
    co_await theme().setBackgroundImageColor(color);
    if (self)
        updateView();
}

// Unsets the wallpaper but leaves its file and the history alone, so it can be selected again.
QCoro::Task<void> MobileThemeController::clearBackgroundImage()
{
    currentImage.reset();
    QPointer<MobileThemeController> self(this);
    co_await theme().setBackgroundImage(std::nullopt);
    if (self)
        updateView();
}

QCoro::Task<void> MobileThemeController::selectBackgroundImage(QString path)
{
    QPointer<MobileThemeController> self(this);
    // A history entry's file may have been deleted meanwhile. Such an entry is dropped from the
    // history instead of being selected, and the current wallpaper stays.
    if (QFileInfo(path).isFile()) {
        currentImage = path;
        co_await theme().setBackgroundImage(path);
        if (!self)
            co_return;
        // Selecting a picture already in the history must not list it twice. The local list grows
        // after the service call, so a failed call leaves it unchanged.
        if (!historyImages.contains(path)) {
            co_await theme().addHistoryBackgroundImage(path);
            if (!self)
                co_return;
            historyImages << path;
        }
    } else {
        co_await theme().removeHistoryBackgroundImage(path);
        if (!self)
            co_return;
        historyImages.removeOne(path);
    }
    updateView();
}

// Returns the new file's path, or nullopt when the copy fails. It uses no members after the wait,
// so it needs no QPointer.
QCoro::Task<std::optional<QString>> MobileThemeController::saveImageToAppDirectory(QString source)
{
    const QString folder = backgroundsFolder();
    const QFileInfo info(source);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // Two picks within one millisecond still get names of their own.
    qint64 ms = base::Clock::current().nowMs();
    QString target;
    do {
        // The counter moves on after each try: if background_1000.jpg exists, background_1001.jpg
        // is next.
        target = QDir(folder).filePath(QStringLiteral("background_") + QString::number(ms++) + suffix);
    } while (QFileInfo::exists(target));
    // Pictures can be large: the copy runs off the UI thread.
    const bool copied = co_await QtConcurrent::run([folder, source, target] {
        return QDir().mkpath(folder) && QFileInfo(source).isFile() && !QFileInfo::exists(target)
               && QFile::copy(source, target);
    });
    if (!copied)
        co_return std::nullopt;
    co_return target;
}

QCoro::Task<void> MobileThemeController::pickBackgroundImage()
{
    QPointer<MobileThemeController> self(this);
    try {
        // Without a picker the path is empty, which ends the method just as an empty result from
        // the picker does.
        const QString picked = imagePicker ? co_await imagePicker(context()) : QString();
        if (!self || picked.isEmpty())
            co_return;
        const auto copy = co_await saveImageToAppDirectory(picked);
        if (!self || !copy)
            co_return;
        // Selects the copy, so the wallpaper does not depend on the original file staying in
        // place.
        co_await selectBackgroundImage(*copy);
    } catch (const std::exception &e) {
        // Picking fails without a message.
        qWarning().noquote() << "[MobileTheme] wallpaper not picked:" << e.what();
    }
}

QCoro::Task<void> MobileThemeController::removeBackgroundImage(QString path)
{
    QPointer<MobileThemeController> self(this);
    try {
        // The service goes first: if it throws, the file, the list and the current wallpaper all
        // stay as they were.
        co_await theme().removeHistoryBackgroundImage(path);
    } catch (const std::exception &e) {
        qWarning().noquote() << "[MobileTheme] wallpaper not removed:" << e.what();
        co_return;
    }
    if (!self)
        co_return;
    // The service deletes only in its own folder; the copies this page made are
    // its to delete, and a picture from anywhere else stays.
    if (isOwnCopy(path) && QFileInfo(path).isFile())
        QFile::remove(path);
    historyImages.removeOne(path);
    // Removing the wallpaper in use also unsets it in the service, which would otherwise keep a
    // path that was just removed.
    if (currentImage == path) {
        currentImage.reset();
        co_await theme().setBackgroundImage(std::nullopt);
        if (!self)
            co_return;
    }
    updateView();
}

// Looks at the disk on each call, so a wallpaper whose file has vanished counts as none even while
// currentImage still holds its path.
bool MobileThemeController::hasBackgroundImage() const
{
    return currentImage && !currentImage->isEmpty() && QFileInfo(*currentImage).isFile();
}

// Read straight from the service, with no copy here that could go stale.
double MobileThemeController::backgroundImageOpacity() const
{
    return theme().backgroundImageOpacity();
}

std::optional<ArgbColor> MobileThemeController::backgroundImageColor() const
{
    return theme().backgroundImageColor();
}

} // namespace tavrio
