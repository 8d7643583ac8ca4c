/*
 * Turns finished calls of file-changing tools into records and hands them to the store.
 * onToolResult builds the record synchronously, so a wrongly typed argument throws to the caller,
 * and then starts the save without waiting for it. Failed calls are recorded as well, with their
 * error text. The queries and the clearing go straight to the store.
 */
#include "agent/src/agent/tracker/file_operation_tracker.h"

#include "agent/src/persistence/state_error.h"
#include "agent/src/persistence/stores/file_operation_store.h"
#include "agent/src/utils/logger.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUuid>

namespace agent {
namespace {

const Logger &log()
{
    static const Logger logger(QStringLiteral("FileOperationTracker"));
    return logger;
}

// A missing argument and a null one both count as not given; any other kind than text throws
// rather than being converted.
std::optional<QString> textArg(const base::Json &args, const char *key)
{
    const auto it = args.find(key);
    if (it == args.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw TypeError(QStringLiteral("参数 %1 应为文本").arg(QString::fromLatin1(key)));
    return QString::fromStdString(it->get<std::string>());
}

bool flagArg(const base::Json &args, const char *key)
{
    const auto it = args.find(key);
    if (it == args.end() || it->is_null())
        return false;
    if (!it->is_boolean())
        throw TypeError(QStringLiteral("参数 %1 应为布尔值").arg(QString::fromLatin1(key)));
    return it->get<bool>();
}

// The operation is taken by value so that it lives in the coroutine's frame after the caller has
// returned. Nobody awaits the task, so a failure is caught and logged here, or it would go
// unnoticed.
QCoro::Task<void> saveBehind(FileOperationStore *store, FileOperationEntity operation)
{
    try {
        co_await store->save(operation);
    } catch (...) {
        log().warn(QStringLiteral("文件操作记录保存失败: ") + operation.path);
    }
}

} // namespace

FileOperationTracker::FileOperationTracker(FileOperationStore *store, QString employeeId)
    : _store(store), _employeeId(std::move(employeeId))
{
}

// Takes the first digits that follow "size" or "bytes" in any letter case: "Size: 2048" gives
// 2048. A number too large for 64 bits fails the conversion and yields no size.
std::optional<qint64> FileOperationTracker::_extractFileSize(const QString &result)
{
    static const QRegularExpression pattern(QStringLiteral("(?:size|bytes)[^\\d]*(\\d+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(result);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 size = match.captured(1).toLongLong(&ok);
    return ok ? std::optional<qint64>(size) : std::nullopt;
}

std::optional<FileOperationEntity> FileOperationTracker::_buildOperation(const ToolResultInfo &info) const
{
    static const QStringList tracked = {"file_copy", "file_write", "file_delete", "file_patch", "directory_create"};
    if (!tracked.contains(info.toolName))
        return std::nullopt;
    const base::Json &args = info.arguments;
    // A copy names its target "destination"; that is the file it creates.
    const auto path = info.toolName == QLatin1String("file_copy") && !args.contains("path") ? textArg(args, "destination")
                                                                                           : textArg(args, "path");
    if (!path || path->isEmpty())
        return std::nullopt;

    // The type follows from the tool and its arguments, not from success: a failed file_copy is
    // still marked created, with success false.
    FileOperationType type = FileOperationType::modified;
    base::Json extra = base::Json::object();
    if (info.toolName == QLatin1String("file_write")) {
        if (flagArg(args, "append"))
            extra["append"] = true;
    } else if (info.toolName == QLatin1String("file_copy")) {
        type = FileOperationType::created;
        if (const auto source = textArg(args, "source"))
            extra["source"] = source->toStdString();
    } else if (info.toolName == QLatin1String("file_delete")) {
        type = FileOperationType::deleted;
        if (flagArg(args, "is_directory"))
            extra["isDirectory"] = true;
    } else if (info.toolName == QLatin1String("file_patch")) {
        const bool createIfMissing = flagArg(args, "create_if_missing");
        // The flag only permits creation, so the result text must also mention it. With the flag
        // set, "File created" gives created, while "2 patches applied" stays modified.
        if (createIfMissing && info.result.contains(QLatin1String("created"), Qt::CaseInsensitive))
            type = FileOperationType::created;
        if (args.contains("patches") && args["patches"].is_array())
            extra["patchCount"] = args["patches"].size();
        if (createIfMissing)
            extra["createIfMissing"] = true;
    } else {
        // Only directory_create gets here now. A tool added to the tracked list without its own
        // branch would be recorded as created too.
        type = FileOperationType::created;
    }

    FileOperationEntity op;
    op.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    op.employeeId = _employeeId;
    op.messageId = info.messageId;
    op.toolCallId = info.toolCallId;
    op.toolName = info.toolName;
    op.operationType = type;
    op.path = *path;
    // Numbers in an error text are not taken for a file size.
    op.fileSize = info.isError ? std::nullopt : _extractFileSize(info.result);
    if (!extra.empty())
        op.extra = extra;
    op.success = !info.isError;
    if (info.isError)
        op.errorMessage = info.result;
    op.createdAt = QDateTime::currentMSecsSinceEpoch();
    return op;
}

void FileOperationTracker::onToolResult(const ToolResultInfo &info)
{
    // The record is moved into the coroutine, which still uses the store pointer after this call
    // returns.
    if (auto op = _buildOperation(info))
        saveBehind(_store, std::move(*op));
}

QCoro::Task<QList<FileOperationEntity>> FileOperationTracker::getOperations(int limit, int offset) const
{
    co_return co_await _store->findByEmployee(_employeeId, limit, offset);
}

// Looks up by message alone, without narrowing to this tracker's employee.
QCoro::Task<QList<FileOperationEntity>> FileOperationTracker::getOperationsByMessage(QString messageId) const
{
    co_return co_await _store->findByMessageId(std::move(messageId));
}

QCoro::Task<void> FileOperationTracker::clear() const
{
    co_await _store->deleteByEmployee(_employeeId);
}

} // namespace agent
