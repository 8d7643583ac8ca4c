#include "app/theme/platform_brightness.h"
#include "base/app_context.h"

#include "base/reset_registry.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <memory>

namespace tavrio {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
// A portal that is slow to start must not hold the theme back for long.
constexpr int kReplyTimeoutMs = 3000;

std::unique_ptr<PlatformBrightness> &slot()
{
    static std::unique_ptr<PlatformBrightness> brightness;
    return brightness;
}

} // namespace

PlatformBrightness &PlatformBrightness::instance()
{
    base::AppContext::checkLookup("PlatformBrightness");
    auto &s = slot();
    if (!s) {
        s.reset(new PlatformBrightness);
        [[maybe_unused]] static const bool registered = base::registerReset(&PlatformBrightness::resetForTesting);
    }
    return *s;
}

PlatformBrightness::PlatformBrightness()
{
    // Light until the platform's palette is handed in: a default palette made
    // now could already be the app's own.
    _platformPalette.setColor(QPalette::Window, Qt::white);
    _platformPalette.setColor(QPalette::WindowText, Qt::black);
}

void PlatformBrightness::resetForTesting()
{
    slot().reset();
}

void PlatformBrightness::setPlatformPalette(const QPalette &palette)
{
    const bool before = isDark();
    _platformPalette = palette;
    if (isDark() != before)
        Q_EMIT changed();
}

void PlatformBrightness::setPortalAnswer(std::optional<bool> dark)
{
    const bool before = isDark();
    _portalDark = dark;
    if (isDark() != before)
        Q_EMIT changed();
}

void PlatformBrightness::watchPortal(const QDBusConnection &bus)
{
    if (!bus.isConnected())
        return;
    // The slot is matched by its argument types' names: unless QDBusVariant is
    // registered by now, the connection fails without a word and no change
    // of the desktop's scheme ever arrives.
    qRegisterMetaType<QDBusVariant>();
    if (!QDBusConnection(bus).connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                                      SLOT(onSettingChanged(QString, QString, QDBusVariant))))
        qWarning("[Theme] cannot follow the desktop portal's colour-scheme changes");
    read(bus, QStringLiteral("ReadOne"));
}

void PlatformBrightness::read(const QDBusConnection &bus, const QString &method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call << kGroup << kKey;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kReplyTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, bus, method](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *w;
        if (reply.isError()) {
            // Portals before version 2 only know the older Read.
            if (method == QLatin1String("ReadOne") && reply.error().type() == QDBusError::UnknownMethod)
                read(bus, QStringLiteral("Read"));
            return;
        }
        setPortalAnswer(portalAnswerIsDark(reply.argumentAt(0)));
    });
}

void PlatformBrightness::onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    if (group == kGroup && key == kKey)
        setPortalAnswer(portalAnswerIsDark(value.variant()));
}

std::optional<bool> PlatformBrightness::portalAnswerIsDark(const QVariant &answer)
{
    QVariant value = answer;
    // Read wraps the value once more than ReadOne does.
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok || !(value.metaType() == QMetaType::fromType<uint>() || value.metaType() == QMetaType::fromType<int>()))
        return std::nullopt;
    if (scheme == 1)
        return true;
    if (scheme == 2)
        return false;
    return std::nullopt;
}

bool PlatformBrightness::paletteIsDark(const QPalette &palette)
{
    // Light text on a darker window is what a dark desktop theme looks like.
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
    return window.lightnessF() < text.lightnessF();
}

bool PlatformBrightness::resolve(std::optional<bool> portalDark, const QPalette &platform)
{
    return portalDark.value_or(paletteIsDark(platform));
}

} // namespace tavrio
