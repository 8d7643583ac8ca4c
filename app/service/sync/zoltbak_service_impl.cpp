#include "app/service/sync/zoltbak_service_impl.h"
#include "base/app_context.h"
#include "base/background.h"

#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/backup/zoltbak_util.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/log/log_util.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/data_change_hub.h"
#include "app/service/sync/lan_sync_service.h"
#include "app/service/sync/lost_block_rows.h"
#include "app/service/sync/pending_pushes.h"
#include "app/service/sync/received_rows_merger.h"
#include "app/service/sync/zoltbak_row_merge_helper.h"
#include "app/utils/space_util.h"
#include "backup/src/service/backup/zoltbak_client_service_impl.h"
#include "backup/src/service/storage/storage_failure.h"
#include "backup/src/utils/backup_error.h"
#include "base/clock.h"
#include "base/console.h"
#include "base/error.h"
#include "base/keep_alive.h"
#include "base/reset_registry.h"
#include "base/safe_path.h"
#include "cloud_client/src/user_service.h"
#include "local_store/src/services/local_zolt_file_info_service.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <tuple>
#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace tavrio {

namespace {

// The space's key check could not read what it asked for.
class KeyCheckFailure final : public base::Error
{
public:
    using base::Error::Error;
};

QHash<QString, std::shared_ptr<ZoltbakServiceImpl>> &registry()
{
    static QHash<QString, std::shared_ptr<ZoltbakServiceImpl>> bridges;
    return bridges;
}

// A change-log line, {"type": ..., "content": ...}, made from the row's text
// as it stands: going through a JSON value would copy a long note twice more.
QString blockLineText(const QString &type, const QString &content)
{
    QString line;
    line.reserve(content.size() + content.size() / 8 + type.size() + 24);
    line += QLatin1String(R"({"type":)");
    base::appendJsonString(line, type);
    line += QLatin1String(R"(,"content":)");
    base::appendJsonString(line, content);
    line += u'}';
    return line;
}

// The message's text with its rows' own texts for its list of rows, as
// its JSON would be written out with them: the rows are not written out a
// second time.
QString messageText(const ZoltbakSyncMessage &message, std::vector<QString> rowTexts)
{
    ZoltbakSyncMessage empty = message;
    empty.dataList = std::vector<SyncRow>{};
    const QString text = base::jsonToString(empty.toJson());
    // The first one is the key: no text value holds a bare quote, and the
    // keys after it follow it.
    const QString list = QStringLiteral(R"("dataList":[)");
    const qsizetype at = text.indexOf(list + u']');
    if (at < 0)
        throw std::logic_error("sync message without its list of rows");
    qsizetype size = text.size() + qsizetype(rowTexts.size());
    for (const QString &row : rowTexts)
        size += row.size();
    QString out;
    out.reserve(size);
    out += QStringView(text).left(at + list.size());
    for (std::size_t i = 0; i < rowTexts.size(); ++i) {
        if (i > 0)
            out += u',';
        out += std::exchange(rowTexts[i], {});
    }
    out += QStringView(text).mid(at + list.size());
    return out;
}

QCoro::Task<std::shared_ptr<backup::ZoltbakClientService>> defaultClient(SpaceConfig space)
{
    co_return co_await ZoltbakUtil::createZoltbakClient(std::move(space));
}

ZoltbakServiceImpl::ClientFactory &clientFactory()
{
    static ZoltbakServiceImpl::ClientFactory factory = &defaultClient;
    return factory;
}

ZoltbakReceiversFactory &receiversFactory()
{
    static ZoltbakReceiversFactory factory;
    return factory;
}

ZoltbakServiceImpl::CompletedHook &completedHook()
{
    static ZoltbakServiceImpl::CompletedHook hook;
    return hook;
}

ZoltbakServiceImpl::SendFailedHook &sendFailedHook()
{
    static ZoltbakServiceImpl::SendFailedHook hook;
    return hook;
}

ZoltbakServiceImpl::TimedReadHook &timedReadHook()
{
    static ZoltbakServiceImpl::TimedReadHook hook;
    return hook;
}

QString what(const std::exception &e)
{
    return base::errorMessage(e);
}

qint64 localUserId()
{
    return cloud_client::UserServiceImpl::instance().currentLocalUserId().value_or(0);
}

QStringList uuidsOf(const std::vector<base::Json> &rows)
{
    QStringList ids;
    for (const auto &row : rows) {
        auto it = row.find("uuid");
        if (it == row.end() || it->is_null())
            continue;
        const QString id = it->is_string() ? base::fromStd(it->get<std::string>()) : base::fromStd(it->dump());
        if (!id.isEmpty())
            ids << id;
    }
    return ids;
}

// Where a file lies on this device means nothing elsewhere, and names this
// device's folders to whoever reads the storage: each device finds a file by
// its id in its own space. Every row that leaves goes through here.
void clearLocalPath(base::Json &row)
{
    if (row.is_object() && row.contains("path"))
        row["path"] = nullptr;
}

// A pushed file row's text (one row or a list of rows) without its path.
QString withoutLocalPaths(const QString &content)
{
    auto json = base::tryParseJson(content);
    if (!json)
        return content;
    if (json->is_array()) {
        for (auto &row : *json)
            clearLocalPath(row);
    } else {
        clearLocalPath(*json);
    }
    return base::jsonToString(*json);
}

// Puts `from` at `to` in one step, replacing a file there: readers see the
// old file or the new one, and a failed move leaves the old one in place.
bool replaceFile(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(to).utf16()),
                       MOVEFILE_REPLACE_EXISTING)
           != 0;
