/*
 * Declares the coroutine store for scheduled tasks, whose reads share one private query helper and
 * whose remove keeps the row.
 */
#pragma once

#include "agent/src/persistence/entities/scheduled_task_entity.h"
#include "agent/src/persistence/stores/store_base.h"
#include "base/sql/sql.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <optional>

namespace agent {

class ScheduledTaskStore final : public StoreBase
{
public:
    explicit ScheduledTaskStore(DatabaseManager &manager) : StoreBase(manager, QStringLiteral("ScheduledTaskStore")) {}

    QCoro::Task<void> save(AiScheduledTaskEntity task) const;
    // Empty when no row has this uuid; a removed task is still returned, with its deleted flag
    // set.
    QCoro::Task<std::optional<AiScheduledTaskEntity>> find(QString uuid) const;
    QCoro::Task<QList<AiScheduledTaskEntity>> findByEmployee(QString employeeId) const;
    // Live tasks of every employee, disabled ones included.
    QCoro::Task<QList<AiScheduledTaskEntity>> findAll() const;
    QCoro::Task<void> remove(QString uuid) const;

    // Static, so a job can convert rows without holding on to the store.
    static AiScheduledTaskEntity _rowToEntity(const base::RowMap &row);

private:
    QCoro::Task<QList<AiScheduledTaskEntity>> _query(QString text, base::sql::Args args) const;
};

} // namespace agent
