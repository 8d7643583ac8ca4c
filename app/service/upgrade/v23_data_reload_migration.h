#pragma once

#include "app/service/upgrade/app_migration.h"

namespace tavrio {

// Downloads and re-applies every synchronised row of a space. Its number is
// 24: spaces that already passed 23 still need it.
class V23DataReloadMigration final : public AppMigration
{
public:
    int version() const override { return 24; }
    QCoro::Task<void> up(QString spaceId) override;
};

} // namespace tavrio
