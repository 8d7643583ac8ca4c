#include "app/service/cloud_storage/tavrio_storage.h"

#include "app/service/cloud_storage/cloud_storage_deployment.h"
#include "app/service/cloud_storage/resumable_file_uploader.h"
#include "app/service/cloud_storage/tavrio_chunk_uploader.h"
#include "app/service/user/cloud_config_store.h"
#include "backup/src/service/storage/storage_http.h"
#include "backup/src/utils/backup_error.h"
#include "backup/src/utils/file_utils.h"
#include "base/console.h"
#include "cloud_client/src/client.h"
#include "cloud_client/src/cloud_session.h"
#include "cloud_client/src/runtime/authentication_key_manager.h"
#include "cloud_client/src/runtime/cloud_client_exception.h"
#include "cloud_client/src/session_manager.h"
#include "cloud_client/src/user_service.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSaveFile>

namespace tavrio {

namespace {

constexpr int kTransferTimeoutMs = backup::StorageHttp::defaultTransferTimeoutMs;

// The client's own failure text may carry the server's address: keep only the status.
[[noreturn]] void rethrowSanitized(const QString &operation, const cloud_client::CloudClientException &e)
{
    if (e.statusCode() == 0)
        throw backup::BackupError(operation + QStringLiteral(": 网络请求失败"));
    throw backup::BackupError(operation + QStringLiteral(": ") + QString::fromUtf8(e.what())
                              + QStringLiteral(" (code: ") + QString::number(e.statusCode()) + u')');
}

template<typename Call>
QCoro::Task<std::optional<cloud_client::ZoltResponse>> callEndpoint(cloud_client::Client *client, QString operation,
                                                                    Call call)
{
    if (!client)
        co_return std::nullopt;
    std::optional<cloud_client::CloudClientException> failure;
    try {
        co_return co_await call(*client);
    } catch (const cloud_client::CloudClientException &e) {
        failure = e;
    }
    rethrowSanitized(operation, *failure);
}

QString statusFailure(const char *prefix, const backup::StorageHttpResponse &response)
{
    return QString::fromUtf8(prefix) + QString::number(response.status) + QStringLiteral(", message: ")
        + backup::StorageHttp::excerpt(response.body, 100);
}

} // namespace

TavrioStorage::TavrioStorage() = default;
TavrioStorage::~TavrioStorage() = default;

void TavrioStorage::configureUploads()
{
    ResumableUploadConfig config;
    config.uploadUrl = _serverUrl + QString::fromLatin1(CloudStorageDeployment::kStorageRoute);
    config.authorization = _authorization.value_or(QString());
    _uploadConfig = config;
}

QCoro::Task<bool> TavrioStorage::initOfficialClient(QString email)
{
    const auto account = [&]() -> cloud_client::UserServiceImpl & { return cloud_client::UserServiceImpl::instance(); };
    std::optional<QString> current;
    try {
        current = account().currentUserEmail();
    } catch (const std::exception &) {
        co_return false;
    }
    if (!current || *current != email)
        co_return false;
    co_await account().initCurrentCloudClient();
    auto session = account().getCurrentSessionManager();
    if (!session || !session->isSignedIn())
        co_return false;
    auto client = account().getCurrentClient();
    const QString domain = CloudStorageDeployment::officialDomain();
    if (!client || domain.isEmpty() || !client->host().contains(domain))
        co_return false;
    _client = client;
    _session = session;
    _authorization = client->authenticationKeyManager() ? client->authenticationKeyManager()->getHeaderValue()
                                                        : std::nullopt;
    _serverUrl = CloudStorageDeployment::officialApiUrl();
    _assetsBaseUrl = CloudStorageDeployment::officialAssetHost() + QStringLiteral("user_")
        + QString::number(session->signedInUser()->id.value_or(0)) + u'/';
    configureUploads();
    co_return true;
}

QCoro::Task<bool> TavrioStorage::initPrivateClient(QString serverUrl, QString email, QString password)
{
    _serverUrl = cloud_client::normalizedServerUrl(serverUrl);
    auto session = co_await cloud_client::createCloudSession(_serverUrl, email, CloudConfigStore::instance());
    if (!session.sessionManager->isSignedIn())
        co_await session.client->modules.auth.authenticate(email, password);
    if (!session.sessionManager->isSignedIn())
        co_return false;
    _client = session.client;
    _session = session.sessionManager;
    _authorization = _client->authenticationKeyManager()->getHeaderValue();
    _assetsBaseUrl.reset();
    configureUploads();
    co_return true;
}

void TavrioStorage::checkResponse(const std::optional<cloud_client::ZoltResponse> &response, const QString &operation)
{
    if (!response)
        throw backup::BackupError(operation + QStringLiteral(": 响应为空"));
    if (response->code == 200)
        return;
    QString reason = response->error.value_or(QString());
    if (reason.isEmpty())
        reason = response->message.value_or(QString());
    if (reason.isEmpty())
        reason = QStringLiteral("未知错误");
    throw backup::BackupError(operation + QStringLiteral(": ") + reason + QStringLiteral(" (code: ")
                              + QString::number(response->code) + u')');
}

QCoro::Task<void> TavrioStorage::createFolder(QString path)
{
    const QString op = QStringLiteral("创建文件夹失败");
    checkResponse(co_await callEndpoint(_client.get(), op, [path](cloud_client::Client &c) {
        return c.zoltbakStorage.createFolder(path);
    }), op);
}

QCoro::Task<void> TavrioStorage::deleteFile(QString path)
{
    const QString op = QStringLiteral("删除文件失败");
    checkResponse(co_await callEndpoint(_client.get(), op, [path](cloud_client::Client &c) {
        return c.zoltbakStorage.deleteFile(path);
    }), op);
}

QCoro::Task<void> TavrioStorage::deleteFolder(QString path)
{
    const QString op = QStringLiteral("删除文件夹失败");
    checkResponse(co_await callEndpoint(_client.get(), op, [path](cloud_client::Client &c) {
        return c.zoltbakStorage.deleteFolder(path);
    }), op);
}

QCoro::Task<QList<backup::ZoltbakStorageFile>> TavrioStorage::listFiles(QString path)
{
    const QString op = QStringLiteral("列出文件失败");
    const auto response = co_await callEndpoint(_client.get(), op, [path](cloud_client::Client &c) {
        return c.zoltbakStorage.listFiles(path, false);
    });
    checkResponse(response, op);
    QList<backup::ZoltbakStorageFile> files;
    if (!response->data || !response->data->is_object())
        co_return files;
    auto list = response->data->find("files");
    if (list == response->data->end() || !list->is_array())
        co_return files;
    for (const auto &entry : *list) {
        if (entry.is_object())
            files.append(backup::ZoltbakStorageFile::fromJson(entry));
    }
    co_return files;
}

QUrl TavrioStorage::readUrl(const QString &remotePath, bool *withAuthorization) const
{
    if (_assetsBaseUrl && !_assetsBaseUrl->isEmpty()) {
        *withAuthorization = false;
        return QUrl(cloud_client::normalizedServerUrl(*_assetsBaseUrl) + remotePath);
    }
    *withAuthorization = true;
    QUrl url(_serverUrl + QStringLiteral("zoltbakStorage"));
    url.setQuery(QStringLiteral("method=readFile&remotePath=")
                     + QString::fromLatin1(QUrl::toPercentEncoding(remotePath)),
                 QUrl::StrictMode);
    return url;
}

QCoro::Task<std::optional<QByteArray>> TavrioStorage::readFile(QString path)
{
    bool withAuthorization = false;
    backup::StorageHttpRequest request(readUrl(path, &withAuthorization));
    if (withAuthorization)
        request.setRawHeader("Authorization", _authorization.value_or(QString()).toUtf8());
    const QByteArray none;
    std::optional<backup::StorageHttpResponse> response;
    try {
        response = co_await backup::StorageHttp::send(request, "GET", none, kTransferTimeoutMs);
    } catch (const backup::StorageNetworkError &e) {
        throw backup::BackupError(e.timedOut() ? QStringLiteral("读取文件失败: 网络请求超时")
                                               : QStringLiteral("读取文件失败: 网络请求失败"));
    }
    if (response->status == 200)
        co_return std::optional<QByteArray>(std::move(response->body));
    if (response->status == 404)
        co_return std::nullopt;
    throw backup::HttpStatusError(statusFailure("读取文件失败, statusCode: ", *response), response->status);
}

QCoro::Task<void> TavrioStorage::downloadFile(QString remotePath, QString localPath)
{
    backup::FileUtils::createParentDir(localPath);
    auto sink = std::make_unique<QSaveFile>(localPath);
    if (!sink->open(QIODevice::WriteOnly))
        throw backup::fileSystemError(sink->errorString(), localPath);
    bool withAuthorization = false;
    backup::StorageHttpRequest request(readUrl(remotePath, &withAuthorization));
    if (withAuthorization)
        request.setRawHeader("Authorization", _authorization.value_or(QString()).toUtf8());
    std::optional<backup::StorageHttpResponse> response;
    try {
        response = co_await backup::StorageHttp::sendToFile(request, "GET", 200, sink.get(), kTransferTimeoutMs);
    } catch (const backup::StorageNetworkError &e) {
        sink->cancelWriting();
        throw backup::BackupError(e.timedOut() ? QStringLiteral("下载文件失败: 网络请求超时")
                                               : QStringLiteral("下载文件失败: 网络请求失败"));
    }
    if (response->status != 200) {
        sink->cancelWriting();
        throw backup::HttpStatusError(statusFailure("下载文件失败, statusCode: ", *response), response->status);
    }
    if (!sink->commit())
        throw backup::fileSystemError(sink->errorString(), localPath);
}

std::shared_ptr<base::AsyncMutex> TavrioStorage::uploadLock(const QString &remotePath)
{
    auto &lock = _uploadLocks[remotePath];
    if (!lock)
        lock = std::make_shared<base::AsyncMutex>();
    return lock;
}

QCoro::Task<void> TavrioStorage::uploadFile(QString remotePath, QString localPath)
{
    const QFileInfo local(localPath);
    if (!local.exists())
        throw backup::fileSystemError(QStringLiteral("文件不存在: ") + localPath, localPath);
    base::printLine(QStringLiteral("upload file:") + remotePath + QStringLiteral(" length: ")
                    + QString::number(local.size()));
    // An upload of the same path already running: wait for it, then send
    // what the file holds now, so the newer content is never dropped.
    auto lock = uploadLock(remotePath);
    auto guard = co_await lock->scopedLock();
    QElapsedTimer timer;
    timer.start();
    co_await deleteFile(remotePath);
    if (_uploadConfig) {
        ResumableFileUploader uploader(*_uploadConfig, UploadStateCache(_stateFolder));
        co_await uploader.uploadFile(localPath, remotePath);
    }
    base::printLine(QStringLiteral("upload file time: ") + QString::number(timer.elapsed()) + QStringLiteral("ms"));
}

QCoro::Task<void> TavrioStorage::writeFile(QString path, QByteArray bytes)
{
    base::printLine(QStringLiteral("upload file bytes: ") + path + QStringLiteral(" length: ")
                    + QString::number(bytes.size()));
    auto lock = uploadLock(path);
    auto guard = co_await lock->scopedLock();
    QElapsedTimer timer;
    timer.start();
    co_await deleteFile(path);
    TavrioChunkUploader uploader;
    uploader.url = QUrl(_uploadConfig ? _uploadConfig->uploadUrl : QString());
    uploader.authorization = _authorization.value_or(QString());
    uploader.path = path;
    if (!co_await uploader.uploadByteData(bytes))
        throw backup::BackupError(QStringLiteral("写入文件失败: ") + path);
    base::printLine(QStringLiteral("upload file time: ") + QString::number(timer.elapsed()) + QStringLiteral("ms"));
}

} // namespace tavrio
