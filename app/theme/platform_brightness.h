#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPalette>

#include <optional>

class QDBusVariant;

namespace tavrio {

// Whether the desktop around us is dark, for the "follow the system"
// brightness. Qt 6.4 has no colour-scheme hint, so two sources are read: the
// desktop portal's "color-scheme" setting where a portal answers, otherwise
// the platform theme's palette as it was before the app put its own in place.
class PlatformBrightness final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlatformBrightness)

public:
    static PlatformBrightness &instance();
    static void resetForTesting();

    bool isDark() const { return resolve(_portalDark, _platformPalette); }

    // Taken once, before the app's palette hides the platform's.
    void setPlatformPalette(const QPalette &palette);
    // Asks the portal on that bus and follows its change signal; quiet when
    // no portal answers.
    void watchPortal(const QDBusConnection &bus = QDBusConnection::sessionBus());
    void setPortalAnswer(std::optional<bool> dark);

    // The portal's answer (a number, possibly wrapped in variants): 1 prefers
    // dark, 2 prefers light, anything else states no preference.
    static std::optional<bool> portalAnswerIsDark(const QVariant &answer);
    static bool paletteIsDark(const QPalette &palette);
    static bool resolve(std::optional<bool> portalDark, const QPalette &platform);

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    PlatformBrightness();
    void read(const QDBusConnection &bus, const QString &method);

    std::optional<bool> _portalDark;
    QPalette _platformPalette;
};

} // namespace tavrio
