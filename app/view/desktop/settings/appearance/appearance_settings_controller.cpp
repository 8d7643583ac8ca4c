#include "app/view/desktop/settings/appearance/appearance_settings_controller.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/theme/desktop_theme_presets.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/widgets/file/file_dialog_service.h"
#include "base/app_paths.h"
#include "base/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <cmath>

namespace tavrio {

namespace {
ThemeServiceImpl &theme()
{
    return ThemeServiceImpl::instance();
}
} // namespace

AppearanceSettingsController::AppearanceSettingsController(QObject *owner) : SettingsPaneController(owner)
{
    imagePicker = [](QWidget *context) -> QCoro::Task<QString> {
        const auto path = co_await FileDialogService::openFile(
            context, QStringLiteral("选择背景图"),
            FileFilter{QStringLiteral("图片"),
                       {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("webp"),
                        QStringLiteral("bmp"), QStringLiteral("gif")}});
        co_return path.value_or(QString());
    };
}

const std::vector<std::pair<QString, QString>> &AppearanceSettingsController::patternOptions()
{
    static const std::vector<std::pair<QString, QString>> options = {
        {"none", "无花纹"},
        {"grid", "网格花纹"},
        {"checkered", "格子花纹"},
        {"dots", "点状花纹"},
        {"horizontalStripes", "水平条纹"},
        {"verticalStripes", "垂直条纹"},
        {"cloud", "云纹"},
        {"meander", "回纹"},
        {"swastika", "万字纹"},
        {"wave", "波浪纹"},
        {"bamboo", "竹节纹"},
        {"lantern", "灯笼纹"},
        {"chineseKnot", "中国结纹"},
        {"plumBlossom", "梅花纹"},
        {"bambooLeaf", "竹叶纹"},
        {"peachBlossom", "桃花纹"},
    };
    return options;
}

QString AppearanceSettingsController::getPatternName(const QString &id)
{
    for (const auto &[type, name] : patternOptions()) {
        if (type == id)
            return name;
    }
    return patternOptions().front().second;
}

const std::vector<std::uint32_t> &AppearanceSettingsController::maskColors()
{
    static const std::vector<std::uint32_t> colors = {0x00FFFFFF, 0x80FFFFFF, 0x80000000, 0x80E3F2FD,
                                                      0x80F5F5F5, 0x60FFFFFF, 0x60000000};
    return colors;
}

const DesktopThemePreset &AppearanceSettingsController::desktopThemePreset() const
{
    return DesktopThemePresets::resolve(_presetId);
}

double AppearanceSettingsController::backgroundImageOpacity() const
{
    return theme().backgroundImageOpacity();
}

std::optional<ArgbColor> AppearanceSettingsController::backgroundImageColor() const
{
    return theme().backgroundImageColor();
}

bool AppearanceSettingsController::hasBackgroundImage() const
{
    return _currentImage && !_currentImage->isEmpty() && QFileInfo::exists(*_currentImage);
}

QString AppearanceSettingsController::backgroundsFolder()
{
    return QDir(base::documentsDir()).filePath(QStringLiteral("backgrounds"));
}

void AppearanceSettingsController::onInit(QWidget *context, ui_kit::MvcViewBase *state)
{
    SettingsPaneController::onInit(context, state);
    _darkMode = theme().brightness() == QStringLiteral("dark");
    _fontSize = int(theme().fontSize());
    _presetId = theme().desktopScheme().value_or(QStringLiteral("classic"));
    _patternId = ConfigServiceImpl::instance()
                     .readConfig<QString>(kPatternKey, QStringLiteral("none"))
                     .value_or(QStringLiteral("none"));
    loadBackgroundData();
}

void AppearanceSettingsController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    if (auto *previous = qobject_cast<AppearanceSettingsController *>(old)) {
        _darkMode = previous->_darkMode;
        _fontSize = previous->_fontSize;
        _presetId = previous->_presetId;
        _patternId = previous->_patternId;
        _history = previous->_history;
        _currentImage = previous->_currentImage;
    }
}

QCoro::Task<void> AppearanceSettingsController::loadBackgroundData()
{
    QPointer<AppearanceSettingsController> self(this);
    _currentImage = theme().backgroundImage();
    const QStringList history = co_await theme().readHistoryBackgroundImages();
    if (!self)
        co_return;
    _history = history;
    updateView();
}

