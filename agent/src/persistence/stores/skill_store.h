#pragma once

#include "agent/src/persistence/entities/skill_entity.h"
#include "agent/src/persistence/stores/store_base.h"
#include "base/sql/sql.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <memory>
#include <optional>

namespace agent {

// Table `skills`. The settings of an "mcp" skill hold MCP server credentials:
// never logged, their env/headers values protected at rest.
class SkillStore final : public StoreBase
{
public:
    explicit SkillStore(DatabaseManager &manager) : StoreBase(manager, QStringLiteral("SkillStore")) {}

    QCoro::Task<void> save(AiEmployeeSkillEntity skill) const;
    // Stores the record only while the row still has the update time it was
    // read with (none: no row yet); false when another write came between.
    QCoro::Task<bool> saveIfUnchanged(AiEmployeeSkillEntity skill, std::optional<qint64> readUpdateTime) const;
    // The employee's set (or its records of one type, or all but one type) in
    // one step: the given records stored with their own times, every other
    // live one in scope marked deleted.
    QCoro::Task<void> replaceForEmployee(QString employeeId, QList<AiEmployeeSkillEntity> records,
                                         std::optional<QString> onlyType = std::nullopt,
                                         std::optional<QString> exceptType = std::nullopt) const;
    QCoro::Task<std::optional<AiEmployeeSkillEntity>> find(QString uuid) const;
    QCoro::Task<std::optional<AiEmployeeSkillEntity>> findIncludingDeleted(QString uuid) const;
    QCoro::Task<QList<AiEmployeeSkillEntity>> findByEmployee(QString employeeId) const;
    QCoro::Task<QList<AiEmployeeSkillEntity>> findAll() const;
    QCoro::Task<void> remove(QString uuid) const;

    static AiEmployeeSkillEntity _rowToEntity(const base::RowMap &row);
    static bool _hasColumn(SQLite::Database &db, const QString &column);

private:
    struct Upsert
    {
        QString text;
        base::sql::Args args;
    };
    static Upsert _upsert(const AiEmployeeSkillEntity &skill, bool complete);
    static void _logSave(const AiEmployeeSkillEntity &skill);
    QCoro::Task<bool> _completeColumns() const;
    QCoro::Task<QList<AiEmployeeSkillEntity>> _query(QString text, base::sql::Args args) const;
    // Whether the table has global_skill_id and origin_name; probed by the first save.
    std::shared_ptr<std::optional<bool>> _complete = std::make_shared<std::optional<bool>>();
};

} // namespace agent
