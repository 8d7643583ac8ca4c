/*
 * Checks that PlatformBrightness takes the dark or light preference from a desktop portal over
 * D-Bus and leaves the palette to decide when there is none. Each test starts its own dbus-daemon
 * and opens two connections to it, one to publish a fake portal on and one to hand to the code
 * under test. Answers arrive through the event loop, so results are awaited up to a deadline.
 */
#include "app/theme/platform_brightness.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>

using namespace tavrio;

namespace {

// A fake portal is found only under the name and path that real desktop portals use, so both must
// match them exactly.
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The appearance part of a desktop portal: answers ReadOne, as portals since
// version 2 do.
class CurrentPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // The value given for color-scheme: 1 prefers dark, 2 prefers light, 0 has no preference.
    uint scheme = 1;

public Q_SLOTS:
    // The slot's name is the D-Bus method name, so its spelling and capitals are part of the
    // protocol.
    QDBusVariant ReadOne(const QString &group, const QString &key)
    {
        // Other settings get 0, so a request with the wrong group or key cannot turn the
        // brightness dark.
        if (group != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme"))
            return QDBusVariant(QVariant(0u));
        return QDBusVariant(QVariant(scheme));
    }
};

// An older portal that knows only Read, which wraps the value once more.
class OlderPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public Q_SLOTS:
    // Answers dark whatever is asked. There is no ReadOne slot here, so a call to that method
    // fails and the value can only come through Read.
    QDBusVariant Read(const QString &, const QString &)
    {
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(1u))));
    }
};

// Runs the event loop until the condition holds or the time is up, then asks once more, so that a
// condition met in the last round still counts.
bool waitFor(const std::function<bool()> &done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A private session bus for the test, so no desktop's own portal answers.
class PrivateBus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        // A skip in SetUp keeps the test body from running, but TearDown still runs; hence its
        // checks for connections that were not made.
        if (daemon.isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        // Without forking, the daemon stays the process that QProcess started and kill() reaches
        // it. The address goes to descriptor 1, standard output, where it is read below.
        _daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                               QStringLiteral("--print-address=1")});
        ASSERT_TRUE(_daemon.waitForStarted(5000));
        // Waits for a complete line, so a half-written address is not taken.
        ASSERT_TRUE(waitFor([this] { return _daemon.canReadLine(); }));
        const QString address = QString::fromUtf8(_daemon.readLine()).trimmed();
        // Qt keeps connections by name and returns the existing one for a name in use. The counter
        // gives each test names of its own.
        _portalBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("portal-%1").arg(_count)));
        _appBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("app-%1").arg(_count)));
        ++_count;
        ASSERT_TRUE(_portalBus->isConnected());
        ASSERT_TRUE(_appBus->isConnected());
        PlatformBrightness::resetForTesting();
    }
    void TearDown() override
    {
        // The object under test goes first, while the connection it was given is still open; the
        // daemon goes last.
        PlatformBrightness::resetForTesting();
        if (_portalBus)
            QDBusConnection::disconnectFromBus(_portalBus->name());
        if (_appBus)
            QDBusConnection::disconnectFromBus(_appBus->name());
        _daemon.kill();
        _daemon.waitForFinished(5000);
    }
    // A failed ASSERT leaves only this helper, not the calling test, which then fails at its own
    // wait.
    void publish(QObject *portal)
    {
        ASSERT_TRUE(_portalBus->registerService(kService));
        ASSERT_TRUE(_portalBus->registerObject(kPath, portal, QDBusConnection::ExportAllSlots));
    }

    QProcess _daemon;
    std::unique_ptr<QDBusConnection> _portalBus;
    std::unique_ptr<QDBusConnection> _appBus;
    static inline int _count = 0;
};

} // namespace

TEST_F(PrivateBus, PortalAnswerAndItsChangesDecide)
{
    CurrentPortal portal;
    publish(&portal);
    auto &brightness = PlatformBrightness::instance();
    // The state before the portal is asked, without which the dark result below would prove
    // nothing.
    EXPECT_FALSE(brightness.isDark());
    brightness.watchPortal(*_appBus);
    EXPECT_TRUE(waitFor([&] { return brightness.isDark(); })) << "ReadOne's 1 prefers dark";

    QDBusMessage changed = QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.portal.Settings"),
                                                      QStringLiteral("SettingChanged"));
    // The portal's scheme stays 1, so light can come only from the value the signal carries.
    changed << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
            << QVariant::fromValue(QDBusVariant(QVariant(2u)));
    ASSERT_TRUE(_portalBus->send(changed));
    EXPECT_TRUE(waitFor([&] { return !brightness.isDark(); })) << "a change to 2 prefers light";
}

TEST_F(PrivateBus, OlderPortalIsReadThroughRead)
{
    OlderPortal portal;
    publish(&portal);
    auto &brightness = PlatformBrightness::instance();
    brightness.watchPortal(*_appBus);
    EXPECT_TRUE(waitFor([&] { return brightness.isDark(); }));
}

TEST_F(PrivateBus, NoPortalLeavesThePalette)
{
    auto &brightness = PlatformBrightness::instance();
    // A dark palette is used because a fallback to light would then be noticed.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    brightness.setPlatformPalette(dark);
    brightness.watchPortal(*_appBus);
    // The bus says at once that nobody owns the portal's name.
    QCoreApplication::processEvents();
    // Expects nothing to happen: the wait for light must run through its 500 ms without success.
    EXPECT_FALSE(waitFor([&] { return !brightness.isDark(); }, 500));
}

#include "platform_brightness_portal_test.moc"
