#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

class QWidget;

namespace tavrio {

class AppNavigator;

// Turns a registered component into a PNG: bytes, a file under the
// screenshots folder of the data root, or Base64 text.
class ScreenshotService
{
public:
    using NavigatorKey = std::function<AppNavigator *()>;

    // Start-up hands over the application's navigator; until then nothing is captured.
    static void setNavigatorKey(NavigatorKey key);

    static QCoro::Task<std::optional<QByteArray>> captureComponent(QString name, std::optional<double> width,
                                                                   std::optional<double> height, double pixelRatio);
    // `filePath` is relative to the screenshots folder of the data root (a
    // leading "screenshots/" names that folder itself); absolute paths and
    // ".." are refused with ScreenshotPathError before anything is captured.
    static QCoro::Task<std::optional<QString>> captureAndSave(QString name, QString filePath,
                                                              std::optional<double> width,
                                                              std::optional<double> height, double pixelRatio);
    static QCoro::Task<std::optional<QString>> captureToBase64(QString name, std::optional<double> width,
                                                               std::optional<double> height, double pixelRatio);
    // One entry per name, in order: "component", "path" (null when nothing
    // was written), "success" and, after an error, "error".
    static QCoro::Task<QList<QVariantMap>> captureBatch(QStringList names, QString outputFolder,
                                                        std::optional<double> width, std::optional<double> height,
                                                        double pixelRatio);

    // The folder every capture is written into.
    static QString screenshotsFolder();
    // The file a requested path names inside it; throws ScreenshotPathError.
    static QString resolveSavePath(const QString &filePath);

    static void setBatchPauseForTesting(std::chrono::milliseconds pause);
    static void resetForTesting();
};

// A save path that would leave the screenshots folder.
class ScreenshotPathError : public std::runtime_error
{
public:
    explicit ScreenshotPathError(const QString &path);
};

} // namespace tavrio
