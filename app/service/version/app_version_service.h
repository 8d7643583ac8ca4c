#pragma once

#include "app/service/version/app_version.h"

#include <QDateTime>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace tavrio {

// Asks the version service for the latest stable release and publishes
// whether it differs from the built-in version. No failure leaves it: a
// failed check means "no update".
class AppVersionService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppVersionService)

public:
    static constexpr auto kCurrentVersion = "1.0.10.beta";
    static constexpr auto kLastCheckTimeKey = "tavrio.version.lastCheckTime";
    // The version service's base address, ending in "/api"; no address, no check.
    static constexpr auto kServiceUrlKey = "tavrio.version.serviceUrl";
    static constexpr qint64 kCheckIntervalMs = 60 * 60 * 1000;

    static AppVersionService &instance();
    static void resetForTesting();
    ~AppVersionService() override;

    QCoro::Task<void> checkUpdateOnStartup();
    QCoro::Task<void> forceCheckUpdate();
    QCoro::Task<VersionCheckResult> checkUpdate(bool force = false);
    bool shouldCheck() const;
    // Whether a version service address is set: a build without one cannot check.
    bool isConfigured() const;
    std::optional<QDateTime> lastCheckTime() const;

    bool hasUpdate() const { return _hasUpdate; }
    const std::optional<AppVersion> &latestVersion() const { return _latestVersion; }
    // Why the last fetch gave no answer; none after a real answer.
    const std::optional<QString> &lastCheckError() const { return _lastCheckError; }

    // Built-in code against a released one: one leading lower-case "v" off, case ignored.
    static bool differs(const QString &released, const QString &current = QString::fromLatin1(kCurrentVersion));

Q_SIGNALS:
    void hasUpdateChanged();

private:
    AppVersionService();
    QCoro::Task<std::optional<AppVersion>> fetchLatestVersion();
    QCoro::Task<void> doCheckUpdate(bool force);

    std::unique_ptr<QNetworkAccessManager> _network;
    std::optional<AppVersion> _latestVersion;
    bool _hasUpdate = false;
    std::optional<QString> _lastCheckError;
    bool _startupChecked = false;
};

} // namespace tavrio
