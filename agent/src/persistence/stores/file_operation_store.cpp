#include "agent/src/persistence/stores/file_operation_store.h"

#include <SQLiteCpp/Database.h>

namespace agent {

FileOperationEntity FileOperationStore::_rowToEntity(const sql::Row &row)
{
    FileOperationEntity e;
    e.id = sql::textOr(row, QStringLiteral("id"), QString());
    e.employeeId = sql::textOr(row, QStringLiteral("employee_id"), QString());
    e.messageId = sql::optText(row, QStringLiteral("message_id"));
    e.toolCallId = sql::optText(row, QStringLiteral("tool_call_id"));
    e.toolName = sql::textOr(row, QStringLiteral("tool_name"), QString());
    e.operationType = fileOperationTypeFromString(sql::textOr(row, QStringLiteral("operation_type"), QString()));
    e.path = sql::textOr(row, QStringLiteral("path"), QString());
    e.fileSize = sql::optInt(row, QStringLiteral("file_size"));
    if (auto extra = sql::optText(row, QStringLiteral("extra"))) {
        if (auto parsed = base::tryParseJson(*extra); parsed && parsed->is_object())
            e.extra = *parsed;
    }
    e.success = sql::intOr(row, QStringLiteral("success"), 1) != 0;
    e.errorMessage = sql::optText(row, QStringLiteral("error_message"));
    e.createdAt = sql::intOr(row, QStringLiteral("created_at"), 0);
    return e;
}

QCoro::Task<void> FileOperationStore::save(FileOperationEntity e) const
{
    const sql::Args args{e.id, e.employeeId, sql::nullable(e.messageId), sql::nullable(e.toolCallId), e.toolName,
                         fileOperationTypeName(e.operationType), e.path, sql::nullable(e.fileSize),
                         e.extra ? QVariant(base::fromStd(e.extra->dump())) : QVariant(), e.success ? 1 : 0,
                         sql::nullable(e.errorMessage), e.createdAt};
    auto job = [args](SQLite::Database &db) {
        sql::execute(db,
                     sql::insertSql(QStringLiteral("file_operations"),
                                    {"id", "employee_id", "message_id", "tool_call_id", "tool_name", "operation_type", "path",
                                     "file_size", "extra", "success", "error_message", "created_at"},
                                    QStringLiteral("INSERT")),
                     args);
    };
    co_await run(std::move(job));
}

QCoro::Task<QList<FileOperationEntity>> FileOperationStore::_query(QString text, sql::Args args) const
{
    auto job = [text, args](SQLite::Database &db) {
        QList<FileOperationEntity> out;
        for (const sql::Row &row : sql::query(db, text, args))
            out.append(_rowToEntity(row));
        return out;
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<QList<FileOperationEntity>> FileOperationStore::findByEmployee(QString employeeId, int limit, int offset) const
{
    co_return co_await _query(QStringLiteral("SELECT * FROM file_operations WHERE employee_id = ? "
                                             "ORDER BY created_at DESC LIMIT ? OFFSET ?"),
                              {employeeId, limit, offset});
}

QCoro::Task<QList<FileOperationEntity>> FileOperationStore::findByMessageId(QString messageId) const
{
    co_return co_await _query(QStringLiteral("SELECT * FROM file_operations WHERE message_id = ? ORDER BY created_at ASC"),
                              {messageId});
}

QCoro::Task<void> FileOperationStore::deleteByEmployee(QString employeeId) const
{
    auto job = [employeeId](SQLite::Database &db) {
        sql::execute(db, QStringLiteral("DELETE FROM file_operations WHERE employee_id = ?"), {employeeId});
    };
    co_await run(std::move(job));
}

} // namespace agent
