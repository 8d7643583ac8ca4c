/*
 * Keeps the theme settings in memory and mirrors them as text in the configuration store. init
 * loads the cached fields; after that most setters update their field, write the text and then
 * emit changed, so a listener already finds the new state. Colours and doubles pass through a pair
 * of text conversions, one for each direction. The image history is not cached: its operations
 * read or rewrite a JSON array in the store.
 */
#include "app/service/theme/theme_service_impl.h"
#include "base/app_context.h"

#include "app/service/config/config_service_impl.h"
#include "base/app_paths.h"
#include "base/error.h"
#include "base/json_util.h"
#include "base/reset_registry.h"
#include "base/safe_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <memory>

namespace tavrio {

namespace {

std::unique_ptr<ThemeServiceImpl> &slot()
{
    static std::unique_ptr<ThemeServiceImpl> service;
    return service;
}

ConfigServiceImpl &store()
{
    return ConfigServiceImpl::instance();
}

// Stored values are texts; a reader takes what it finds as text.
std::optional<QString> readText(const char *key, const std::optional<QString> &fallback)
{
    // The fallback goes to the store as the default value. An invalid or null result still becomes
    // nullopt, so callers must handle an empty result even when they passed a fallback.
    const QVariant value = store().readValue(QString::fromLatin1(key), fallback ? QVariant(*fallback) : QVariant());
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

double readDouble(const char *key, double fallback)
{
    const auto text = readText(key, ThemeServiceImpl::doubleText(fallback));
    bool ok = false;
    // Without text ok stays false, so absent and unparsable values both end in the fallback.
    const double value = text ? text->toDouble(&ok) : 0;
    return ok ? value : fallback;
}

} // namespace

ThemeServiceImpl &ThemeServiceImpl::instance()
{
    base::AppContext::checkLookup("ThemeServiceImpl");
    auto &s = slot();
    if (!s) {
        s.reset(new ThemeServiceImpl);
        // The static makes the registration happen once per process, even when a reset has emptied
        // the slot and the service is built again.
        [[maybe_unused]] static const bool registered = base::registerReset(&ThemeServiceImpl::resetForTesting);
    }
    return *s;
}

void ThemeServiceImpl::resetForTesting()
{
    slot().reset();
}

QString ThemeServiceImpl::colorText(const ArgbColor &color)
{
    // The unsigned cast keeps the number positive when alpha is high: 0xFF000000 is written as
    // 4278190080.
    return QString::number(quint32(color.argb()));
}

std::optional<ArgbColor> ThemeServiceImpl::parseColorText(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qlonglong value = text->toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // Parsing as signed 64-bit and keeping the low 32 bits accepts both spellings of a colour:
    // 4278190080 and -16777216 both give 0xFF000000.
    return ArgbColor::fromArgb(std::uint32_t(quint64(value) & 0xFFFFFFFFu));
}

QString ThemeServiceImpl::doubleText(double value)
{
    char buffer[64];
    // Without a precision to_chars writes the shortest text that reads back as the same double,
    // independent of the locale; 64 bytes are ample for that.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    // Whole numbers get a decimal part, so 16 becomes "16.0", while 0.5, 1e+30, inf and nan stay
    // as they are.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1String("inf"))
        && !text.contains(QLatin1String("nan")))
        text += QStringLiteral(".0");
    return text;
}

QString ThemeServiceImpl::wallpaperDir()
{
    return QDir(base::dataRoot()).filePath(QStringLiteral("wallpapers"));
}

QCoro::Task<void> ThemeServiceImpl::init()
{
    _brightness = readText("theme.brightness", QStringLiteral("light"));
    // The default takes the same route as a stored value, as decimal text. Text that is present
    // but not a number leaves the colour empty instead of giving the default.
    _primaryColor = parseColorText(readText("theme.primaryColor", QString::number(kDefaultPrimary)));
    _backgroundImage = readText("theme.backgroundImage", std::nullopt);
    _backgroundImageOpacity = readDouble("theme.backgroundImageOpacity", 1.0);
    _backgroundImageColor = parseColorText(readText("theme.backgroundImageColor", std::nullopt));
    _fontFamily = readText("theme.fontFamily", QStringLiteral("OppoSans"));
    _fontSize = readDouble("theme.fontSize", 16.0);
    _desktopScheme = readText("theme.desktopScheme", QStringLiteral("classic"));
    // Emitted once, after all fields are loaded, so listeners never see a half-loaded theme.
    Q_EMIT changed();
    co_return;
}

void ThemeServiceImpl::write(const char *key, const QVariant &value)
{
    store().writeConfig(QString::fromLatin1(key), value);
}

QCoro::Task<void> ThemeServiceImpl::setBrightness(QString brightness)
{
    _brightness = brightness;
    write("theme.brightness", brightness);
    Q_EMIT changed();
    co_return;
}

QCoro::Task<void> ThemeServiceImpl::setPrimaryColor(ArgbColor color)
{
    _primaryColor = color;
    write("theme.primaryColor", colorText(color));
    Q_EMIT changed();
    co_return;
}

QCoro::Task<void> ThemeServiceImpl::setBackgroundColor(ArgbColor color)
{
    write("theme.backgroundColor", colorText(color));
    Q_EMIT changed();
    co_return;
}

QCoro::Task<void> ThemeServiceImpl::setFontSize(double size)
{
    _fontSize = size;
    write("theme.fontSize", doubleText(size));
    Q_EMIT changed();
    co_return;
}

QCoro::Task<void> ThemeServiceImpl::setDesktopThemeScheme(QString id)
{
    _desktopScheme = id;
    write("theme.desktopScheme", id);
    Q_EMIT changed();
    co_return;
}

QCoro::Task<void> ThemeServiceImpl::setBackgroundImage(std::optional<QString> path)
{
    _backgroundImage = path;
    // No path is written as an invalid QVariant, the form readText turns back into nullopt.
    write("theme.backgroundImage", path ? QVariant(*path) : QVariant());
    Q_EMIT changed();
    co_return;
}

QCoro::Task<void> ThemeServiceImpl::setBackgroundImageColor(std::optional<ArgbColor> color)
{
    _backgroundImageColor = color;
    write("theme.backgroundImageColor", color ? QVariant(colorText(*color)) : QVariant());
    Q_EMIT changed();
    co_return;
}

QCoro::Task<void> ThemeServiceImpl::setBackgroundImageOpacity(double opacity)
{
    _backgroundImageOpacity = opacity;
    write("theme.backgroundImageOpacity", doubleText(opacity));
    Q_EMIT changed();
    co_return;
}

QCoro::Task<QStringList> ThemeServiceImpl::readHistoryBackgroundImages()
{
    // value_or covers the case where readText returns nothing despite its fallback.
    const QString text = readText("theme.historyImages", QStringLiteral("[]")).value_or(QStringLiteral("[]"));
    const base::Json json = base::parseJson(text);
    QStringList paths;
    // A JSON null counts as an empty history; any other value that is not an array is an error.
    if (json.is_null())
        co_return paths;
    if (!json.is_array())
        throw base::Error(QStringLiteral("背景图片历史格式无效"));
    for (const auto &item : json)
        paths << (item.is_string() ? base::fromStd(item.get<std::string>()) : base::fromStd(item.dump()));
    co_return paths;
}

QCoro::Task<void> ThemeServiceImpl::setHistoryBackgroundImages(QStringList paths)
{
    base::Json json = base::Json::array();
    for (const auto &path : paths)
        json.push_back(base::toStd(path));
    write("theme.historyImages", base::jsonToString(json));
    Q_EMIT changed();
    co_return;
}

QCoro::Task<void> ThemeServiceImpl::addHistoryBackgroundImage(QString path)
{
    // If the stored history is malformed, the read throws here and the store is left untouched.
    QStringList paths = co_await readHistoryBackgroundImages();
    paths << path;
    co_await setHistoryBackgroundImages(paths);
}

QCoro::Task<void> ThemeServiceImpl::removeHistoryBackgroundImage(QString path)
{
    QStringList paths = co_await readHistoryBackgroundImages();
    paths.removeOne(path);
    // Only copies the app made itself; a picture chosen from elsewhere is the user's.
    if (QFileInfo(path).isFile() && base::isInside(wallpaperDir(), path)) {
        QFile file(path);
        // Throwing before the shortened list is written keeps the entry in the history when its
        // file could not be deleted. A file that no longer exists skips this block, and its entry
        // is simply dropped.
        if (!file.remove())
            throw base::Error(QStringLiteral("无法删除背景图片: ") + file.errorString());
    }
    co_await setHistoryBackgroundImages(paths);
}

} // namespace tavrio
