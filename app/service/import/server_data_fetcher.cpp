#include "app/service/import/server_data_fetcher.h"

#include "app/service/backup/zoltbak_util.h"
#include "app/service/cloud_storage/cloud_storage_deployment.h"
#include "app/service/space/space_config_service_impl.h"
#include "backup/src/config/zoltbak_config.h"
#include "base/console.h"
#include "base/safe_path.h"
#include "cloud_client/src/client.h"
#include "cloud_client/src/runtime/authentication_key_manager.h"
#include "cloud_client/src/session_manager.h"

#include "base/signal_within.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <QUrlQuery>
#include <memory>

namespace tavrio {

namespace {

constexpr int kMaxRedirects = 5;

qint64 intMember(const base::Json &data, const char *key, qint64 fallback)
{
    const auto it = data.find(key);
    return it != data.end() && it->is_number_integer() ? it->get<qint64>() : fallback;
}

// The manager and its replies go with deleteLater: Qt may still be inside a
// reply when the wait for it ends.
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
        reply->deleteLater();
    }
};

// Fetches url into path, following at most a few redirects; the authorization
// header goes only to trusted origins, so a redirect elsewhere never gets the key.
QCoro::Task<bool> download(QUrl url, QString path, std::optional<QString> authorization, QStringList trusted)
{
    const std::unique_ptr<QNetworkAccessManager, ManagerLater> network(new QNetworkAccessManager);
    for (int hop = 0; hop <= kMaxRedirects; ++hop) {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        if (authorization && trusted.contains(ServerDataFetcher::originOf(url)))
            request.setRawHeader("Authorization", authorization->toUtf8());
        const std::unique_ptr<QNetworkReply, ReplyLater> reply(network->get(request));
        // Resumed from the event loop, never inside the reply's own emission.
        if (!reply->isFinished())
            co_await base::signalWithin(reply.get(), &QNetworkReply::finished, std::nullopt);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 300 && status < 400) {
            const QUrl next = url.resolved(reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
            if (!next.isValid() || (next.scheme() != u"http" && next.scheme() != u"https"))
                co_return false;
            url = next;
            continue;
        }
        if (status != 200 || reply->error() != QNetworkReply::NoError)
            co_return false;
        const QByteArray body = reply->readAll();
        const QString partial = path + QStringLiteral(".part");
        QFile file(partial);
        if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size()) {
            file.remove();
            co_return false;
        }
        file.close();
        QFile::remove(path);
        if (!QFile::rename(partial, path)) {
            QFile::remove(partial);
            co_return false;
        }
        co_return true;
    }
    co_return false;
}

} // namespace

ServerDataFetcher::ServerDataFetcher(CloudServerConnection connection) : _connection(std::move(connection)) {}

QString ServerDataFetcher::originOf(const QUrl &url)
{
    return url.scheme().toLower() + QStringLiteral("://") + url.host().toLower() + u':'
        + QString::number(url.port(url.scheme() == u"https" ? 443 : 80));
}

QStringList ServerDataFetcher::trustedOrigins() const
{
    QStringList origins{originOf(QUrl(_connection.serverUrl))};
    if (_connection.account.isOfficial)
        origins << originOf(QUrl(CloudStorageDeployment::officialAssetHost()));
    return origins;
}

QCoro::Task<DataStats> ServerDataFetcher::fetchDataStats()
{
    try {
        const auto response = co_await _connection.client->unifiedQuery.queryCount(std::nullopt);
        if (response.code != 200 || !response.data || !response.data->is_object())
            co_return DataStats::empty();
        const auto it = response.data->find("counts");
        const base::Json counts = it != response.data->end() && it->is_object() ? *it : base::Json::object();
        const auto n = [&](const char *key) { return intMember(counts, key, 0); };
        DataStats stats;
        stats.noteCount = n("note");
        stats.taskCount = n("task") + n("taskNode") + n("taskNodeNote") + n("taskNodeFile") + n("taskNodeIssue")
            + n("taskNodeLink") + n("taskNodeRecord");
        stats.docCount = n("docRepository") + n("docGroup") + n("docNode") + n("docNodeContent");
        stats.linkCount = n("link") + n("linkSet");
        stats.fileCount = n("file");
        co_return stats;
    } catch (const std::exception &) {
        co_return DataStats::empty();
    }
}

QCoro::Task<std::optional<PagedData>> ServerDataFetcher::fetchPage(QString kindName, qint64 page)
{
    const auto response = co_await _connection.client->unifiedQuery.queryPage(kindName, page, kPageSize);
    if (response.code != 200 || !response.data || !response.data->is_object())
        co_return std::nullopt;
    const base::Json &data = *response.data;
    PagedData paged;
    const auto list = data.find("list");
    if (list != data.end() && list->is_array())
        for (const auto &row : *list)
            if (row.is_object())
                paged.rows.push_back(row);
    paged.pageTotal = intMember(data, "pageTotal", 0);
    paged.page = intMember(data, "page", page);
    co_return paged;
}

QCoro::Task<qint64> ServerDataFetcher::fetchAndProcess(QString kindName, std::function<QCoro::Task<bool>(PagedData)> handler)
{
    qint64 read = 0;
    for (qint64 page = 1;; ++page) {
        auto paged = co_await fetchPage(kindName, page);
        if (!paged || paged->rows.empty())
            break;
        read += qint64(paged->rows.size());
        const qint64 at = paged->page;
        const qint64 pageTotal = paged->pageTotal;
        if (!co_await handler(std::move(*paged)))
            break;
        if (at >= pageTotal)
            break;
    }
    co_return read;
}

QCoro::Task<std::optional<QString>> ServerDataFetcher::downloadFile(base::Json fileRow)
{
    const auto name = base::stringMember(fileRow, "name");
    // The name becomes a local file name and part of a URL: one plain component only.
    if (!name || !base::isSafeName(*name) || name->contains(u'\\')) {
        base::printLine(QStringLiteral("文件名不安全，跳过下载: ") + name.value_or(QString()));
        co_return std::nullopt;
    }
    const auto space = co_await SpaceConfigService::instance().getCurrentSpace();
    if (!space)
        co_return std::nullopt;
    const auto config = co_await ZoltbakUtil::createConfig(*space);
    if (!config)
        co_return std::nullopt;
    const QString localPath = config->getLocalFileSavePath(*name);
    const QString remotePath = QStringLiteral("tavrio/public/assets/") + *name;
    const auto *keys = _connection.client->authenticationKeyManager();
    const std::optional<QString> authorization = keys ? keys->getHeaderValue() : std::nullopt;
    QUrl url;
    if (_connection.account.isOfficial) {
        const auto &user = _connection.sessionManager->signedInUser();
        if (!user || !user->id)
            co_return std::nullopt;
        url = QUrl(CloudStorageDeployment::officialAssetHost());
        url.setPath(url.path() + QStringLiteral("user_") + QString::number(*user->id) + u'/' + remotePath);
    } else {
        url = QUrl(_connection.serverUrl + QStringLiteral("zoltbakStorage"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("method"), QStringLiteral("readFile"));
        query.addQueryItem(QStringLiteral("remotePath"), QString::fromLatin1(QUrl::toPercentEncoding(remotePath, "/")));
        url.setQuery(query);
    }
    QDir().mkpath(QFileInfo(localPath).absolutePath());
    if (!co_await download(url, localPath, authorization, trustedOrigins()))
        co_return std::nullopt;
    co_return localPath;
}

} // namespace tavrio
