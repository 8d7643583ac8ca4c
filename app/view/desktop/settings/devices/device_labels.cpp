#include "app/view/desktop/settings/devices/device_labels.h"

#include <QStringList>

#include <algorithm>
#include <functional>

namespace tavrio::device_labels {

namespace {

QString lower(const std::optional<QString> &text)
{
    return text.value_or(QString()).toLower();
}

enum class Kind { mobile, tablet, desktop, web, unknown };

Kind kindOf(const agent::LanDeviceInfo &d)
{
    const QString type = lower(d.type);
    const QString platform = lower(d.platform);
    if (type == QLatin1String("mobile") || platform == QLatin1String("android") || platform == QLatin1String("ios"))
        return Kind::mobile;
    if (type == QLatin1String("tablet"))
        return Kind::tablet;
    if (type == QLatin1String("desktop") || platform == QLatin1String("windows") || platform == QLatin1String("macos")
        || platform == QLatin1String("linux"))
        return Kind::desktop;
    if (type == QLatin1String("web"))
        return Kind::web;
    return Kind::unknown;
}

bool has(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace

QString displayName(const agent::LanDeviceInfo &d)
{
    if (has(d.name))
        return *d.name;
    switch (kindOf(d)) {
    case Kind::mobile: return QStringLiteral("移动设备");
    case Kind::tablet: return QStringLiteral("平板设备");
    case Kind::desktop: return QStringLiteral("桌面设备");
    case Kind::web: return QStringLiteral("Web 设备");
    case Kind::unknown: break;
    }
    return QStringLiteral("未知设备");
}

QString icon(const agent::LanDeviceInfo &d)
{
    switch (kindOf(d)) {
    case Kind::mobile: return QStringLiteral("phone_android");
    case Kind::tablet: return QStringLiteral("tablet_android");
    case Kind::desktop: return QStringLiteral("computer");
    default: return QStringLiteral("devices");
    }
}

QString model(const agent::LanDeviceInfo &d)
{
    if (has(d.type)) {
        const QString type = lower(d.type);
        if (type == QLatin1String("mobile"))
            return QStringLiteral("移动端");
        if (type == QLatin1String("desktop"))
            return QStringLiteral("桌面端");
        if (type == QLatin1String("tablet"))
            return QStringLiteral("平板");
        if (type == QLatin1String("web"))
            return QStringLiteral("Web 端");
        return *d.type;
    }
    return has(d.platform) ? *d.platform : QString();
}

QString system(const agent::LanDeviceInfo &d)
{
    QStringList parts;
    if (has(d.os))
        parts << *d.os;
    if (has(d.osVersion))
        parts << *d.osVersion;
    return parts.join(u' ');
}

QString shortId(const QString &id)
{
    return id.size() >= 13 ? id.left(8) + QStringLiteral("...") : id;
}

QString explorerName(const agent::LanDeviceInfo &d)
{
    return has(d.name) ? *d.name : d.id.left(8);
}

QString connectedTime(qint64 connectedAtMicros, qint64 nowMicros)
{
    const qint64 d = nowMicros - connectedAtMicros;
    const qint64 minutes = d / 60'000'000LL;
    const qint64 hours = d / 3'600'000'000LL;
    const qint64 days = d / 86'400'000'000LL;
    if (minutes < 1)
        return QStringLiteral("刚刚");
    if (hours < 1)
        return QString::number(minutes) + QStringLiteral("分钟前");
    if (days >= 1)
        return QString::number(days) + QStringLiteral("天前");
    return QString::number(hours) + QStringLiteral("小时前");
}

QString infoLine(const agent::LanDeviceInfo &d)
{
    QStringList parts;
    if (d.type || d.platform) {
        const QString m = model(d);
        if (!m.isEmpty())
            parts << m;
    }
    if (d.os && !system(d).isEmpty())
        parts << system(d);
    if (has(d.ip))
        parts << *d.ip;
    return parts.join(QStringLiteral(" · "));
}

bool isOnline(const agent::LanDeviceInfo &d)
{
    return d.status == QStringLiteral("online");
}

namespace {

QStringList distinctNames(const QList<agent::LanDeviceInfo> &devices,
                          const std::function<QString(const agent::LanDeviceInfo &)> &baseName)
{
    const auto address = [](const agent::LanDeviceInfo &d) { return d.ip.value_or(QString()); };
    const auto idStart = [](const agent::LanDeviceInfo &d) { return shortId(d.id); };
    QStringList names;
    for (const agent::LanDeviceInfo &d : devices) {
        const QString base = baseName(d);
        QList<const agent::LanDeviceInfo *> namesakes;
        for (const agent::LanDeviceInfo &other : devices)
            if (&other != &d && baseName(other) == base)
                namesakes << &other;
        if (namesakes.isEmpty()) {
            names << base;
            continue;
        }
        // The first trait of this device that none of its namesakes shares.
        QString trait;
        for (const auto &traitOf : {std::function<QString(const agent::LanDeviceInfo &)>(system),
                                    std::function<QString(const agent::LanDeviceInfo &)>(address),
                                    std::function<QString(const agent::LanDeviceInfo &)>(idStart)}) {
            const QString mine = traitOf(d);
            if (mine.isEmpty())
                continue;
            if (std::none_of(namesakes.cbegin(), namesakes.cend(),
                             [&](const agent::LanDeviceInfo *other) { return traitOf(*other) == mine; })) {
                trait = mine;
                break;
            }
        }
        names << (trait.isEmpty() ? base : base + QStringLiteral(" (") + trait + u')');
    }
    return names;
}

} // namespace

QStringList selectorNames(const QList<agent::LanDeviceInfo> &devices)
{
    return distinctNames(devices, [](const agent::LanDeviceInfo &d) { return has(d.name) ? *d.name : d.id; });
}

QStringList rowNames(const QList<agent::LanDeviceInfo> &devices)
{
    return distinctNames(devices, displayName);
}

} // namespace tavrio::device_labels