#else
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

bool isStop(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const backup::SyncStoppedError &) {
        return true;
    } catch (...) {
        return false;
    }
}

QString failureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return base::errorMessage(e);
    } catch (...) {
        return QStringLiteral("未知错误");
    }
}

// Fire and forget, failures only printed.
QCoro::Task<void> detached(QCoro::Task<void> task, QString label)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        base::printLine(label + what(e));
    }
}

} // namespace

QCoro::Task<void> ZoltbakServiceImpl::receiveFor(std::weak_ptr<ZoltbakServiceImpl> bridge,
                                                 backup::ZoltbakMessage message)
{
    auto alive = base::keepAliveLater(bridge.lock());
    // A bridge dropped from the map (tests reset them) hears no more messages.
    if (alive && registry().value(alive->_spaceId).get() == alive.get())
        co_await alive->onMessageReceive(std::move(message));
}

std::shared_ptr<ZoltbakServiceImpl> ZoltbakServiceImpl::keepAlive()
{
    // Let go later: the last hold may end inside a call from our own client.
    return base::keepAliveLater(weak_from_this().lock());
}

ZoltbakServiceImpl &ZoltbakServiceImpl::getInstance(const QString &spaceId)
{
    base::AppContext::checkLookup("ZoltbakServiceImpl");
    if (spaceId.isEmpty())
        throw base::InvalidArgumentError(QStringLiteral("spaceId不能为空"));
    auto &bridges = registry();
    auto it = bridges.find(spaceId);
    if (it == bridges.end()) {
        base::AppContext::checkCreate("ZoltbakServiceImpl");
        it = bridges.insert(spaceId, std::make_shared<ZoltbakServiceImpl>(spaceId));
    }
    [[maybe_unused]] static const bool registered = base::registerReset(&ZoltbakServiceImpl::resetForTesting);
    return *it.value();
}

std::weak_ptr<ZoltbakServiceImpl> ZoltbakServiceImpl::release(const QString &spaceId)
{
    base::AppContext::checkLookup("ZoltbakServiceImpl");
    return registry().take(spaceId);
}

void ZoltbakServiceImpl::resetForTesting()
{
    registry().clear();
    clientFactory() = &defaultClient;
    receiversFactory() = {};
    completedHook() = {};
    sendFailedHook() = {};
    timedReadHook() = {};
}

void ZoltbakServiceImpl::setClientFactory(ClientFactory factory)
{
    clientFactory() = std::move(factory);
}

void ZoltbakServiceImpl::setReceiversFactory(ZoltbakReceiversFactory factory)
{
    receiversFactory() = std::move(factory);
}

void ZoltbakServiceImpl::setCompletedHook(CompletedHook hook)
{
    completedHook() = std::move(hook);
}

void ZoltbakServiceImpl::setSendFailedHook(SendFailedHook hook)
{
    sendFailedHook() = std::move(hook);
}

void ZoltbakServiceImpl::setTimedReadHook(TimedReadHook hook)
{
    timedReadHook() = std::move(hook);
}

void ZoltbakServiceImpl::restartAllMessageTimers(int seconds)
{
    for (const auto &bridge : std::as_const(registry())) {
        if (bridge->_client)
            bridge->_client->setMessageTimerInterval(seconds);
    }
}

ZoltbakServiceImpl::ZoltbakServiceImpl(QString spaceId) : _spaceId(std::move(spaceId)) {}

ZoltbakServiceImpl::~ZoltbakServiceImpl() = default;

void ZoltbakServiceImpl::throwIfKeyRefused() const
{
    if (_keyRefusal)
        throw base::Error(*_keyRefusal);
}

QCoro::Task<void> ZoltbakServiceImpl::requireClient()
{
    const auto alive = keepAlive();
    if (co_await initializeClient())
        co_return;
    throwIfKeyRefused();
    if (_initFailure)
        throw base::Error(*_initFailure);
}

void ZoltbakServiceImpl::notifyCompleted()
{
    if (completedHook())
        completedHook()(_spaceId);
}

void ZoltbakServiceImpl::notifySendFailed(std::optional<ZoltbakDataType> type, const QString &reason)
{
    if (sendFailedHook())
        sendFailedHook()(_spaceId, type, reason);
}

QCoro::Task<bool> ZoltbakServiceImpl::isConfigured() const
{
    const auto space = co_await SpaceConfigService::instance().queryConfig(_spaceId);
    co_return space && !space->serverType.value_or(QString()).isEmpty()
        && !space->serverConfig.value_or(QString()).isEmpty();
}

