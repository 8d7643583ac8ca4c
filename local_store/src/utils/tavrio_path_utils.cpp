/*
 * Finds the data root by looking for a configured path in the settings file beside the executable
 * and falling back to a folder under the user's documents. The lookup runs from getTavrioPath
 * through getProperty, which loads and parses the file only when the key is not yet cached. The
 * cache and a test override for the executable path live in one process-wide state, which has no
 * locking of its own.
 */
#include "local_store/src/utils/tavrio_path_utils.h"

#include "base/app_paths.h"
#include "base/reset_registry.h"
#include "local_store/src/database/console.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace local_store {

namespace {

const QString kKey = QStringLiteral("tavrio.path");

struct State
{
    QMap<QString, QString> cache;
    std::optional<QString> exePathOverride;
};

// Built on first use, which also registers the reset hook once, so the state can be cleared
// between tests.
State &state()
{
    static State s;
    [[maybe_unused]] static const bool registered = base::registerReset(&TavrioPathUtils::resetForTesting);
    return s;
}

} // namespace

// "C:\app\x.exe" gives "C:/app". For "/x" the only slash is at position 0, so the result is empty
// and joinPath then yields "/settings.properties".
QString TavrioPathUtils::folderOf(const QString &executablePath)
{
    QString path = executablePath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    return path.left(slash);
}

QString TavrioPathUtils::getExePath()
{
    if (state().exePathOverride)
        return folderOf(*state().exePathOverride);
    // The executable's own folder, as base reports it; a file name is added
    // so the folder rule applies the same way to both.
    return folderOf(QString(base::executableDir() + QStringLiteral("/tavrio")));
}

QString TavrioPathUtils::joinPath(const QString &folder)
{
    QString path = QString(folder + QStringLiteral("/settings.properties"));
    // One pass is not enough for longer runs: "////" first becomes "//" and only the second pass
    // makes it "/".
    while (path.contains(QLatin1String("//")))
        path.replace(QLatin1String("//"), QLatin1String("/"));
    return path;
}

QCoro::Task<QString> TavrioPathUtils::getSettingsPropertiesPath()
{
    co_return joinPath(getExePath());
}

QMap<QString, QString> TavrioPathUtils::parseProperties(const QString &text)
{
    // The key is matched untrimmed, so a line such as "# note=1" or one with a space before the
    // key is dropped.
    static const QRegularExpression keyPattern(QStringLiteral("^[a-zA-Z0-9_.$\\-]+$"));
    QMap<QString, QString> out;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        QString l = line;
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        // Splits at the first "=" only, so "a=b=c" gives key "a" with value "b=c".
        const qsizetype eq = l.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = l.left(eq);
        if (key.isEmpty() || !keyPattern.match(key).hasMatch())
            continue;
        out.insert(key, l.mid(eq + 1).trimmed());
    }
    return out;
}

// A file that cannot be opened or decoded is reported on the console and leaves the cache as it
// was; nothing is thrown.
void TavrioPathUtils::loadProperties()
{
    const QString path = joinPath(getExePath());
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        printLine(QString(QStringLiteral("读取配置文件失败: ") + file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    auto decoder = QStringDecoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    // The error state is known only after the decoder has run, so this check must follow the
    // conversion.
    if (decoder.hasError()) {
        printLine(QStringLiteral("读取配置文件失败: invalid UTF-8"));
        return;
    }
    // Replaces the whole cache, so keys from an earlier load do not linger.
    state().cache = parseProperties(text);
}

static std::optional<QString> cachedProperty()
{
    const auto it = state().cache.constFind(kKey);
    if (it == state().cache.constEnd())
        return std::nullopt;
    return *it;
}

// Once the key is cached, later edits to the file go unseen until a reset. While the key is
// absent, every call reads the file again.
QCoro::Task<std::optional<QString>> TavrioPathUtils::getProperty()
{
    if (!state().cache.contains(kKey))
        loadProperties();
    co_return cachedProperty();
}

QCoro::Task<QString> TavrioPathUtils::getTavrioPath()
{
    const std::optional<QString> configured = co_await getProperty();
    // An empty value counts as not configured and also leads to the documents folder.
    co_return configured && !configured->isEmpty() ? *configured : QString(base::documentsDir() + QStringLiteral("/tavrio"));
}

// Leaves the cache alone, so a path already cached still wins. Call resetForTesting first and set
// the override afterwards, because the reset clears both.
void TavrioPathUtils::setExecutablePathForTesting(std::optional<QString> path)
{
    state().exePathOverride = std::move(path);
}

void TavrioPathUtils::resetForTesting()
{
    state().cache.clear();
    state().exePathOverride.reset();
}

} // namespace local_store