QCoro::Task<void> AppearanceSettingsController::updateDarkMode(bool dark)
{
    _darkMode = dark;
    ConfigServiceImpl::instance().writeConfig(kDarkModeKey, QVariant(dark));
    QPointer<AppearanceSettingsController> self(this);
    co_await theme().setBrightness(dark ? QStringLiteral("dark") : QStringLiteral("light"));
    if (self)
        updateView();
}

QCoro::Task<void> AppearanceSettingsController::updateFontSize(int size)
{
    _fontSize = size;
    ConfigServiceImpl::instance().writeConfig(kFontSizeKey, QVariant(size));
    QPointer<AppearanceSettingsController> self(this);
    co_await theme().setFontSize(double(size));
    if (self)
        updateView();
}

QCoro::Task<void> AppearanceSettingsController::updateDesktopThemeScheme(QString id)
{
    _presetId = id;
    QPointer<AppearanceSettingsController> self(this);
    co_await theme().setDesktopThemeScheme(id);
    if (self)
        updateView();
}

void AppearanceSettingsController::updateBackgroundPattern(const QString &id)
{
    _patternId = id;
    ConfigServiceImpl::instance().writeConfig(kPatternKey, QVariant(id));
    updateView();
}

QCoro::Task<void> AppearanceSettingsController::updateBackgroundImageOpacity(double opacity)
{
    // The slider's steps are twentieths; a step lands on one exactly, not a
    // neighbour of it, so its shortest decimal is the step's own.
    const double step = std::clamp(std::round(opacity * 20) / 20, 0.0, 1.0);
    QPointer<AppearanceSettingsController> self(this);
    co_await theme().setBackgroundImageOpacity(step);
    if (self)
        updateView();
}

QCoro::Task<void> AppearanceSettingsController::updateBackgroundImageColor(std::optional<ArgbColor> color)
{
    QPointer<AppearanceSettingsController> self(this);
    co_await theme().setBackgroundImageColor(color);
    if (self)
        updateView();
}

QCoro::Task<bool> AppearanceSettingsController::pickBackgroundImage(QWidget *dialogContext)
{
    QPointer<AppearanceSettingsController> self(this);
    const QString source = imagePicker ? co_await imagePicker(dialogContext) : QString();
    if (!self || source.isEmpty())
        co_return false;
    co_return co_await useNewBackgroundImage(source);
}

QCoro::Task<bool> AppearanceSettingsController::useNewBackgroundImage(QString source)
{
    const QFileInfo info(source);
    if (!info.isFile())
        co_return false;
    QDir().mkpath(backgroundsFolder());
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString copy = QDir(backgroundsFolder())
                             .filePath(QStringLiteral("background_") + QString::number(base::Clock::current().nowMs())
                                       + suffix);
    if (!QFile::copy(source, copy))
        co_return false;
    // Left meanwhile: the copy stays, nothing is stored.
    if (!mounted())
        co_return false;
    co_return co_await selectBackgroundImage(copy);
}

QCoro::Task<bool> AppearanceSettingsController::selectBackgroundImage(QString path)
{
    QPointer<AppearanceSettingsController> self(this);
    if (!QFileInfo::exists(path)) {
        co_await theme().removeHistoryBackgroundImage(path);
        if (!self)
            co_return false;
        _history.removeAll(path);
        updateView();
        co_return false;
    }
    _currentImage = path;
    co_await theme().setBackgroundImage(path);
    if (!self)
        co_return false;
    if (!_history.contains(path)) {
        co_await theme().addHistoryBackgroundImage(path);
        if (!self)
            co_return false;
        _history << path;
    }
    updateView();
    co_return true;
}

QCoro::Task<void> AppearanceSettingsController::removeBackgroundImage(QString path)
{
    QPointer<AppearanceSettingsController> self(this);
    co_await theme().removeHistoryBackgroundImage(path);
    if (!self)
        co_return;
    // The theme service deletes only in its own folder; the copies made here
    // are ours to delete, and nothing outside their folder ever is.
    const QFileInfo file(path);
    if (file.exists() && file.absoluteDir() == QDir(backgroundsFolder()))
        QFile::remove(path);
    _history.removeAll(path);
    if (_currentImage == path) {
        _currentImage.reset();
        co_await theme().setBackgroundImage(std::nullopt);
        if (!self)
            co_return;
    }
    updateView();
}

QCoro::Task<void> AppearanceSettingsController::clearBackgroundImage()
{
    _currentImage.reset();
    QPointer<AppearanceSettingsController> self(this);
    co_await theme().setBackgroundImage(std::nullopt);
    if (self)
        updateView();
}

} // namespace tavrio