QCoro::Task<bool> ZoltbakServiceImpl::initializeClient()
{
    const auto alive = keepAlive();
    // One build at a time: a caller that comes while the client is built (a
    // push made as the space opens) waits for it and takes its client. Told
    // "no client" instead, that push failed and stayed owed until the next start.
    auto building = co_await _initLock.scopedLock();
    if (_initialized)
        co_return _client != nullptr;
    _initialized = true;
    _initFailure.reset();
    try {
        const auto space = co_await SpaceConfigService::instance().queryConfig(_spaceId);
        if (!space) {
            _initialized = false;
            co_return false;
        }
        const QString configText = space->serverConfig.value_or(QString()) + u'\n'
                                   + space->keyConfig.value_or(QString());
        if (_keyRefusal && configText == _refusedConfig) {
            _initialized = false;
            co_return false;
        }
        auto client = co_await clientFactory()(*space);
        if (!client) {
            _initialized = false;
            if (!space->serverType.value_or(QString()).isEmpty())
                _initFailure = QStringLiteral("无法连接存储服务: ") + kNoClient;
            co_return false;
        }
        // Written under a key that cannot read the space, every block and
        // message would be noise to the other devices: nothing is written
        // and nothing read until the configuration changes.
        backup::ZoltbakKeyVerdict verdict = backup::ZoltbakKeyVerdict::nothingToRead;
        try {
            verdict = co_await client->checkSpaceKey();
        } catch (const std::exception &e) {
            // Its reason says what could not be read: the storage was reached.
            throw KeyCheckFailure(what(e));
        }
        if (verdict == backup::ZoltbakKeyVerdict::unreadable) {
            _keyRefusal = kKeyRefused;
            _refusedConfig = configText;
            _initialized = false;
            base::printLine(QStringLiteral("ZoltbakService初始化失败: ") + kKeyRefused);
            LogUtil::error(kKeyRefused);
            co_return false;
        }
        _keyRefusal.reset();
        // The client may outlive this bridge (tests reset the bridges): a
        // message for a bridge that is gone is dropped.
        auto callback = std::make_shared<backup::ZoltbakMessageReceiverCallback>(
            [bridge = weak_from_this()](backup::ZoltbakMessage message) {
            return receiveFor(bridge, std::move(message));
        });
        client->addMessageReceiver(callback);
        // Messages whose send was put off and then failed: this device's
        // changes did not leave, and the sync status says so.
        client->setSendFailureListener([bridge = weak_from_this()](const QString &reason) {
            if (auto self = bridge.lock(); self && registry().value(self->_spaceId).get() == self.get())
                self->notifySendFailed(std::nullopt, reason);
        });
        // A block the storage lost with no copy here is packed again from the stored rows.
        client->setLostRowsSource([spaceId = _spaceId](QList<QPair<QDateTime, QDateTime>> spans) {
            return lostBlockRows(spaceId, std::move(spans));
        });
        // The timed reads run with nobody waiting: their outcome goes to the sync status.
        client->setTimedReadListener([bridge = weak_from_this()](const std::optional<QString> &failure) {
            if (auto self = bridge.lock();
                self && registry().value(self->_spaceId).get() == self.get() && timedReadHook())
                timedReadHook()(self->_spaceId, failure);
        });
        if (receiversFactory()) {
            _receivers = receiversFactory()(_spaceId);
            if (_receivers)
                client->addDataReceiver(_receivers->rowReceiver());
        }
        _client = client;
        _client->startMessageTimer();
        detached(_client->uploadDeviceInfo(), QStringLiteral("上传设备信息失败: "));
        // The pushes replayed below come back here and find the client.
        building.unlock();
        // Rows owed from an earlier run go first, before the caller's own.
        try {
            co_await replayPendingPushes();
        } catch (const std::exception &e) {
            base::printLine(QStringLiteral("补发未写入变更日志的数据失败: ") + what(e));
        }
        co_return true;
    } catch (const KeyCheckFailure &e) {
        _initialized = false;
        // The key check could not read what it asked for: the sync tasks
        // fail with its reason instead of reading as done.
        _initFailure = e.message();
        base::printLine(QStringLiteral("ZoltbakService初始化失败: ") + e.message());
        co_return false;
    } catch (const std::exception &e) {
        _initialized = false;
        // The client could not be built or reach the storage.
        _initFailure = QStringLiteral("无法连接存储服务: ") + what(e);
        base::printLine(QStringLiteral("ZoltbakService初始化失败: ") + what(e));
        co_return false;
    }
}

