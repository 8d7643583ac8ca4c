#include "agent/src/persistence/stores/file_operation_store.h"

#include "base/sql/loose_values.h"
#include "base/sql/sql.h"

#include <SQLiteCpp/Database.h>

namespace agent {

FileOperationEntity FileOperationStore::_rowToEntity(const base::RowMap &row)
{
    FileOperationEntity e;
    e.id = base::sql::textOr(row, QStringLiteral("id"), QString());
    e.employeeId = base::sql::textOr(row, QStringLiteral("employee_id"), QString());
    e.messageId = base::sql::looseText(row, QStringLiteral("message_id"));
    e.toolCallId = base::sql::looseText(row, QStringLiteral("tool_call_id"));
    e.toolName = base::sql::textOr(row, QStringLiteral("tool_name"), QString());
    e.operationType = fileOperationTypeFromString(base::sql::textOr(row, QStringLiteral("operation_type"), QString()));
    e.path = base::sql::textOr(row, QStringLiteral("path"), QString());
    e.fileSize = base::sql::looseInt(row, QStringLiteral("file_size"));
    if (auto extra = base::sql::looseText(row, QStringLiteral("extra"))) {
        if (auto parsed = base::tryParseJson(*extra); parsed && parsed->is_object())
            e.extra = *parsed;
    }
    e.success = base::sql::intOr(row, QStringLiteral("success"), 1) != 0;
    e.errorMessage = base::sql::looseText(row, QStringLiteral("error_message"));
    e.createdAt = base::sql::intOr(row, QStringLiteral("created_at"), 0);
    return e;
}

QCoro::Task<void> FileOperationStore::save(FileOperationEntity e) const
{
    const base::sql::Args args{e.id, e.employeeId, base::sql::nullable(e.messageId), base::sql::nullable(e.toolCallId), e.toolName,
                         fileOperationTypeName(e.operationType), e.path, base::sql::nullable(e.fileSize),
                         e.extra ? base::SqlValue(base::fromStd(e.extra->dump())) : base::SqlValue(), e.success ? 1 : 0,
                         base::sql::nullable(e.errorMessage), e.createdAt};
    auto job = [args](SQLite::Database &db) {
        base::sql::execute(db,
                     base::sql::insertSql(QStringLiteral("file_operations"),
                                    {"id", "employee_id", "message_id", "tool_call_id", "tool_name", "operation_type", "path",
                                     "file_size", "extra", "success", "error_message", "created_at"},
                                    base::sql::Conflict::None),
                     args);
    };
    co_await run(std::move(job));
}

QCoro::Task<QList<FileOperationEntity>> FileOperationStore::_query(QString text, base::sql::Args args) const
{
    auto job = [text, args](SQLite::Database &db) {
        QList<FileOperationEntity> out;
        for (const base::RowMap &row : base::sql::query(db, text, args))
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
        base::sql::execute(db, QStringLiteral("DELETE FROM file_operations WHERE employee_id = ?"), {employeeId});
    };
    co_await run(std::move(job));
}

} // namespace agent
