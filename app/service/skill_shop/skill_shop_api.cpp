#include "app/service/skill_shop/skill_shop_api.h"

#include "app/service/cloud_storage/cloud_storage_deployment.h"
#include "app/service/config/config_service_impl.h"

#include "agent/src/agent/client/http_client_error.h"
#include "agent/src/agent/client/request_log.h"

#include "base/outside_json.h"
#include "base/platform/stack_trace.h"

#include "cloud_client/src/session_manager.h"
#include "cloud_client/src/user_service.h"

#include "base/signal_within.h"

#include <QDebug>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

namespace tavrio {

namespace {

using agent::HttpClientError;
using Kind = HttpClientError::Kind;

constexpr int kShopMaxRedirects = 5;

SkillShopApi::AuthorizationSource &shopAuthorizationSource()
{
    static SkillShopApi::AuthorizationSource source;
    return source;
}

std::pair<int, int> &shopTimeouts()
{
    static std::pair<int, int> limits{SkillShopApi::kConnectTimeoutMs, SkillShopApi::kReceiveTimeoutMs};
    return limits;
}

QCoro::Task<std::optional<QString>> shopAccountAuthorization()
{
    if (auto &source = shopAuthorizationSource())
        co_return co_await source();
    auto session = cloud_client::UserServiceImpl::instance().getCurrentSessionManager();
    if (!session)
        co_return std::nullopt;
    co_return session->authHeaderValue();
}

bool isSameShopOrigin(const QUrl &a, const QUrl &b)
{
    const auto port = [](const QUrl &u) { return u.port(u.scheme() == u"https" ? 443 : 80); };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && port(a) == port(b);
}

QString shopTrimmedBase()
{
    QString base = SkillShopApi::baseUrl();
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

QUrl resolveShopUrl(const QString &url)
{
    const QUrl parsed(url);
    if (parsed.isValid() && !parsed.isRelative())
        return parsed;
    return QUrl(shopTrimmedBase() + (url.startsWith(u'/') ? QString() : QStringLiteral("/")) + url);
}

// The decoded body: JSON when the answer says so, else its text.
base::Json shopDecodedBody(QNetworkReply *reply, const QByteArray &body)
{
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString().toLower();
    if (type.contains(u"json")) {
        if (auto json = base::tryParseOutsideJson(body))
            return *json;
    }
    return base::toStd(QString::fromUtf8(body));
}

struct ShopExchange
{
    int status = 0;
    base::Json body;
};

// The manager and its replies go with deleteLater, a reply once its handlers
// are cut: they reach into the frame that waited for it, and Qt may still be
// inside the reply.
struct ManagerLater
{
    void operator()(QNetworkAccessManager *network) const { network->deleteLater(); }
};

struct ReplyLater
{
    void operator()(QNetworkReply *reply) const
    {
        if (reply->isRunning())
            reply->abort();
        QObject::disconnect(reply, nullptr, nullptr, nullptr);
        reply->deleteLater();
    }
};

// One GET with the shop's limits: a connect limit until the request is out,
// then a receive limit between bytes. `sink`, when given, takes the body as it
// arrives instead of keeping it. Follows redirects by hand so the account's
// header never leaves the shop's origin.
QCoro::Task<ShopExchange> shopGet(QUrl url, QString tag, std::function<bool(const QByteArray &)> sink = {},
                                  std::function<void(qint64, qint64)> progress = {})
{
    const QUrl shop(shopTrimmedBase());
    const std::optional<QString> authorization = co_await shopAccountAuthorization();
    const std::unique_ptr<QNetworkAccessManager, ManagerLater> network(new QNetworkAccessManager);
    for (int hop = 0;; ++hop) {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QList<QPair<QByteArray, QByteArray>> headers;
        if (authorization && isSameShopOrigin(url, shop))
            headers.append({"Authorization", authorization->toUtf8()});
        for (const auto &[name, value] : headers)
            request.setRawHeader(name, value);
        agent::RequestLog::logRequest(QStringLiteral("SkillShopApi"), "GET", url, headers, {});

        const std::unique_ptr<QNetworkReply, ReplyLater> reply(network->get(request));
        auto expired = std::make_shared<std::optional<Kind>>();
        QTimer connectLimit;
        connectLimit.setSingleShot(true);
        QTimer receiveLimit;
        receiveLimit.setSingleShot(true);
        const auto expire = [expired, r = reply.get()](Kind why) {
            if (!*expired && r->isRunning()) {
                *expired = why;
                r->abort();
            }
        };
        QObject::connect(&connectLimit, &QTimer::timeout, reply.get(), [expire] { expire(Kind::connectionTimeout); });
        QObject::connect(&receiveLimit, &QTimer::timeout, reply.get(), [expire] { expire(Kind::receiveTimeout); });
        const auto receiving = [&connectLimit, &receiveLimit] {
            connectLimit.stop();
            receiveLimit.start(shopTimeouts().second);
        };
        QObject::connect(reply.get(), &QNetworkReply::requestSent, reply.get(), receiving);
        QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), receiving);
        connectLimit.start(shopTimeouts().first);

        auto kept = std::make_shared<QByteArray>();
        auto writeFailed = std::make_shared<bool>(false);
        const auto isSuccess = [](QNetworkReply *r) {
            const int s = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            return s >= 200 && s < 300;
        };
        const auto consume = [=, r = reply.get()] {
            if (!r->isOpen())
                return;
            const QByteArray chunk = r->readAll();
            if (sink && isSuccess(r)) {
                if (!*writeFailed && !sink(chunk)) {
                    *writeFailed = true;
                    r->abort();
                }
            } else {
                kept->append(chunk);
            }
        };
        QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [receiving, consume] {
            receiving();
            consume();
        });
        QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                         [progress, r = reply.get(), isSuccess](qint64 received, qint64) {
            // Qt reports a total at the end even without a declared length.
            bool known = false;
            const qint64 declared = r->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            if (progress && isSuccess(r) && known)
                progress(received, declared);
        });
        // Resumed from the event loop, never inside the reply's own emission.
        if (!reply->isFinished())
            co_await base::signalWithin(reply.get(), &QNetworkReply::finished, std::nullopt);
        connectLimit.stop();
        receiveLimit.stop();
        consume();