QCoro::Task<bool> ZoltbakServiceImpl::sendData(std::vector<base::Json> rows, ZoltbakDataType type, QString fromSpaceId)
{
    const auto alive = keepAlive();
    if (rows.empty())
        co_return false;
    if (type == ZoltbakDataType::file) {
        for (auto &row : rows)
            clearLocalPath(row);
    }
    const QStringList uuids = uuidsOf(rows);
    const QString typeName = zoltbakDataTypeName(type);
    const PendingPushes::Versions versions = PendingPushes::versionsOf(rows);
    const std::size_t rowCount = rows.size();
    // Each row written out once, and off the window's thread: the merge
    // store, the change log and the message all take that text, so a long
    // note is not written out again for each of them.
    std::vector<QString> texts;
    auto inOrder = co_await _recordLock.scopedLock();
    std::tie(rows, texts) = co_await base::runInBackground([rows = std::move(rows)]() mutable {
        std::vector<QString> written;
        written.reserve(rows.size());
        for (const base::Json &row : rows)
            written.push_back(base::jsonToString(row));
        return std::make_pair(std::move(rows), std::move(written));
    });
    try {
        co_await ZoltbakRowMergeHelper::getInstance(_spaceId).recordLocalRows(type, rows, texts);
        // A long row's state goes to disk before its text is copied on into
        // the change log and the message: the store would hold it meanwhile.
        qsizetype written = 0;
        for (const QString &text : texts)
            written += text.size();
        if (written >= ZoltbakRowMergeHelper::kHistoryTextLimit)
            co_await ZoltbakRowMergeHelper::getInstance(_spaceId).flush();
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("记录本地数据失败: ") + what(e));
    }
    inOrder.unlock();
    // No peers to tell: spare copying every row into a message nobody reads.
    if (!uuids.isEmpty() && LanSyncService::instance().hasSender()) {
        ZoltbakSyncMessage lanMessage = ZoltbakSyncMessage::dataUpdate(rows, typeName, uuids, fromSpaceId);
        try {
            co_await LanSyncService::instance().sendToLan(_spaceId, std::move(lanMessage));
        } catch (const std::exception &e) {
            LogUtil::error(QStringLiteral("[LanSync] 发送失败: ") + what(e));
        }
    }
    // From here on the texts are all that is needed.
    rows = {};
    if (!co_await isConfigured()) {
        // No storage, no change log: nothing is owed to one.
        co_await settlePending(type, versions);
        co_return false;
    }

    QElapsedTimer timer;
    timer.start();
    bool ok = false;
    // Why this device's change did not reach the storage: the sync status
    // says so until a later upload sends it.
    std::optional<QString> failure;
    try {
        QList<BackupDataRow> backupRows;
        for (const QString &text : texts)
            backupRows.append(BackupDataRow{typeName, text});
        _sendFailure.reset();
        if (!co_await addBackupDataList(std::move(backupRows))) {
            base::printLine(QStringLiteral("发送备份数据失败"));
            failure = _sendFailure.value_or(
                _keyRefusal.value_or(_initFailure ? *_initFailure : QStringLiteral("发送备份数据失败")));
        } else {
            std::optional<QString> uploadFailure = std::exchange(_sendFailure, std::nullopt);
            co_await settlePending(type, versions);
            bool queued = false;
            if (!uuids.isEmpty()) {
                ZoltbakSyncMessage message = ZoltbakSyncMessage::dataUpdate({}, typeName, uuids, fromSpaceId);
                const Delivery delivery = co_await deliverMessage(std::move(message), std::exchange(texts, {}));
                if (delivery == Delivery::failed && !uploadFailure)
                    uploadFailure = _sendFailure;
                queued = delivery == Delivery::queued;
            }
            failure = std::move(uploadFailure);
            const QString sent = QStringLiteral("发送 ") + QString::number(rowCount) + QStringLiteral(" 条 ")
                                 + typeName + QStringLiteral(" 数据到 zoltbak ");
            // The rows are in the change log either way; the log says success only when they went up
            // too. A queued message's own failure, if it comes, is told when its upload runs.
            if (failure)
                base::printLine(sent + QStringLiteral("未完成: ") + *failure);
            else if (queued)
                base::printLine(sent + QStringLiteral("未完成: ") + kMessageQueued);
            else
                base::printLine(sent + QStringLiteral("成功"));
            ok = true;
        }
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("发送数据到 zoltbak 失败: ") + what(e));
        failure = QStringLiteral("发送数据到 zoltbak 失败: ") + what(e);
    }
    if (failure)
        notifySendFailed(type, *failure);
    base::printLine(QStringLiteral("发送数据耗时：") + QString::number(timer.elapsed()) + QStringLiteral("ms"));
    co_return ok;
}

QCoro::Task<void> ZoltbakServiceImpl::settlePending(ZoltbakDataType type, PendingPushes::Versions versions)
{
    try {
        co_await PendingPushes::settle(_spaceId, type, std::move(versions));
    } catch (const std::exception &e) {
        // The rows are pushed once more at the next start; nothing is lost.
        base::printLine(QStringLiteral("清除待推送记录失败: ") + what(e));
    }
}

QCoro::Task<void> ZoltbakServiceImpl::replayPendingPushes()
{
    const auto alive = keepAlive();
    if (_replayStarted)
        co_return;
    _replayStarted = true;
    // A row whose block line never got written because the process ended
    // after its commit. Bounded: a row written again meanwhile is met anew.
    constexpr int kBatch = 200;
    constexpr int kMaxRounds = 100000;
    for (int round = 0; round < kMaxRounds; ++round) {
        auto owed = co_await PendingPushes::nextOwed(_spaceId, kBatch);
        // A bridge dropped meanwhile (tests reset them) pushes nothing more.
        if (!owed || registry().value(_spaceId).get() != this)
            co_return;
        if (!owed->rows.empty()) {
            base::printLine(QStringLiteral("补发 ") + QString::number(owed->rows.size()) + QStringLiteral(" 条 ")
                            + zoltbakDataTypeName(owed->type) + QStringLiteral(" 数据"));
            // Not stored (storage unusable now): tried again at the next start.
            if (!co_await sendData(std::move(owed->rows), owed->type, _spaceId))
                co_return;
        }
        co_await PendingPushes::forget(_spaceId, std::move(*owed));
    }
}

bool ZoltbakServiceImpl::hasUnsentMessages() const
{
    return _client && _client->hasUnsentMessages();
}

QCoro::Task<bool> ZoltbakServiceImpl::sendMessage(ZoltbakSyncMessage message)
{
    co_return co_await deliverMessage(std::move(message)) != Delivery::failed;
}

