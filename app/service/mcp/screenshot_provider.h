#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tavrio {

// What the screenshot tools need of the screenshot registry and capture
// service. Those live with the widgets; the UI side hands an adapter over at
// start-up, so the services never include a widget header.
class ScreenshotProvider
{
public:
    struct Component
    {
        QString name;
        QString description;
    };
    struct BatchItem
    {
        QString component;
        std::optional<QString> path;
        bool success = false;
        std::optional<QString> error;
    };

    virtual ~ScreenshotProvider();

    virtual bool hasComponent(const QString &name) const = 0;
    // In registration order.
    virtual QList<Component> componentInfo() const = 0;
    virtual QCoro::Task<std::optional<QString>> captureToBase64(QString name, std::optional<double> width,
                                                                std::optional<double> height, double scale) = 0;
    // `filePath` is already confined to the screenshots folder; the saved
    // file's path, or nothing when no capture was made.
    virtual QCoro::Task<std::optional<QString>> captureAndSave(QString name, QString filePath,
                                                               std::optional<double> width,
                                                               std::optional<double> height, double scale) = 0;
    // One item per name, in order; files go to `folder` + "/" + name + ".png".
    virtual QCoro::Task<QList<BatchItem>> captureBatch(QStringList names, QString folder,
                                                       std::optional<double> width, std::optional<double> height,
                                                       double scale) = 0;

    static void setInstance(std::shared_ptr<ScreenshotProvider> provider);
    // Nothing until the UI side registered its adapter.
    static std::shared_ptr<ScreenshotProvider> instance();
    // The folder every capture is written into: "screenshots" under the data root.
    static QString screenshotsFolder();
    // A client's save path as a file inside that folder; throws for paths
    // that leave it (absolute, "..", a symbolic link pointing out).
    static QString confinePath(const QString &requested);
};

} // namespace tavrio
