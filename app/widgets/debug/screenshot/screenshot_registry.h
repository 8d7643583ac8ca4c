#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class QWidget;

namespace tavrio {

// One registered component: what MCP clients read about it, its default size
// in logical pixels, and a builder called anew for every capture.
struct ScreenshotComponentBuilder
{
    QString description;
    double width = 0;
    double height = 0;
    std::function<QWidget *(QWidget *context)> builder;
};

// The process-wide components by name, in the order names were first registered.
class ScreenshotRegistry
{
public:
    // A second registration replaces the builder; the name keeps its place.
    static void registerComponent(const QString &name, ScreenshotComponentBuilder builder);
    static const ScreenshotComponentBuilder *getBuilder(const QString &name);
    static bool hasComponent(const QString &name);
    static QStringList availableComponents();
    // {"name", "description"} per component, in registration order.
    static QList<QVariantMap> componentInfo();
    static void resetForTesting();
};

} // namespace tavrio