QCoro::Task<ZoltbakServiceImpl::Delivery> ZoltbakServiceImpl::deliverMessage(ZoltbakSyncMessage message,
                                                                             std::vector<QString> rowTexts)
{
    const auto alive = keepAlive();
    if (!co_await initializeClient() || !co_await isConfigured())
        co_return Delivery::failed;
    try {
        const QString text = rowTexts.empty() ? base::jsonToString(message.toJson())
                                              : messageText(message, std::exchange(rowTexts, {}));
        base::printLine(QStringLiteral("准备发送同步消息: type=") + zoltbakMessageTypeName(message.type)
                        + QStringLiteral(", dataType=") + message.dataType.value_or(QStringLiteral("null")));
        bool queued = false;
        {
            auto guard = co_await _messageLock.scopedLock();
            backup::ZoltbakMessage wrapped;
            wrapped.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
            wrapped.content = text;
            wrapped.timestamp = base::Clock::current().nowMs();
            co_await _client->sendMessage(std::move(wrapped));
            // A send close after another is put off: only the queue holds it
            // yet, and a failure of its upload is told later.
            queued = _client && _client->hasUnsentMessages();
        }
        if (queued) {
            base::printLine(kMessageQueued);
            co_return Delivery::queued;
        }
        base::printLine(QStringLiteral("同步消息发送成功"));
        co_return Delivery::uploaded;
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("发送同步消息失败: ") + what(e));
        base::printLine(what(e));
        _sendFailure = QStringLiteral("发送同步消息失败: ") + what(e);
        co_return Delivery::failed;
    }
}

QCoro::Task<bool> ZoltbakServiceImpl::addBackupDataList(QList<BackupDataRow> rows, bool endedHoursOnly)
{
    const auto alive = keepAlive();
    if (!co_await initializeClient() || !co_await isConfigured())
        co_return false;
    try {
        {
            auto guard = co_await _blockWriteLock.scopedLock();
            QList<backup::ZoltbakDataLine> lines;
            lines.reserve(rows.size());
            const QDateTime now = base::Clock::current().nowLocal();
            const QString fileType = zoltbakDataTypeName(ZoltbakDataType::file);
            for (const BackupDataRow &row : rows) {
                // Importers and the packed cache hand their rows in here directly.
                lines.append(backup::ZoltbakDataLine{
                    now, blockLineText(row.type, row.type == fileType ? withoutLocalPaths(row.content) : row.content)});
            }
            co_await _client->addBackupDataList(std::move(lines));
        }
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("备份数据失败: ") + what(e));
        _sendFailure = QStringLiteral("备份数据失败: ") + what(e);
        co_return false;
    }
    // The lines are stored: an upload that could not reach the storage
    // leaves them for the next one, and nothing is owed again.
    try {
        co_await uploadAllData(endedHoursOnly, WhenBusy::skip);
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("上传备份数据失败: ") + what(e));
        _sendFailure = QStringLiteral("上传备份数据失败: ") + what(e);
    }
    co_return true;
}

QCoro::Task<void> ZoltbakServiceImpl::uploadAllData(bool endedHoursOnly, WhenBusy whenBusy)
{
    const auto alive = keepAlive();
    if (whenBusy == WhenBusy::skip && _uploadLock.isLocked())
        co_return;
    if (!co_await initializeClient()) {
        throwIfKeyRefused();
        co_return;
    }
    auto guard = co_await _uploadLock.scopedLock();
    co_await _client->uploadAllData(endedHoursOnly);
    co_await _client->mergeHistoryData();
    // A message whose upload failed waits in the queue: without this, the
    // other devices would hear of the rows only at this device's next write.
    if (_client->hasUnsentMessages())
        co_await _client->sendUnsentMessages();
}

QCoro::Task<void> ZoltbakServiceImpl::downloadAllData()
{
    const auto alive = keepAlive();
    if (!co_await initializeClient()) {
        throwIfKeyRefused();
        co_return;
    }
    auto guard = co_await _downloadLock.scopedLock();
    if (!_client)
        co_return;
    QElapsedTimer timer;
    timer.start();
    // Both run to their end, whatever becomes of the other; what failed is
    // passed on, so the sync does not read as done.
    std::exception_ptr messageFailure;
    std::exception_ptr blockFailure;
    auto messages = _client->readMessage();
    auto blocks = _client->downloadAllData();
    try {
        co_await std::move(messages);
    } catch (...) {
        messageFailure = std::current_exception();
    }
    try {
        co_await std::move(blocks);
    } catch (...) {
        blockFailure = std::current_exception();
    }
    co_await restoreHeldNoteSearch(_spaceId);
    if (blockFailure && messageFailure && !isStop(blockFailure) && !isStop(messageFailure))
        throw base::Error(failureText(blockFailure) + QStringLiteral("；") + failureText(messageFailure));
    if (blockFailure)
        std::rethrow_exception(blockFailure);
    if (messageFailure)
        std::rethrow_exception(messageFailure);
    base::printLine(QStringLiteral("下载数据耗时：") + QString::number(timer.elapsed()) + QStringLiteral("ms"));
}

QCoro::Task<void> ZoltbakServiceImpl::reloadAllData()
{
    const auto alive = keepAlive();
    if (!co_await initializeClient()) {
        throwIfKeyRefused();
        co_return;
    }
    auto guard = co_await _downloadLock.scopedLock();
    QElapsedTimer timer;
    timer.start();
    std::exception_ptr failure;
    try {
        if (_client)
            co_await _client->reloadAllData();
    } catch (...) {
        failure = std::current_exception();
    }
    co_await restoreHeldNoteSearch(_spaceId);
    if (failure)
        std::rethrow_exception(failure);
    base::printLine(QStringLiteral("重载数据耗时：") + QString::number(timer.elapsed()) + QStringLiteral("ms"));
}

