#include "agent/src/persistence/stores/employee_store.h"

#include "base/clock.h"
#include "base/like_pattern.h"
#include "base/protected_store.h"
#include "base/sql/sql.h"

#include <SQLiteCpp/Database.h>

namespace agent {

namespace {

const QStringList &columns()
{
    static const QStringList list{"uuid",
                                  "name",
                                  "avatar",
                                  "role",
                                  "status",
                                  "description",
                                  "system_prompt",
                                  "provider",
                                  "model",
                                  "api_key",
                                  "api_base_url",
                                  "model_config",
                                  "project_uuid",
                                  "project_name",
                                  "project_context",
                                  "work_path",
                                  "enable_tools",
                                  "enable_mcp",
                                  "mcp_config",
                                  "permission_config",
                                  "device_id",
                                  "current_device_id",
                                  "auto_approve",
                                  "sort_order",
                                  "is_pinned",
                                  "deleted",
                                  "deleted_time",
                                  "create_time",
                                  "update_time"};
    return list;
}

// Column -> map key of the record.
QString camel(const QString &column)
{
    QString out;
    bool upper = false;
    for (QChar c : column) {
        if (c == u'_') {
            upper = true;
            continue;
        }
        out.append(upper ? c.toUpper() : c);
        upper = false;
    }
    return out;
}

base::Json jsonOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return nullptr;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int: return v.toLongLong();
    case QMetaType::Double: return v.toDouble();
    default: return base::toStd(v.toString());
    }
}

QList<AiEmployeeEntity> toEntities(const QList<base::RowMap> &rows)
{
    QList<AiEmployeeEntity> out;
    for (const base::RowMap &row : rows)
        out.append(EmployeeStore::_rowToEntity(row));
    return out;
}

QVariant protectedText(const std::optional<QString> &plain)
{
    if (!plain)
        return QVariant();
    if (plain->isEmpty() || base::ProtectedStore::isProtected(*plain))
        return *plain;
    return base::ProtectedStore::instance().protect(*plain);
}

} // namespace

AiEmployeeEntity EmployeeStore::_rowToEntity(const base::RowMap &row)
{
    base::Json map = base::Json::object();
    for (const QString &column : columns())
        map[base::toStd(camel(column))] = jsonOf(base::sql::toVariant(row.value(column)));
    // Legacy clear values read as they are and are protected by the next save.
    if (map["apiKey"].is_string())
        map["apiKey"] = base::toStd(
            base::ProtectedStore::instance().unprotect(base::fromStd(map["apiKey"].get<std::string>())));
    if (map["mcpConfig"].is_string())
        map["mcpConfig"] = base::toStd(unprotectMcpSecrets(base::fromStd(map["mcpConfig"].get<std::string>())));
    return AiEmployeeEntity::fromMap(map);
}

base::sql::Args EmployeeStore::_saveArgs(const AiEmployeeEntity &e)
{
    // Encrypted here, on the caller's thread, so the job carries no plain key.
    const base::SqlValue key = base::sql::fromVariant(protectedText(e.apiKey));
    const base::SqlValue mcp = e.mcpConfig ? base::SqlValue(protectMcpSecrets(*e.mcpConfig)) : base::SqlValue();
    return {e.uuid,
            e.name,
            base::sql::nullable(e.avatar),
            e.role,
            e.status,
            base::sql::nullable(e.description),
            base::sql::nullable(e.systemPrompt),
            base::sql::nullable(e.provider),
            base::sql::nullable(e.model),
            key,
            base::sql::nullable(e.apiBaseUrl),
            base::sql::nullable(e.modelConfig),
            base::sql::nullable(e.projectUuid),
            base::sql::nullable(e.projectName),
            base::sql::nullable(e.projectContext),
            base::sql::nullable(e.workPath),
            e.enableTools,
            e.enableMcp,
            mcp,
            base::sql::nullable(e.permissionConfig),
            base::sql::nullable(e.deviceId),
            base::sql::nullable(e.currentDeviceId),
            e.autoApprove,
            e.sortOrder,
            e.isPinned,
            e.deleted,
            base::sql::nullable(e.deletedTime),
            e.createTime,
            e.updateTime};
}

