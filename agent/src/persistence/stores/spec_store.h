#pragma once

#include "agent/src/persistence/entities/todo_entities.h"
#include "agent/src/persistence/stores/store_base.h"
#include "agent/src/persistence/stores/store_helpers.h"
#include "base/sql/sql.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <optional>

namespace agent {

// Table `spec_items`.
class SpecStore final : public StoreBase
{
public:
    explicit SpecStore(DatabaseManager &manager) : StoreBase(manager, QStringLiteral("SpecStore")) {}

    // "spec_<ms>_<random>": unique even for two adds in one millisecond.
    static QString newId();

    QCoro::Task<void> save(SpecItemEntity item) const;
    QCoro::Task<std::optional<SpecItemEntity>> findByIdIncludingDeleted(QString id) const;
    QCoro::Task<QList<SpecItemEntity>> findActiveByEmployee(QString employeeId) const;
    QCoro::Task<QList<SpecItemEntity>> findCompletedByEmployee(QString employeeId, int limit) const;
    QCoro::Task<void> updateStatus(QString id, QString status) const;
    QCoro::Task<void> updateContent(QString id, std::optional<QString> content, std::optional<QString> title) const;
    QCoro::Task<void> softDelete(QString id) const;
    QCoro::Task<void> deleteCompletedByEmployee(QString employeeId) const;
    QCoro::Task<store_helpers::StatusCounts> countByStatus(QString employeeId) const;
    QCoro::Task<void> reorderSpecs(QStringList ids) const;
    QCoro::Task<bool> upsertFromRemote(SpecItemEntity item) const;
    QCoro::Task<int> upsertAllFromRemote(QList<SpecItemEntity> items) const;

private:
    QCoro::Task<QList<SpecItemEntity>> _items(QString text, base::sql::Args args) const;
    QCoro::Task<void> _exec(QString text, base::sql::Args args) const;
};

} // namespace agent