QCoro::Task<QStringList> ZoltbakServiceImpl::assetFolders() const
{
    const auto space = co_await SpaceConfigService::instance().queryConfig(_spaceId);
    const QString root = space && space->storagePath ? *space->storagePath : QString();
    if (root.isEmpty())
        co_return QStringList();
    // The editors' asset folder, and the engine's own ones where a server
    // import leaves what it fetched (its key id's folder in a private space).
    QStringList folders{root + QStringLiteral("/assets"), root + QStringLiteral("/public/assets")};
    const auto key = space->keyConfig ? base::tryParseJson(*space->keyConfig) : std::nullopt;
    if (key && key->is_object()) {
        const QString keyId = base::stringMember(*key, "secretKey").value_or(QString());
        if (!keyId.isEmpty() && base::isSafeName(keyId))
            folders << root + QStringLiteral("/private/") + keyId + QStringLiteral("/assets");
    }
    co_return folders;
}

bool ZoltbakServiceImpl::isOwnAsset(const QStringList &folders, const QString &path)
{
    return std::any_of(folders.begin(), folders.end(), [&path](const QString &f) { return base::isInside(f, path); });
}

QCoro::Task<bool> ZoltbakServiceImpl::holdsAsset(QString path)
{
    const auto alive = keepAlive();
    co_return isOwnAsset(co_await assetFolders(), path);
}

QCoro::Task<void> ZoltbakServiceImpl::uploadFile(QString fileUuid)
{
    const auto alive = keepAlive();
    if (!co_await initializeClient()) {
        throwIfKeyRefused();
        co_return;
    }
    if (!_client)
        throw std::runtime_error("Zoltbak client not initialized");
    const QString path = co_await SpaceUtil::getDatabasePath(_spaceId);
    auto &files = local_store::LocalZoltFileInfoService::getInstance(path, localUserId());
    const auto info = co_await files.queryFileInfo(fileUuid);
    if (!info) {
        base::printLine(QStringLiteral("文件不存在: ") + fileUuid);
        co_return;
    }
    const QString localPath = info->path.value_or(QString());
    if (localPath.isEmpty()) {
        base::printLine(QStringLiteral("文件本地路径为空: ") + fileUuid);
        co_return;
    }
    if (!QFileInfo::exists(localPath)) {
        base::printLine(QStringLiteral("本地文件不存在: ") + localPath);
        co_return;
    }
    // Records arrive from other devices: only this space's own assets may leave.
    if (!isOwnAsset(co_await assetFolders(), localPath)) {
        base::printLine(QStringLiteral("文件不在空间资源目录中，跳过上传: ") + localPath);
        co_return;
    }
    const QString name = info->name.value_or(QString());
    std::optional<QString> failure;
    QString reason;
    std::optional<backup::ZoltbakAssetUpload> remote;
    try {
        remote = co_await _client->sendAsset(localPath, true);
        base::printLine(QStringLiteral("上传文件成功: ") + name);
    } catch (const std::exception &e) {
        failure = what(e);
        reason = QStringLiteral("文件 ") + name + QStringLiteral(" 未能上传：")
                 + backup::failureCause(std::current_exception());
    }
    if (failure) {
        base::printLine(QStringLiteral("上传文件失败: ") + name + QStringLiteral(", 错误: ") + *failure);
        ZoltFileServiceImpl::getInstance(_spaceId).uploadFailed(fileUuid);
        throw base::Error(reason);
    }
    if (remote)
        co_await recordStored({fileUuid}, remote->remote, remote->sent);
}

QCoro::Task<void> ZoltbakServiceImpl::recordStored(QStringList uuids, QString remote, bool sent)
{
    const auto alive = keepAlive();
    for (const QString &uuid : uuids) {
        try {
            co_await ZoltFileServiceImpl::getInstance(_spaceId).recordStored(uuid, remote, sent);
        } catch (const std::exception &e) {
            base::printLine(QStringLiteral("记录文件存储位置失败: ") + uuid + QStringLiteral(", 错误: ") + what(e));
        }
    }
}

