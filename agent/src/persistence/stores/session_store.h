/*
 * Declares the session store, keyed by employee id, where find reports a missing row and
 * getOrCreate supplies a session instead.
 */
#pragma once

#include "agent/src/persistence/entities/session_entity.h"
#include "agent/src/persistence/stores/store_base.h"
#include "base/sql/row_map.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <optional>

namespace agent {

class SessionStore final : public StoreBase
{
public:
    explicit SessionStore(DatabaseManager &manager) : StoreBase(manager, QStringLiteral("SessionStore")) {}

    // Returns deleted and archived sessions as well; callers that want live ones must check the
    // flags.
    QCoro::Task<std::optional<AiEmployeeSessionEntity>> find(QString employeeId) const;
    QCoro::Task<AiEmployeeSessionEntity> getOrCreate(QString employeeId) const;
    // The defaults list only sessions that are neither archived nor deleted.
    QCoro::Task<QList<AiEmployeeSessionEntity>> findAll(bool includeArchived = false, bool includeDeleted = false) const;
    QCoro::Task<void> remove(QString employeeId) const;
    QCoro::Task<void> save(AiEmployeeSessionEntity session) const;

    static AiEmployeeSessionEntity _rowToEntity(const base::RowMap &row);
};

} // namespace agent
