#include "app/service/mcp/screenshot_provider.h"

#include "base/app_paths.h"
#include "base/safe_path.h"

#include <QDir>
#include <QFileInfo>

namespace tavrio {

namespace {

std::shared_ptr<ScreenshotProvider> &slot()
{
    static std::shared_ptr<ScreenshotProvider> provider;
    return provider;
}

} // namespace

ScreenshotProvider::~ScreenshotProvider() = default;

void ScreenshotProvider::setInstance(std::shared_ptr<ScreenshotProvider> provider)
{
    slot() = std::move(provider);
}

std::shared_ptr<ScreenshotProvider> ScreenshotProvider::instance()
{
    return slot();
}

QString ScreenshotProvider::screenshotsFolder()
{
    return QDir(base::dataRoot()).filePath(QStringLiteral("screenshots"));
}

QString ScreenshotProvider::confinePath(const QString &requested)
{
    QString relative = requested;
    // "screenshots/a.png" names the folder itself, as the tool's default does.
    if (relative == QLatin1String("screenshots"))
        relative.clear();
    else if (relative.startsWith(QLatin1String("screenshots/")))
        relative = relative.mid(12);
    const QString folder = screenshotsFolder();
    if (relative.isEmpty())
        return folder;
    // The folder must exist so links on the way are resolved, not guessed.
    QDir().mkpath(folder);
    const QString resolved = base::requireInside(folder, relative);
    // A dangling link inside the folder would still be written through.
    if (QFileInfo(resolved).isSymLink())
        throw base::UnsafePathError(requested);
    return resolved;
}

} // namespace tavrio