QCoro::Task<void> ZoltbakServiceImpl::uploadFiles(FileProgress progress)
{
    const auto alive = keepAlive();
    if (!co_await initializeClient()) {
        throwIfKeyRefused();
        co_return;
    }
    if (!_client)
        throw std::runtime_error("Zoltbak client not initialized");
    // This pass stands for the ones before it: once what it could not send
    // has gone up, their failures are done.
    ZoltFileServiceImpl::getInstance(_spaceId).everyFileStarted();
    const QString path = co_await SpaceUtil::getDatabasePath(_spaceId);
    auto &files = local_store::LocalZoltFileInfoService::getInstance(path, localUserId());
    const QList<local_store::ZoltFileInfo> infos = co_await files.queryAllFileInfos();
    const QStringList assets = co_await assetFolders();
    QStringList paths;
    QHash<QString, QString> names;
    QHash<QString, QStringList> uuidsAt;
    QHash<QString, std::optional<QString>> urls;
    for (const auto &info : infos) {
        const QString localPath = info.path.value_or(QString());
        if (localPath.isEmpty())
            continue;
        if (!info.deleted) {
            uuidsAt[localPath] << info.uuid;
            urls.insert(info.uuid, info.url);
        }
        if (names.contains(localPath))
            continue;
        paths << localPath;
        names.insert(localPath, info.name.value_or(QString()));
    }
    // Records arrive from other devices: only this space's own assets may leave.
    auto present = [paths, assets] {
        QStringList kept;
        for (const QString &p : paths) {
            if (QFileInfo::exists(p) && isOwnAsset(assets, p))
                kept << p;
        }
        return kept;
    };
    const QStringList local = co_await base::runInBackground(present);
    // One listing instead of a question per file. Without it each file asks
    // for its own digest, and the first the storage refuses ends the pass
    // naming the picture and why: the listing's own failure names a folder
    // and the request's address, never what the person sent.
    std::optional<QStringList> stored;
    bool listed = true;
    try {
        stored = co_await _client->storedAssetNames();
    } catch (const backup::SyncStoppedError &) {
        throw;
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("读取存储中的文件列表失败: ") + what(e));
        listed = false;
    }
    const QSet<QString> held = stored ? QSet<QString>(stored->begin(), stored->end()) : QSet<QString>();
    const QString suffix = _client->isSecretClient() ? QStringLiteral(".enc") : QString();
    QStringList missing;
    for (const QString &p : local) {
        const QString remote = QFileInfo(p).fileName() + suffix;
        if (!stored || !held.contains(remote) || !held.contains(remote + QStringLiteral(".sha256"))) {
            missing << p;
            continue;
        }
        // Stored already, by an upload whose record never said so: a record
        // that names no place reads "on its way" for good once the file is
        // lost, and one that names another was stored elsewhere.
        const QString place = _client->getRemoteAssetsPath(p) + suffix;
        QStringList unnamed;
        for (const QString &uuid : uuidsAt.value(p)) {
            const std::optional<QString> url = urls.value(uuid);
            if (url && *url != place)
                unnamed << uuid;
        }
        if (!unnamed.isEmpty())
            co_await recordStored(unnamed, place, false);
    }
    base::printLine(QStringLiteral("待上传文件: ") + QString::number(missing.size()) + u'/'
                    + QString::number(local.size()));
    int done = 0;
    int failed = 0;
    QString firstFailure;
    for (const QString &p : std::as_const(missing)) {
        // Between two files: the others go with the next round.
        backup::stopIfExiting();
        // Without a listing the first refusal stands for the rest, which go with the rounds.
        if (!listed && failed > 0) {
            for (const QString &uuid : uuidsAt.value(p))
                ZoltFileServiceImpl::getInstance(_spaceId).everyFileFailed(uuid);
            continue;
        }
        const QString name = names.value(p);
        std::optional<QString> failure;
        std::optional<backup::ZoltbakAssetUpload> remote;
        try {
            // Not in the listing: there is no digest there to ask for.
            remote = co_await _client->sendAsset(p, !stored);
            base::printLine(QStringLiteral("上传文件成功: ") + name);
        } catch (const std::exception &e) {
            failure = what(e);
            if (failed == 0)
                firstFailure = QStringLiteral("文件 ") + name + QStringLiteral(" 未能上传：")
                               + backup::failureCause(std::current_exception());
        }
        if (failure) {
            base::printLine(QStringLiteral("上传文件失败: ") + name + QStringLiteral(", 错误: ") + *failure);
            ++failed;
            for (const QString &uuid : uuidsAt.value(p))
                ZoltFileServiceImpl::getInstance(_spaceId).everyFileFailed(uuid);
        } else if (remote) {
            // Each as it goes up: the other devices need not wait for the rest.
            co_await recordStored(uuidsAt.value(p), remote->remote, remote->sent);
        }
        ++done;
        if (progress)
            co_await progress(done, int(missing.size()));
    }
    ZoltFileServiceImpl::getInstance(_spaceId).everyFileEnded();
    if (failed == 1)
        throw base::Error(firstFailure);
    if (failed > 1)
        throw base::Error(firstFailure + QStringLiteral("（共 ") + QString::number(failed)
                          + QStringLiteral(" 个文件上传失败）"));
}

QCoro::Task<QList<local_store::ZoltFileInfo>> ZoltbakServiceImpl::downloadFiles(QStringList fileUuids)
{
    co_return (co_await fetchFiles(std::move(fileUuids))).updated;
}

