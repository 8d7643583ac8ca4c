#pragma once

#include "agent/src/persistence/entities/employee_entity.h"
#include "agent/src/persistence/stores/store_base.h"
#include "base/sql/row_map.h"
#include "base/sql/sql.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <optional>

namespace agent {

// Table `employees`. The API key and the MCP servers' env/headers values are
// protected at rest; readers get them in the clear.
class EmployeeStore final : public StoreBase
{
public:
    explicit EmployeeStore(DatabaseManager &manager) : StoreBase(manager, QStringLiteral("EmployeeStore")) {}

    QCoro::Task<void> save(AiEmployeeEntity employee) const;
    // Saves only while the stored row still has `readUpdateTime` (or is gone).
    QCoro::Task<bool> saveIfUnchanged(AiEmployeeEntity employee, qint64 readUpdateTime) const;
    QCoro::Task<std::optional<AiEmployeeEntity>> find(QString uuid) const;
    QCoro::Task<std::optional<AiEmployeeEntity>> findIncludingDeleted(QString uuid) const;
    QCoro::Task<QList<AiEmployeeEntity>> findAll(std::optional<QString> deviceId, bool includeDeleted = false,
                                                 std::optional<QString> keyword = std::nullopt,
                                                 std::optional<QString> status = std::nullopt) const;
    QCoro::Task<void> remove(QString uuid) const;

    static AiEmployeeEntity _rowToEntity(const base::RowMap &row);

private:
    static base::sql::Args _saveArgs(const AiEmployeeEntity &employee);
};

} // namespace agent
