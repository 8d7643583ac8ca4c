/*
 * Keeps the files picked for the next chat send and turns them into file messages. A path goes
 * through the checks and the digest in `add` and becomes a record; `takeBatch` hands out records
 * and marks their ids in `_sending`, `send` posts one record, and `finish` drops the batch from
 * both containers. Ids in `_sending` belong to listed records, and `remove`, `clear` and `finish`
 * keep it so. `add` and `send` are static coroutines that can outlive the chat that started them,
 * so they take their arguments by value and test their guarded pointers.
 */
#include "app/service/employee_chat/pending_file_list.h"

#include "app/service/ai/ai_logger.h"
#include "app/service/ai/device_client_adapter.h"
#include "app/service/employee_chat/chat_notifier.h"
#include "app/service/employee_chat/file_digest.h"

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/agent/entity/message_input.h"
#include "agent/src/device/app_context.h"
#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/device_rpc_handler.h"
#include "agent/src/device/impl/file_access_roots.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QUuid>

namespace tavrio {

namespace {

using base::Json;

std::string std8(const QString &text)
{
    return text.toStdString();
}

QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

// Shows nothing when there is no current notifier, so callers need no test of their own.
void toast(const QString &text)
{
    if (ChatNotifier *notifier = ChatNotifier::current())
        notifier->showToast(text);
}

// A missing key gives an empty string, not an error.
QString text(const QVariantMap &record, const char *key)
{
    return record.value(QLatin1String(key)).toString();
}

// Becomes the metadata of the file message. The size goes out as a 64-bit number, and
// "isLocalFile" is set to true here whatever the record holds.
Json recordJson(const QVariantMap &record)
{
    return Json{{"fileId", std8(text(record, "fileId"))},
                {"fileName", std8(text(record, "fileName"))},
                {"filePath", std8(text(record, "filePath"))},
                {"fileSize", record.value(QStringLiteral("fileSize")).toLongLong()},
                {"sha256", std8(text(record, "sha256"))},
                {"fromDeviceId", std8(text(record, "fromDeviceId"))},
                {"isLocalFile", true}};
}

} // namespace

bool PendingFileList::holds(const QString &path) const
{
    return std::any_of(_files.begin(), _files.end(), [&](const QVariantMap &r) { return text(r, "filePath") == path; });
}

// `list` is a raw pointer and is valid only while `owner` lives, so after the wait `owner` must be
// tested before `list` is used again.
QCoro::Task<bool> PendingFileList::add(QPointer<QObject> owner, PendingFileList *list, QString path,
                                       QString fromDeviceId)
{
    const QString tag = kTag;
    try {
        const QFileInfo info(path);
        if (!info.exists() || info.isDir()) {
            AILogger::warning(tag + QStringLiteral("文件不存在"), Json{{"filePath", std8(path)}});
            toast(QStringLiteral("文件不存在: ") + path);
            co_return false;
        }
        // The duplicate test goes by path, before the size: a file changed since it was picked is still listed.
        if (list->holds(path)) {
            AILogger::warning(tag + QStringLiteral("文件已在发送列表中"), Json{{"filePath", std8(path)}});
            toast(QStringLiteral("文件已在发送列表中"));
            co_return false;
        }
        const qint64 size = info.size();
        // The limit itself is allowed: 524288000 bytes pass, 524288001 are refused.
        if (size > kMaxFileBytes) {
            AILogger::warning(tag + QStringLiteral("文件超过大小限制"),
                              Json{{"filePath", std8(path)}, {"fileSize", size}, {"maxSize", kMaxFileBytes}});
            toast(QStringLiteral("文件大小超过500MB限制"));
            co_return false;
        }
        if (size == 0) {
            AILogger::warning(tag + QStringLiteral("空文件"), Json{{"filePath", std8(path)}});
            toast(QStringLiteral("不能发送空文件"));
            co_return false;
        }
        // Tested before hashing, so a full list is refused without reading a file of up to 500
        // MiB.
        if (list->size() >= kMaxFiles) {
            AILogger::warning(tag + QStringLiteral("待发送文件数量已达上限"), Json{{"count", list->size()}});
            toast(QStringLiteral("待发送文件数量已达上限（10个）"));
            co_return false;
        }

        const QString fileName = info.fileName();
        QElapsedTimer timer;
        timer.start();
        // The coroutine suspends here and other calls can change the list meanwhile; none of the
        // checks above can be relied on afterwards.
        const QString digest = co_await sha256OfFile(path);
        if (!owner)
            co_return false;
        // The log gets only the first 16 characters of the digest; the record below keeps it
        // whole.
        AILogger::info(
            tag + QStringLiteral("SHA256计算完成"),
            Json{{"fileName", std8(fileName)}, {"elapsedMs", timer.elapsed()}, {"sha256", std8(digest.left(16))}});
        // The list may have changed while the digest ran.
        if (list->holds(path)) {
            toast(QStringLiteral("文件已在发送列表中"));
            co_return false;
        }
        // With 9 files listed, two adds can both pass the first count test and hash side by side.
        // The first to finish makes it 10, and the second is turned away here.
        if (list->size() >= kMaxFiles) {
            toast(QStringLiteral("待发送文件数量已达上限（10个）"));
            co_return false;
        }
        QVariantMap record;
        // This id follows the record through its whole life: `remove`, `_sending` and `finish`
        // match on it, and `send` uses it as the message id.
        record.insert(QStringLiteral("fileId"), QUuid::createUuid().toString(QUuid::WithoutBraces));
        record.insert(QStringLiteral("fileName"), fileName);
        record.insert(QStringLiteral("fileSize"), size);
        record.insert(QStringLiteral("sha256"), digest);
        record.insert(QStringLiteral("filePath"), path);
        record.insert(QStringLiteral("fromDeviceId"), fromDeviceId);
        record.insert(QStringLiteral("isLocalFile"), true);
        // No suspension lies between the repeated checks and this append, so the limit and the
        // duplicate rule still hold when the record goes in.
        list->_files.append(record);
        AILogger::info(tag + QStringLiteral("文件已添加到待发送列表"),
                       Json{{"fileName", std8(fileName)}, {"fileSize", size}, {"pendingCount", list->size()}});
        co_return true;
    } catch (const std::exception &e) {
        // The exception may come from the digest, after the owner has gone; then the failure ends
        // without a log entry or a toast.
        if (!owner)
            co_return false;
        AILogger::error(tag + QStringLiteral("读取文件信息失败"), errorText(e));
        toast(QStringLiteral("读取文件失败: ") + errorText(e));
        co_return false;
    }
}

void PendingFileList::remove(const QString &fileId)
{
    _files.removeIf([&](const QVariantMap &r) { return text(r, "fileId") == fileId; });
    // Must go together with the record: `untakenCount` subtracts the two sizes, and an id left
    // behind would make it one too low. A send that has already taken the record keeps its own
    // copy and goes on.
    _sending.remove(fileId);
}

void PendingFileList::clear()
{
    _files.clear();
    _sending.clear();
}

// Taking and marking happen in one step, so two sends never get the same record. If A is taken and
// B is added during that send, the next call returns only B, and finishing the first batch removes
// A and leaves B listed.
QList<QVariantMap> PendingFileList::takeBatch()
{
    QList<QVariantMap> batch;
    for (const QVariantMap &r : std::as_const(_files)) {
        const QString id = text(r, "fileId");
        if (!_sending.contains(id)) {
            batch.append(r);
            _sending.insert(id);
        }
    }
    return batch;
}

// Knows nothing of how each send ended: every record in `batch` leaves the list. Ids already
// removed in the meantime are simply not found.
void PendingFileList::finish(const QList<QVariantMap> &batch)
{
    QSet<QString> ids;
    for (const QVariantMap &r : batch)
        ids.insert(text(r, "fileId"));
    _sending -= ids;
    _files.removeIf([&](const QVariantMap &r) { return ids.contains(text(r, "fileId")); });
}

// Null, a client of another type and a client that is not initialized yet all give nullptr, which
// `send` takes as "share nothing". The context is reached only after the initialized test. The
// result is a borrowed pointer into the client's objects, not something to delete.
agent::FileAccessRoots *PendingFileList::servedRootsOf(AIDeviceClient *client)
{
    auto *adapter = qobject_cast<DeviceClientAdapter *>(client);
    if (!adapter || !adapter->client().isInitialized())
        return nullptr;
    return &adapter->client().context().rpcHandler().fileRoots();
}

// Works on a copy of the record and never touches the list, so it needs no owner; the caller marks
// and clears records through `takeBatch` and `finish`. `index` and `count` serve only the log
// line.
QCoro::Task<bool> PendingFileList::send(QPointer<agent::CachedAgentProxy> proxy, QVariantMap record,
                                        agent::FileAccessRoots *roots, int index, int count)
{
    const QString fileId = text(record, "fileId");
    const QString fileName = text(record, "fileName");
    const QString filePath = text(record, "filePath");
    AILogger::info(kTag + QStringLiteral("处理第") + QString::number(index) + QStringLiteral("/")
                       + QString::number(count) + QStringLiteral("个文件"),
                   Json{{"fileId", std8(fileId)}, {"fileName", std8(fileName)}});
    if (!proxy)
        co_return false;
    try {
        // The employee's device fetches the bytes from this one; only this
        // file joins the served set, not its folder.
        if (roots && !roots->allows(filePath))
            roots->addFile(filePath);
        agent::MessageInput input;
        input.content = fileName;
        input.type = QStringLiteral("file");
        input.id = fileId;
        input.role = QStringLiteral("user");
        input.metadata = recordJson(record);
        // The file joins the roots before this wait, so it can already be fetched when the message
        // arrives. `roots` is not used after it, so the raw pointer need not stay valid while the
        // message is under way.
        co_await proxy->sendMessage(input);
        AILogger::info(kTag + QStringLiteral("文件消息已发送"), Json{{"fileId", std8(fileId)}});
        co_return true;
    } catch (const std::exception &e) {
        AILogger::error(kTag + QStringLiteral("文件消息发送失败"), errorText(e), std::nullopt,
                        Json{{"fileId", std8(fileId)}, {"fileName", std8(fileName)}, {"error", e.what()}});
        toast(QStringLiteral("文件发送失败: ") + fileName);
        co_return false;
    }
}

} // namespace tavrio
