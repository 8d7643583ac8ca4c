#pragma once

#include "agent/src/persistence/entities/skill_entity.h"
#include "agent/src/persistence/stores/store_base.h"
#include "base/sql/sql.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <optional>

namespace agent {

// Table `global_skills`, the device-wide skill library.
class GlobalSkillStore final : public StoreBase
{
public:
    explicit GlobalSkillStore(DatabaseManager &manager) : StoreBase(manager, QStringLiteral("GlobalSkillStore")) {}

    QCoro::Task<void> save(GlobalSkillEntity skill) const;
    // Stores the record only while the row still has the update time it was
    // read with (none: no row yet); false when another write came between.
    QCoro::Task<bool> saveIfUnchanged(GlobalSkillEntity skill, std::optional<qint64> readUpdateTime) const;
    QCoro::Task<std::optional<GlobalSkillEntity>> find(QString uuid) const;
    QCoro::Task<std::optional<GlobalSkillEntity>> findIncludingDeleted(QString uuid) const;
    QCoro::Task<QList<GlobalSkillEntity>> findAll() const;
    QCoro::Task<QList<GlobalSkillEntity>> findAllIncludingDeleted() const;

    static GlobalSkillEntity _rowToEntity(const base::RowMap &row);

private:
    QCoro::Task<QList<GlobalSkillEntity>> _query(QString text, base::sql::Args args) const;
};

} // namespace agent