        if (*writeFailed)
            throw base::Error(QStringLiteral("写入文件失败"));
        if (*expired == Kind::connectionTimeout)
            throw HttpClientError(Kind::connectionTimeout,
                                  QStringLiteral("连接超时: %1 秒内未连上").arg(shopTimeouts().first / 1000.0));
        if (*expired == Kind::receiveTimeout)
            throw HttpClientError(Kind::receiveTimeout,
                                  QStringLiteral("接收超时: %1 秒内未收到数据").arg(shopTimeouts().second / 1000.0));
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QUrl location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (status >= 300 && status < 400 && location.isValid() && hop < kShopMaxRedirects) {
            url = url.resolved(location);
            continue;
        }
        if (reply->error() != QNetworkReply::NoError && !(status > 0 && (status < 200 || status >= 300)))
            throw HttpClientError::fromReply(reply.get(), *kept);
        if (status < 200 || status >= 300) {
            const base::Json body = shopDecodedBody(reply.get(), *kept);
            throw HttpClientError(Kind::badResponse, QStringLiteral("HTTP %1").arg(status), status,
                                  body.is_string() ? base::fromStd(body.get<std::string>())
                                                   : base::fromStd(body.dump()));
        }
        qDebug().noquote() << QStringLiteral("[SkillShopApi] ") + tag + QStringLiteral(" response: ")
                                  + QString::number(status);
        co_return ShopExchange{status, sink ? base::Json() : shopDecodedBody(reply.get(), *kept)};
    }
}

// The two console lines every failure leaves before it goes on.
void logShopFailure(const QString &operation, const std::exception &e)
{
    const QString tag = QStringLiteral("[SkillShopApi] ") + operation;
    if (auto *http = dynamic_cast<const HttpClientError *>(&e)) {
        qDebug().noquote() << tag + QStringLiteral(" 请求失败: ") + HttpClientError::kindName(http->kind()) + u' '
                                  + http->message();
        qDebug().noquote() << tag + QStringLiteral(" 响应: ")
                                  + (http->statusCode() ? QString::number(*http->statusCode()) : QString()) + u' '
                                  + http->responseBody().value_or(QString());
        return;
    }
    qDebug().noquote() << tag + QStringLiteral(" 异常: ") + base::errorMessage(e);
    qDebug().noquote() << QStringLiteral("[SkillShopApi] ") + base::currentStackTrace();
}

QUrl shopListUrl(const QString &path, const std::optional<QString> &keyword, int page)
{
    QUrl url(shopTrimmedBase() + path);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    query.addQueryItem(QStringLiteral("page_size"), QString::number(SkillShopApi::kPageSize));
    if (keyword && !keyword->isEmpty())
        query.addQueryItem(QStringLiteral("keyword"), QString::fromUtf8(QUrl::toPercentEncoding(*keyword)));
    url.setQuery(query);
    return url;
}

