#pragma once

#include "app/service/upgrade/app_migration.h"

namespace tavrio {

// Fills the tag tables of a space from the tags written on its items.
class V21TagMigration final : public AppMigration
{
public:
    int version() const override { return 21; }
    QCoro::Task<void> up(QString spaceId) override;
};

} // namespace tavrio
