/*
 * Fetches the latest stable release over HTTP, compares its code with the built-in one and signals
 * when the answer changes. The startup and forced checks both go through doCheckUpdate, which
 * alone sets the published flag; below it checkUpdate decides between the remembered release and a
 * new fetch. The service address and the time of the last successful check live in the
 * configuration service, while the release itself is held in memory only. Errors end as a text in
 * _lastCheckError and a result of no update.
 */
#include "app/service/version/app_version_service.h"
#include "base/app_context.h"

#include "app/service/config/config_service_impl.h"
#include "base/clock.h"
#include "base/console.h"
#include "base/delete_later.h"
#include "base/reset_registry.h"

#include <qcoro/qcoronetworkreply.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

namespace tavrio {

namespace {

constexpr int kTimeoutMs = 10'000;

std::unique_ptr<AppVersionService> &slot()
{
    static std::unique_ptr<AppVersionService> service;
    return service;
}

// Strips the "v" before lowering the case, so "v1.0.10.Beta" becomes "1.0.10.beta", but "V1.0"
// keeps its letter as "v1.0".
QString normalised(QString code)
{
    if (code.startsWith(QLatin1Char('v')))
        code.remove(0, 1);
    return code.toLower();
}

} // namespace

AppVersionService &AppVersionService::instance()
{
    base::AppContext::checkLookup("AppVersionService");
    auto &s = slot();
    if (!s) {
        s.reset(new AppVersionService);
        // The static makes the registration happen once, even when the service is built again
        // after a reset.
        [[maybe_unused]] static const bool registered = base::registerReset(&AppVersionService::resetForTesting);
    }
    return *s;
}

void AppVersionService::resetForTesting()
{
    slot().reset();
}

AppVersionService::AppVersionService() = default;
AppVersionService::~AppVersionService() = default;

// Tests for inequality, not for order: a released code older than the built-in one also counts as
// a difference.
bool AppVersionService::differs(const QString &released, const QString &current)
{
    return normalised(released) != normalised(current);
}

std::optional<QDateTime> AppVersionService::lastCheckTime() const
{
    const auto stored = ConfigServiceImpl::instance().readConfig<qint64>(QString::fromLatin1(kLastCheckTimeKey));
    if (!stored)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*stored, base::Clock::current().zone());
}

bool AppVersionService::shouldCheck() const
{
    const auto stored = ConfigServiceImpl::instance().readConfig<qint64>(QString::fromLatin1(kLastCheckTimeKey));
    // With kCheckIntervalMs at 3,600,000, a check 3,599,999 ms ago is still fresh and one
    // 3,600,000 ms ago is due.
    if (!stored)
        return true;
    // Whole hours only; a time in the future waits until an hour after it.
    return (base::Clock::current().nowMs() - *stored) >= kCheckIntervalMs;
}

namespace {

QString serviceUrl()
{
    return ConfigServiceImpl::instance()
        .readConfig<QString>(QString::fromLatin1(AppVersionService::kServiceUrlKey), QString())
        .value_or(QString());
}

} // namespace

bool AppVersionService::isConfigured() const
{
    return !serviceUrl().isEmpty();
}

// Returns the release, or nothing with the reason in _lastCheckError. It does not touch the
// remembered release or the check time; checkUpdate stores those after success.
QCoro::Task<std::optional<AppVersion>> AppVersionService::fetchLatestVersion()
{
    const QString p = QStringLiteral("[AppVersionService] ");
    const QString base = serviceUrl();
    if (base.isEmpty()) {
        base::printLine(p + QStringLiteral("未配置版本服务地址，跳过检查"));
        _lastCheckError = QStringLiteral("未配置版本服务地址");
        co_return std::nullopt;
    }
    if (!_network)
        _network = std::make_unique<QNetworkAccessManager>();
    QUrl url(base + QStringLiteral("/versions/latest"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("channel"), QStringLiteral("stable"));
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(kTimeoutMs);

    // Let go from the event loop: a timed-out reply aborts itself and resumes
    // this coroutine inside its own signal.
    const base::LaterPtr<QNetworkReply> reply(_network->get(request));
    co_await reply.get();
    if (reply->error() != QNetworkReply::NoError) {
        base::printLine(p + QStringLiteral("网络请求失败: ") + reply->errorString());
        _lastCheckError = reply->errorString();
        co_return std::nullopt;
    }
    // Covers the whole reading of the answer: malformed JSON, a missing "code" and wrongly typed
    // fields all end as the same parse error.
    try {
        const base::Json body = base::parseJson(reply->readAll());
        const int code = body.at("code").get<int>();
        // A reply can arrive without a network error and still carry a failure; only code 0 means
        // that "data" is worth reading.
        if (code != 0) {
            _lastCheckError = base::stringMember(body, "message").value_or(QString());
            base::printLine(p + QStringLiteral("API 返回错误: ") + *_lastCheckError);
            co_return std::nullopt;
        }
        auto data = body.find("data");
        if (data == body.end() || !data->is_object()) {
            _lastCheckError = QStringLiteral("版本信息为空");
            co_return std::nullopt;
        }
        co_return AppVersion::fromJson(*data);
    } catch (const std::exception &e) {
        base::printLine(p + QStringLiteral("解析版本信息失败: ") + QString::fromUtf8(e.what()));
        _lastCheckError = QStringLiteral("解析版本信息失败");
        co_return std::nullopt;
    }
}

QCoro::Task<VersionCheckResult> AppVersionService::checkUpdate(bool force)
{
    try {
        // The check time survives a restart but the release does not, so the first check of a run
        // fetches even within the hour. This shortcut leaves _lastCheckError as it was.
        if (!force && !shouldCheck() && _latestVersion)
            co_return VersionCheckResult{differs(_latestVersion->versionCode)};
        _lastCheckError.reset();
        const auto fetched = co_await fetchLatestVersion();
        if (!fetched)
            co_return VersionCheckResult{false};
        // Reached only after a successful fetch. A failure keeps the earlier release and writes no
        // time, so it does not delay the next attempt.
        _latestVersion = fetched;
        ConfigServiceImpl::instance().writeConfig(QString::fromLatin1(kLastCheckTimeKey),
                                                  QVariant(base::Clock::current().nowMs()));
        co_return VersionCheckResult{differs(fetched->versionCode)};
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("[AppVersionService] 检查更新失败: ") + QString::fromUtf8(e.what()));
        _lastCheckError = QString::fromUtf8(e.what());
        co_return VersionCheckResult{false};
    }
}

QCoro::Task<void> AppVersionService::doCheckUpdate(bool force)
{
    const VersionCheckResult result = co_await checkUpdate(force);
    // Signals only on a real change. A failed check counts as no update, so it can turn a
    // published true back to false.
    if (result.hasUpdate != _hasUpdate) {
        _hasUpdate = result.hasUpdate;
        Q_EMIT hasUpdateChanged();
    }
}

QCoro::Task<void> AppVersionService::checkUpdateOnStartup()
{
    if (_startupChecked)
        co_return;
    // Set before the wait, so a second call made while the first is still running returns at once.
    // A failed startup check is not repeated by this method.
    _startupChecked = true;
    co_await doCheckUpdate(false);
}

QCoro::Task<void> AppVersionService::forceCheckUpdate()
{
    co_await doCheckUpdate(true);
}

} // namespace tavrio