namespace {

const QString &saveStatement()
{
    static const QString statement = base::sql::insertSql(QStringLiteral("employees"), columns(),
                                                          base::sql::Conflict::Replace);
    return statement;
}

} // namespace

QCoro::Task<void> EmployeeStore::save(AiEmployeeEntity e) const
{
    auto job = [args = _saveArgs(e)](SQLite::Database &db) { base::sql::execute(db, saveStatement(), args); };
    co_await run(std::move(job));
}

QCoro::Task<bool> EmployeeStore::saveIfUnchanged(AiEmployeeEntity e, qint64 readUpdateTime) const
{
    auto job = [args = _saveArgs(e), uuid = e.uuid, readUpdateTime](SQLite::Database &db) {
        // The check and the write are one job, so no other write comes between them.
        const auto row = base::sql::queryFirst(db, QStringLiteral("SELECT update_time FROM employees WHERE uuid = ?"),
                                               {uuid});
        if (row && base::sql::toVariant(row->value(QStringLiteral("update_time"))).toLongLong() != readUpdateTime)
            return false;
        base::sql::execute(db, saveStatement(), args);
        return true;
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<std::optional<AiEmployeeEntity>> EmployeeStore::find(QString uuid) const
{
    auto job = [uuid](SQLite::Database &db) -> std::optional<AiEmployeeEntity> {
        auto row = base::sql::queryFirst(
            db, QStringLiteral("SELECT * FROM employees WHERE uuid = ? AND IFNULL(deleted, 0) != 1"), {uuid});
        if (!row)
            return std::nullopt;
        return _rowToEntity(*row);
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<std::optional<AiEmployeeEntity>> EmployeeStore::findIncludingDeleted(QString uuid) const
{
    auto job = [uuid](SQLite::Database &db) -> std::optional<AiEmployeeEntity> {
        auto row = base::sql::queryFirst(db, QStringLiteral("SELECT * FROM employees WHERE uuid = ? LIMIT 1"), {uuid});
        if (!row)
            return std::nullopt;
        return _rowToEntity(*row);
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<QList<AiEmployeeEntity>> EmployeeStore::findAll(std::optional<QString> deviceId, bool includeDeleted,
                                                            std::optional<QString> keyword,
                                                            std::optional<QString> status) const
{
    QStringList conditions;
    base::sql::Args args;
    if (!includeDeleted)
        conditions.append(QStringLiteral("IFNULL(deleted, 0) != 1"));
    if (deviceId) {
        conditions.append(QStringLiteral("device_id = ?"));
        args.append(*deviceId);
    }
    if (status) {
        conditions.append(QStringLiteral("status = ?"));
        args.append(*status);
    }
    if (keyword && !keyword->isEmpty()) {
        conditions.append(QStringLiteral("(name LIKE ? ESCAPE '\\' OR description LIKE ? ESCAPE '\\')"));
        const QString pattern = base::likePattern(*keyword);
        args << pattern << pattern;
    }
    const QString text = QStringLiteral("SELECT * FROM employees WHERE ")
                         % (conditions.isEmpty() ? QStringLiteral("1=1") : conditions.join(QStringLiteral(" AND ")))
                         // Ties (every employee has sort order 0 until one is moved) go by creation:
                         // a save replaces its row, so the table's own order changes with every edit.
                         % QStringLiteral(" ORDER BY is_pinned DESC, sort_order ASC, create_time ASC, uuid ASC");
    auto job = [text, args](SQLite::Database &db) { return toEntities(base::sql::query(db, text, args)); };
    co_return co_await run(std::move(job));
}

QCoro::Task<void> EmployeeStore::remove(QString uuid) const
{
    const qint64 now = base::Clock::current().nowMs();
    auto job = [uuid, now](SQLite::Database &db) {
        base::sql::execute(
            db, QStringLiteral("UPDATE employees SET deleted = 1, deleted_time = ?, update_time = ? WHERE uuid = ?"),
            {now, now, uuid});
    };
    co_await run(std::move(job));
}

} // namespace agent
