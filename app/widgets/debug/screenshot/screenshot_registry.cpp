/*
 * Keeps the process-wide table of components that can be captured, with a list of names beside a
 * map of builders. Both are updated together on registration, so every listed name has a builder.
 */
#include "app/widgets/debug/screenshot/screenshot_registry.h"

#include <map>

namespace tavrio {

namespace {

struct Registry
{
    // Registration order, which the map cannot give because it sorts by name.
    QStringList order;
    std::map<QString, ScreenshotComponentBuilder> builders;
};

Registry &registry()
{
    static Registry r;
    return r;
}

} // namespace

void ScreenshotRegistry::registerComponent(const QString &name, ScreenshotComponentBuilder builder)
{
    Registry &r = registry();
    // Checked before the assignment below, which inserts the name. Registering a name again
    // replaces its builder but keeps its place.
    if (!r.builders.count(name))
        r.order << name;
    r.builders[name] = std::move(builder);
}

const ScreenshotComponentBuilder *ScreenshotRegistry::getBuilder(const QString &name)
{
    const auto &builders = registry().builders;
    const auto it = builders.find(name);
    // The pointer stays valid while other names are added, but not after a reset.
    return it == builders.end() ? nullptr : &it->second;
}

bool ScreenshotRegistry::hasComponent(const QString &name)
{
    return getBuilder(name) != nullptr;
}

QStringList ScreenshotRegistry::availableComponents()
{
    return registry().order;
}

QList<QVariantMap> ScreenshotRegistry::componentInfo()
{
    QList<QVariantMap> out;
    for (const QString &name : registry().order)
        out << QVariantMap{{QStringLiteral("name"), name},
                           {QStringLiteral("description"), registry().builders.at(name).description}};
    return out;
}

void ScreenshotRegistry::resetForTesting()
{
    registry() = Registry{};
}

} // namespace tavrio
