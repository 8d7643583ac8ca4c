#pragma once

#include "app/service/mcp/screenshot_provider.h"

namespace tavrio {

// The MCP screenshot tools' view of the registry and the capture service.
class ScreenshotMcpProvider final : public ScreenshotProvider
{
public:
    bool hasComponent(const QString &name) const override;
    QList<Component> componentInfo() const override;
    QCoro::Task<std::optional<QString>> captureToBase64(QString name, std::optional<double> width,
                                                        std::optional<double> height, double scale) override;
    QCoro::Task<std::optional<QString>> captureAndSave(QString name, QString filePath, std::optional<double> width,
                                                       std::optional<double> height, double scale) override;
    QCoro::Task<QList<BatchItem>> captureBatch(QStringList names, QString folder, std::optional<double> width,
                                               std::optional<double> height, double scale) override;

    // Hands the adapter to the MCP server's tools.
    static void install();
};

} // namespace tavrio
