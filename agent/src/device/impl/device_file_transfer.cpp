#include "agent/src/device/impl/device_file_transfer.h"

#include "agent/src/agent/rpc/agent_rpc_methods.h"
#include "agent/src/device/impl/device_connection_manager.h"
#include "agent/src/device/impl/folder_skill_zip.h"
#include "agent/src/device/impl/partial_file.h"
#include "agent/src/entity/binary_chunk_frame.h"
#include "agent/src/lan/impl/lan_client_service_impl.h"
#include "agent/src/rpc/rpc_stream.h"

#include "base/background.h"
#include "base/error.h"
#include "base/input_bounds.h"

#include <qcoro/qcorofuture.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QTemporaryDir>

#include <memory>

namespace agent {

using base::Json;
namespace m = agent_rpc_method;

namespace {

const QString kNotConnected = QStringLiteral("未连接到服务器");

QString lastComponent(const QString &name)
{
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    return cut < 0 ? name : name.mid(cut + 1);
}

// Read in pieces on a worker: the file is not held in memory at once.
QString sha256OfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw base::Error(QStringLiteral("读取文件失败: ") + file.errorString());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        throw base::Error(QStringLiteral("读取文件失败: ") + file.errorString());
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

DeviceFileTransfer::DeviceFileTransfer(DeviceConnectionManager &connection, QString skillsDir)
    : _connection(&connection), _skillsDir(std::move(skillsDir))
{
}

void DeviceFileTransfer::_requireConnected() const
{
    if (!_connection || _connection->state() != DeviceConnectionState::connected)
        throw base::Error(kNotConnected);
}

QCoro::Task<Json> DeviceFileTransfer::invokeFileRpc(QString method, Json params, QString targetDeviceId)
{
    _requireConnected();
    co_return co_await _connection->invokeRemote(std::move(targetDeviceId), std::move(method), std::move(params));
}

QCoro::Task<Json> DeviceFileTransfer::_resultOf(QString method, Json params, QString targetDeviceId)
{
    const Json reply = co_await invokeFileRpc(method, std::move(params), std::move(targetDeviceId));
    const auto it = reply.find("result");
    if (it == reply.end() || !it->is_object())
        throw base::Error(method + QStringLiteral(" 的回复没有结果"));
    co_return *it;
}

QCoro::Task<FileReadResult> DeviceFileTransfer::readRemoteFile(QString path, QString targetDeviceId,
                                                               std::optional<qint64> offset,
                                                               std::optional<qint64> limit,
                                                               std::optional<qint64> maxBytes)
{
    Json params{{"path", base::toStd(path)}};
    if (offset)
        params["offset"] = *offset;
    if (limit)
        params["limit"] = *limit;
    if (maxBytes)
        params["maxBytes"] = *maxBytes;
    co_return FileReadResult::fromMap(co_await _resultOf(m::readFile, std::move(params), std::move(targetDeviceId)));
}

QCoro::Task<FileWriteResult> DeviceFileTransfer::writeRemoteFile(QString path, QString contentBase64,
                                                                 QString targetDeviceId, bool append)
{
    Json params{{"path", base::toStd(path)}, {"contentBase64", base::toStd(contentBase64)}, {"append", append}};
    co_return FileWriteResult::fromMap(co_await _resultOf(m::writeFile, std::move(params), std::move(targetDeviceId)));
}

QCoro::Task<FileInfoResult> DeviceFileTransfer::getRemoteFileInfo(QString path, QString targetDeviceId)
{
    co_return FileInfoResult::fromMap(
        co_await _resultOf(m::getFileInfo, Json{{"path", base::toStd(path)}}, std::move(targetDeviceId)));
}

QCoro::Task<DirectoryListingResult> DeviceFileTransfer::listRemoteDirectory(QString path, QString targetDeviceId)
{
    co_return DirectoryListingResult::fromMap(
        co_await _resultOf(m::listDirectory, Json{{"path", base::toStd(path)}}, std::move(targetDeviceId)));
}

QCoro::Task<QString> DeviceFileTransfer::downloadFileByMeta(FileMetaMessage file, Progress progress,
                                                            QString localFolder)
{
    _requireConnected();
    LanClientServiceImpl *lan = _connection->lanClient();
    if (!lan)
        throw base::Error(kNotConnected);
    // A name with folder parts still lands in the folder.
    const QString localPath = QDir(localFolder).filePath(lastComponent(file.fileName));
    // Written under the partial's name, which also replaces one a cut run left,
    // and given its own name only once whole and checked.
    const QString partialPath = partial_file::pathFor(localPath);
    auto out = std::make_shared<QFile>(partialPath);
    if (!out->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw base::Error(QStringLiteral("无法写入文件: ") + localPath + QStringLiteral(": ") + out->errorString());

    struct State
    {
        QPromise<void> finished;
        std::exception_ptr failure;
        qint64 received = 0;
        bool writeFailed = false;
        bool ended = false;
    };
    auto state = std::make_shared<State>();
    state->finished.start();
    auto end = [state](std::exception_ptr failure) {
        if (state->ended)
            return;
        state->ended = true;
        state->failure = failure;
        state->finished.finish();
    };
    std::exception_ptr failure;
    auto listener = std::make_unique<QObject>();
    RpcStreamHandle handle;
    try {
        handle = _connection->invokeRemoteStreamWithId(file.fromDeviceId, Json{{"path", base::toStd(file.filePath)}});
        const QString requestId = handle.requestId;
        const qint64 expected = file.fileSize;
        // A sender that goes on past what it announced would fill the disk.
        const qint64 most = expected > 0 ? expected : base::kMaxUnsizedLanFileBytes;
        QObject::connect(lan, &LanClientServiceImpl::binaryChunkReceived, listener.get(),
                         [state, out, requestId, expected, most, progress, end](const BinaryChunkEvent &chunk) {
            if (chunk.requestId != requestId || state->writeFailed || state->ended)
                return;
            if (state->received + chunk.data.size() > most) {
                end(std::make_exception_ptr(base::Error(
                    expected > 0 ? QStringLiteral("文件超出声明的大小: 应为 %1 字节，已收到更多").arg(expected)
                                 : QStringLiteral("文件超过上限 %1").arg(base::describeBytes(most)))));
                return;
            }
            if (out->write(chunk.data) != chunk.data.size()) {
                state->writeFailed = true;
                return;
            }
            state->received += chunk.data.size();
            if (expected > 0 && progress)
                progress(double(state->received) / double(expected));
        });
        handle.stream->listen(
            [end](const RpcStreamEvent &event) {
            if (event.isDone)
                end(nullptr);
            },
            [end](std::exception_ptr error) { end(error); }, [end] { end(nullptr); });
        co_await state->finished.future();
        if (state->failure)
            std::rethrow_exception(state->failure);
        if (state->writeFailed)
            throw base::Error(QStringLiteral("写入文件失败: ") + out->errorString());
        if (file.fileSize > 0 && state->received != file.fileSize)
            throw base::Error(QStringLiteral("文件不完整: 收到 ") + QString::number(state->received)
                              + QStringLiteral(" 字节，应为 ") + QString::number(file.fileSize)
                              + QStringLiteral(" 字节"));
    } catch (...) {
        failure = std::current_exception();
    }
    listener.reset();
    out->close();
    if (failure) {
        if (handle.stream)
            handle.stream->cancel();
        QFile::remove(partialPath);
        std::rethrow_exception(failure);
    }
    if (!file.sha256.isEmpty()) {
        // Hashing a large file must not stall the event loop the links and pages run on.
        QThreadPool *pool = _workers ? _workers.data() : QThreadPool::globalInstance();
        QString digest;
        try {
            digest = co_await base::runInPool(pool, [partialPath] { return sha256OfFile(partialPath); });
        } catch (...) {
            QFile::remove(partialPath);
            throw;
        }
        if (digest != file.sha256) {
            QFile::remove(partialPath);
            throw base::Error(QStringLiteral("文件校验失败: SHA256 不匹配"));
        }
    }
    QString error;
    if (!partial_file::commit(partialPath, localPath, &error)) {
        QFile::remove(partialPath);
        throw base::Error(QStringLiteral("无法写入文件: ") + localPath + QStringLiteral(": ") + error);
    }
    co_return localPath;
}

QCoro::Task<QString> DeviceFileTransfer::syncFolderSkillFiles(QString remoteFolderPath, QString sourceDeviceId,
                                                              QString skillId, std::optional<QString> localSkillsDir,
                                                              std::optional<QString> targetFolderName)
{
    _requireConnected();
    _log.info(QStringLiteral("syncFolderSkillFiles: 开始从设备 ") + sourceDeviceId + QStringLiteral(" 同步 skill=")
              + skillId + QStringLiteral(", folderPath=") + remoteFolderPath);
    const Json reply = co_await invokeFileRpc(
        m::packSkillFolder, Json{{"folderPath", base::toStd(remoteFolderPath)}, {"skillId", base::toStd(skillId)}},
        sourceDeviceId);
    const Json result = reply.value("result", Json::object());
    if (!result.is_object() || result.value("success", false) != true) {
        const auto error = result.is_object() ? base::stringMember(result, "error") : std::nullopt;
        throw base::Error(QStringLiteral("打包失败: ") + error.value_or(QStringLiteral("null")));
    }
    const QString zipFilePath = base::stringMember(result, "zipFilePath").value_or(QString());
    const qint64 zipSize = result.value("zipSize", qint64(0));
    const QString digest = base::stringMember(result, "sha256").value_or(QString());
    const QString folderName = base::stringMember(result, "folderName").value_or(QString());
    _log.info(QStringLiteral("syncFolderSkillFiles: 远端打包完成, zipSize=") + QString::number(zipSize)
              + QStringLiteral(", folderName=") + folderName + QStringLiteral(", zipHash=") + digest);
    // The name comes from the peer or the caller; it must stay one folder inside the skills folder.
    const QString target = targetFolderName.value_or(folderName);
    if (!isSingleFolderName(target))
        throw base::Error(QStringLiteral("非法的 Skill 文件夹名: ") + target);

    QTemporaryDir temp(QDir(QDir::tempPath()).filePath(QStringLiteral("skill_sync_XXXXXX")));
    if (!temp.isValid())
        throw base::Error(QStringLiteral("无法创建临时文件夹: ") + temp.errorString());
    FileMetaMessage archive;
    archive.fileId = skillId;
    archive.fileName = skillId + QStringLiteral(".zip");
    archive.fileSize = zipSize;
    archive.sha256 = digest;
    archive.filePath = zipFilePath;
    archive.fromDeviceId = sourceDeviceId;
    const QString downloaded = co_await downloadFileByMeta(archive, {}, temp.path());
    _log.info(QStringLiteral("syncFolderSkillFiles: ZIP 下载完成, downloadedPath=") + downloaded);
    const QString targetDir = QDir(localSkillsDir.value_or(_skillsDir)).filePath(target);
    unpackZip(downloaded, targetDir);
    _log.info(QStringLiteral("syncFolderSkillFiles: 解压完成, targetDir=") + targetDir);
    co_return targetDir;
}

} // namespace agent
