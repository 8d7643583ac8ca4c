#include "app/widgets/debug/screenshot/screenshot_service.h"

#include "app/widgets/debug/app_navigator.h"
#include "app/widgets/debug/screenshot/screenshot_dialog.h"
#include "app/widgets/debug/screenshot/screenshot_registry.h"
#include "base/app_context.h"
#include "base/app_paths.h"
#include "base/console.h"
#include "base/error.h"
#include "base/reset_registry.h"
#include "base/safe_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <qcoro/qcorotimer.h>

namespace tavrio {

namespace {

const QString kTag = QStringLiteral("[ScreenshotService] ");
const QString kFolderName = QStringLiteral("screenshots");

struct State
{
    ScreenshotService::NavigatorKey key;
    std::chrono::milliseconds batchPause{200};
};

State &state()
{
    static State s;
    [[maybe_unused]] static const bool registered = base::registerViewReset(&ScreenshotService::resetForTesting);
    return s;
}

} // namespace

ScreenshotPathError::ScreenshotPathError(const QString &path)
    : std::runtime_error(QStringLiteral("截图路径必须位于截图目录内: %1").arg(path).toStdString())
{
}

void ScreenshotService::setNavigatorKey(NavigatorKey key)
{
    state().key = std::move(key);
}

QString ScreenshotService::screenshotsFolder()
{
    return QDir(base::dataRoot()).filePath(kFolderName);
}

QString ScreenshotService::resolveSavePath(const QString &filePath)
{
    // Callers (MCP clients among them) name the file; it may only land inside
    // the screenshots folder, never at a place of the caller's choosing.
    QString relative = filePath;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (relative.startsWith(kFolderName + QLatin1Char('/')))
        relative = relative.mid(kFolderName.size() + 1);
    const auto resolved = base::resolveInside(screenshotsFolder(), relative);
    if (!resolved || QFileInfo(*resolved).fileName().isEmpty())
        throw ScreenshotPathError(filePath);
    return *resolved;
}

QCoro::Task<std::optional<QByteArray>> ScreenshotService::captureComponent(QString name, std::optional<double> width,
                                                                           std::optional<double> height,
                                                                           double pixelRatio)
{
    const ScreenshotComponentBuilder *builder = ScreenshotRegistry::getBuilder(name);
    if (!builder) {
        base::printLine(kTag + QStringLiteral("组件未注册: ") + name);
        co_return std::nullopt;
    }
    AppNavigator *navigator = state().key ? state().key() : nullptr;
    QWidget *context = navigator ? navigator->context() : nullptr;
    if (!context) {
        base::printLine(kTag + QStringLiteral("无法获取 BuildContext"));
        co_return std::nullopt;
    }
    const double w = width.value_or(builder->width);
    const double h = height.value_or(builder->height);
    QWidget *view = builder->builder(context);
    co_return co_await ScreenshotDialog::showAndCapture(context, view, w, h, pixelRatio);
}

QCoro::Task<std::optional<QString>> ScreenshotService::captureAndSave(QString name, QString filePath,
                                                                      std::optional<double> width,
                                                                      std::optional<double> height, double pixelRatio)
{
    const QString path = resolveSavePath(filePath);
    const std::optional<QByteArray> png = co_await captureComponent(name, width, height, pixelRatio);
    if (!png)
        co_return std::nullopt;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw std::runtime_error(QStringLiteral("无法创建目录: %1").arg(QFileInfo(path).absolutePath()).toStdString());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(*png) != png->size())
        throw std::runtime_error(QStringLiteral("无法写入 %1: %2").arg(path, file.errorString()).toStdString());
    file.close();
    base::printLine(kTag + QStringLiteral("截图已保存: ") + path);
    co_return path;
}

QCoro::Task<std::optional<QString>> ScreenshotService::captureToBase64(QString name, std::optional<double> width,
                                                                       std::optional<double> height,
                                                                       double pixelRatio)
{
    const std::optional<QByteArray> png = co_await captureComponent(name, width, height, pixelRatio);
    if (!png)
        co_return std::nullopt;
    co_return QString::fromLatin1(png->toBase64());
}

QCoro::Task<QList<QVariantMap>> ScreenshotService::captureBatch(QStringList names, QString outputFolder,
                                                                std::optional<double> width,
                                                                std::optional<double> height, double pixelRatio)
{
    QList<QVariantMap> results;
    for (const QString &name : names) {
        QVariantMap entry{{QStringLiteral("component"), name}};
        try {
            const auto path = co_await captureAndSave(name, outputFolder + QLatin1Char('/') + name + QStringLiteral(".png"),
                                                      width, height, pixelRatio);
            entry[QStringLiteral("path")] = path ? QVariant(*path) : QVariant();
            entry[QStringLiteral("success")] = path.has_value();
        } catch (const std::exception &e) {
            entry[QStringLiteral("path")] = QVariant();
            entry[QStringLiteral("success")] = false;
            entry[QStringLiteral("error")] = base::errorMessage(e);
        }
        results << entry;
        co_await QCoro::sleepFor(state().batchPause);
    }
    co_return results;
}

void ScreenshotService::setBatchPauseForTesting(std::chrono::milliseconds pause)
{
    state().batchPause = pause;
}

void ScreenshotService::resetForTesting()
{
    state() = State{};
}

} // namespace tavrio