struct ShopListTexts
{
    QString operation;
    QString refused;
    QString badFormat;
    bool acceptsArray;
};

SkillShopPageResult readShopPage(const base::Json &body, const ShopListTexts &texts)
{
    if (!body.is_object())
        throw SkillShopServiceError(texts.badFormat + skillShopJsonTypeName(body));
    if (body.contains("code") && !body["code"].is_null() && !(body["code"].is_number() && body["code"] == 0)) {
        const bool hasMessage = body.contains("message") && !body["message"].is_null();
        const base::Json &m = hasMessage ? body["message"] : body;
        const QString message = !hasMessage     ? QStringLiteral("未知错误")
                                : m.is_string() ? base::fromStd(m.get<std::string>())
                                                : base::fromStd(m.dump());
        throw SkillShopServiceError(texts.refused + message);
    }
    const base::Json data = body.contains("data") ? body["data"] : base::Json();
    if (data.is_array() && texts.acceptsArray)
        return SkillShopPageResult::fromItemArray(data);
    if (data.is_object())
        return SkillShopPageResult::fromPageObject(data);
    throw SkillShopServiceError(texts.badFormat + QStringLiteral("data 字段类型 ") + skillShopJsonTypeName(data));
}

QCoro::Task<SkillShopPageResult> shopList(QUrl url, ShopListTexts texts)
{
    try {
        const ShopExchange exchange = co_await shopGet(url, texts.operation);
        co_return readShopPage(exchange.body, texts);
    } catch (const std::exception &e) {
        logShopFailure(texts.operation, e);
        throw;
    }
}

} // namespace

QString SkillShopApi::baseUrl()
{
    // A run against a test shop sets the address from outside.
    const QString fromEnvironment = qEnvironmentVariable("TAVRIO_SKILL_SHOP_URL").trimmed();
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const auto stored = ConfigServiceImpl::instance().readConfig<QString>(kBaseUrlKey);
    if (stored && !stored->trimmed().isEmpty())
        return stored->trimmed();
    QUrl official(CloudStorageDeployment::officialApiUrl());
    official.setPath(QStringLiteral("/api"));
    official.setQuery(QString());
    return official.toString();
}

void SkillShopApi::setTimeoutsForTesting(int connectMs, int receiveMs)
{
    shopTimeouts() = {connectMs > 0 ? connectMs : kConnectTimeoutMs, receiveMs > 0 ? receiveMs : kReceiveTimeoutMs};
}

void SkillShopApi::setAuthorizationSourceForTesting(AuthorizationSource source)
{
    shopAuthorizationSource() = std::move(source);
}

QCoro::Task<SkillShopPageResult> SkillShopApi::querySkills(std::optional<QString> keyword, int page)
{
    return shopList(shopListUrl(QStringLiteral("/skills"), keyword, page),
                    {QStringLiteral("querySkills"), QStringLiteral("技能商店请求失败: "),
                     QStringLiteral("技能商店数据格式异常: "), true});
}

QCoro::Task<SkillShopPageResult> SkillShopApi::searchSkills(QString keyword, int page)
{
    return shopList(shopListUrl(QStringLiteral("/skills/search"), keyword, page),
                    {QStringLiteral("searchSkills"), QStringLiteral("搜索技能请求失败: "),
                     QStringLiteral("搜索技能数据格式异常: "), false});
}

QCoro::Task<QString> SkillShopApi::downloadSkill(QString url, QString savePath, std::function<void(double)> onProgress)
{
    try {
        const QUrl address = resolveShopUrl(url);
        // Only the web: a file: address would copy a local file into the skills folder.
        if (address.scheme() != u"https" && address.scheme() != u"http")
            throw base::Error(QStringLiteral("不支持的下载地址: ") + address.toString());
        auto file = std::make_shared<QFile>(savePath);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw base::Error(QStringLiteral("无法写入文件: ") + savePath + QStringLiteral(": ") + file->errorString());
        co_await shopGet(
            address, QStringLiteral("downloadSkill"),
            [file](const QByteArray &chunk) { return file->write(chunk) == chunk.size(); },
            [onProgress](qint64 received, qint64 total) {
            if (onProgress && total > 0)
                onProgress(double(received) / double(total));
            });
        if (!file->flush())
            throw base::Error(QStringLiteral("无法写入文件: ") + savePath + QStringLiteral(": ") + file->errorString());
        file->close();
        co_return savePath;
    } catch (const std::exception &e) {
        logShopFailure(QStringLiteral("downloadSkill"), e);
        throw;
    }
}

} // namespace tavrio