QCoro::Task<ZoltbakServiceImpl::FileDownloads> ZoltbakServiceImpl::fetchFiles(QStringList fileUuids)
{
    const auto alive = keepAlive();
    FileDownloads result;
    QList<local_store::ZoltFileInfo> &updated = result.updated;
    if (fileUuids.isEmpty())
        co_return result;
    // A picture shown as the app starts asks before the space's client is built:
    // it waits for that client instead of going without its file.
    const bool built = co_await initializeClient() && _client;
    const QString path = co_await SpaceUtil::getDatabasePath(_spaceId);
    const auto files = [&]() -> local_store::LocalZoltFileInfoService & {
        return local_store::LocalZoltFileInfoService::getInstance(path, localUserId());
    };
    if (!built) {
        // A storage the client could not be built for, or whose key refuses
        // this device, reads failed for each file, so the rounds and 重试
        // fetch it once it can be; a space with no storage has none to fetch.
        std::optional<QString> why = _keyRefusal;
        if (!why && _initFailure)
            why = *_initFailure;
        for (const QString &uuid : fileUuids) {
            if (!why)
                break;
            const auto info = co_await files().queryFileInfo(uuid);
            const QString name = info ? info->name.value_or(uuid) : uuid;
            result.failures << QStringLiteral("文件 ") + name + QStringLiteral(" 未能下载：") + *why;
        }
        co_return result;
    }
    for (const QString &uuid : fileUuids) {
        auto &lock = _fileLocks[uuid];
        if (!lock)
            lock = std::make_shared<base::AsyncMutex>();
        auto keep = lock;
        const bool another = keep->isLocked();
        auto guard = co_await keep->scopedLock();
        QString name;
        bool stored = false;
        try {
            auto info = co_await files().queryFileInfo(uuid);
            if (!info) {
                base::printLine(QStringLiteral("文件不存在: ") + uuid);
                continue;
            }
            name = info->name.value_or(QString());
            if (name.isEmpty())
                continue;
            // Asked for while another fetch of it ran (a page, and the merge of
            // its newer record): what that one placed is taken as it is.
            const QString here = info->path.value_or(QString());
            if (another && !here.isEmpty() && QFileInfo(here).isFile() && isOwnAsset(co_await assetFolders(), here)) {
                updated.append(*info);
                continue;
            }
            // Only a record made since uploads record where they stored the
            // file says "not stored yet", by an empty url; one with none at
            // all is older than that and was sent long ago.
            stored = !info->url || !info->url->isEmpty();
            QString remote = _client->getRemoteAssetsPath(name);
            if (_client->isSecretClient())
                remote += QStringLiteral(".enc");
            const auto local = co_await _client->downloadFile(remote);
            if (!local)
                continue;
            // The editors find an asset in its own folder of the space's assets.
            const QString target = co_await ZoltWebAssetsFileManager(_spaceId).getAssetFilePath(uuid, name);
            co_await placeDownload(*local, target);
            info->path = target;
            co_await files().storeLocalPath(uuid, target);
            // Found stored though its record says "not yet": it names the
            // place now, so a later loss reads missing, not on its way.
            if (info->url && info->url->isEmpty())
                co_await recordStored({uuid}, remote, false);
            // Every page showing the file looks it up again: it is here now.
            DataChangeHub::noteLocalWrite(ZoltbakDataType::file, {uuid}, DataChangeFlag::updated);
            base::printLine(QStringLiteral("下载文件成功: ") + name);
            updated.append(*info);
        } catch (const std::exception &e) {
            // Its sender records where it stored the file once it is up; before
            // that the storage not having it is no failure, and the file comes
            // when that record does.
            if (!stored && backup::isNotFound(std::current_exception())) {
                base::printLine(QStringLiteral("文件尚未上传完成，待其上传后再下载: ") + name);
                result.onTheirWay << uuid;
                continue;
            }
            base::printLine(QStringLiteral("下载文件失败: ") + uuid + QStringLiteral(", 错误: ") + what(e));
            result.failures << QStringLiteral("文件 ") + (name.isEmpty() ? uuid : name) + QStringLiteral(" 未能下载：")
                                   + backup::failureCause(std::current_exception());
        }
    }
    notifyCompleted();
    co_return result;
}

QCoro::Task<void> ZoltbakServiceImpl::placeDownload(QString downloaded, QString target)
{
    if (downloaded == target)
        co_return;
    co_await base::runInBackground([downloaded, target] {
        if (replaceFile(downloaded, target)) {
            // Without its file the client's digest would only mislead its next download.
            QFile::remove(downloaded + QStringLiteral(".sha256"));
            return;
        }
        // Another file system: a copy beside the target goes in by the same
        // one-step replace, so the old file stays until the new one is whole.
        const QString part = target + QStringLiteral(".part-") + QUuid::createUuid().toString(QUuid::Id128);
        const bool placed = QFile::copy(downloaded, part) && replaceFile(part, target);
        if (!placed) {
            QFile::remove(part);
            throw base::Error(QStringLiteral("保存下载的文件失败: ") + target);
        }
    });
}

QCoro::Task<void> ZoltbakServiceImpl::onMessageReceive(backup::ZoltbakMessage message)
{
    const auto alive = keepAlive();
    std::exception_ptr failure;
    try {
        if (_receivers)
            co_await _receivers->onMessage(message);
        const QString content = message.content.value_or(QString());
        if (!content.isEmpty()) {
            const auto json = base::tryParseJson(content);
            bool isSyncMessage = false;
            if (json) {
                try {
                    ZoltbakSyncMessage::fromJson(*json);
                    isSyncMessage = true;
                } catch (const std::exception &) {
                }
            }
            if (!isSyncMessage) {
                // Anyone who can write the storage writes these: keep the log line short.
                constexpr qsizetype kMaxShown = 500;
                QString shown = content.left(kMaxShown);
                if (content.size() > kMaxShown)
                    shown += QStringLiteral("…（共 ") + QString::number(content.size()) + QStringLiteral(" 字符）");
                base::printLine(QStringLiteral("消息内容（非同步消息）: ") + shown);
            }
        }
        if (_receivers)
            co_await _receivers->onMessageEnd();
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("处理 Zoltbak 消息失败: ") + what(e));
        failure = std::current_exception();
    }
    notifyCompleted();
    // Its reader does not take the message as read: it is read again.
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace tavrio
