/*
 * Adapts the screenshot registry and capture service to the provider interface used by the MCP
 * tools. Lookups go straight to the registry, while captures are awaited on the service after
 * absolute paths are turned into folder-relative ones. Batch results come back as loosely keyed
 * maps and are converted to typed items here. The adapter keeps no state of its own.
 */
#include "app/widgets/debug/screenshot/screenshot_mcp_provider.h"

#include "app/widgets/debug/screenshot/screenshot_registry.h"
#include "app/widgets/debug/screenshot/screenshot_service.h"

#include <QDir>

namespace tavrio {

namespace {

// The tools hand over paths already inside the screenshots folder; the
// capture service takes them relative to it.
QString relativeToFolder(const QString &path)
{
    // With a folder of /data/shots, /data/shots/a/b.png becomes a/b.png, and the folder itself
    // becomes a single dot.
    return QDir(ScreenshotService::screenshotsFolder()).relativeFilePath(path);
}

} // namespace

bool ScreenshotMcpProvider::hasComponent(const QString &name) const
{
    return ScreenshotRegistry::hasComponent(name);
}

QList<ScreenshotProvider::Component> ScreenshotMcpProvider::componentInfo() const
{
    QList<Component> out;
    // Only name and description cross over.
    for (const QVariantMap &info : ScreenshotRegistry::componentInfo())
        out.append({info.value(QStringLiteral("name")).toString(), info.value(QStringLiteral("description")).toString()});
    return out;
}

QCoro::Task<std::optional<QString>> ScreenshotMcpProvider::captureToBase64(QString name, std::optional<double> width,
                                                                           std::optional<double> height, double scale)
{
    // The name arrives by value, so the coroutine has its own copy that stays valid while the
    // capture is suspended.
    co_return co_await ScreenshotService::captureToBase64(name, width, height, scale);
}

QCoro::Task<std::optional<QString>> ScreenshotMcpProvider::captureAndSave(QString name, QString filePath,
                                                                          std::optional<double> width,
                                                                          std::optional<double> height, double scale)
{
    co_return co_await ScreenshotService::captureAndSave(name, relativeToFolder(filePath), width, height, scale);
}

QCoro::Task<QList<ScreenshotProvider::BatchItem>> ScreenshotMcpProvider::captureBatch(QStringList names,
                                                                                      QString folder,
                                                                                      std::optional<double> width,
                                                                                      std::optional<double> height,
                                                                                      double scale)
{
    QString relative = relativeToFolder(folder);
    // A dot means that the caller named the screenshots folder itself; the batch then gets the
    // subfolder name "screenshots" instead.
    if (relative == QLatin1String("."))
        relative = QStringLiteral("screenshots");
    const auto records = co_await ScreenshotService::captureBatch(names, relative, width, height, scale);
    QList<BatchItem> out;
    for (const QVariantMap &r : records) {
        BatchItem item;
        item.component = r.value(QStringLiteral("component")).toString();
        const QVariant path = r.value(QStringLiteral("path"));
        // A missing key gives an invalid variant and a failed capture may carry a null one; in
        // both cases the path stays unset rather than becoming an empty string.
        if (path.isValid() && !path.isNull())
            item.path = path.toString();
        // A record without this key counts as failed, because an invalid variant converts to
        // false.
        item.success = r.value(QStringLiteral("success")).toBool();
        // Tested by key, so an error that is present but empty remains distinct from no error.
        if (r.contains(QStringLiteral("error")))
            item.error = r.value(QStringLiteral("error")).toString();
        out.append(item);
    }
    co_return out;
}

void ScreenshotMcpProvider::install()
{
    // Shared ownership passes to the provider base, so nothing here has to keep the adapter alive.
    ScreenshotProvider::setInstance(std::make_shared<ScreenshotMcpProvider>());
}

} // namespace tavrio
