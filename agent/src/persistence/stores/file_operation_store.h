#pragma once

#include "agent/src/persistence/entities/file_operation_entity.h"
#include "agent/src/persistence/stores/store_base.h"
#include "base/sql/sql.h"

#include <qcoro/qcorotask.h>

#include <QList>

namespace agent {

class FileOperationStore final : public StoreBase
{
public:
    explicit FileOperationStore(DatabaseManager &manager) : StoreBase(manager, QStringLiteral("FileOperationStore")) {}

    QCoro::Task<void> save(FileOperationEntity operation) const;
    QCoro::Task<QList<FileOperationEntity>> findByEmployee(QString employeeId, int limit, int offset) const;
    QCoro::Task<QList<FileOperationEntity>> findByMessageId(QString messageId) const;
    QCoro::Task<void> deleteByEmployee(QString employeeId) const;

    static FileOperationEntity _rowToEntity(const base::RowMap &row);

private:
    QCoro::Task<QList<FileOperationEntity>> _query(QString text, base::sql::Args args) const;
};

} // namespace agent
