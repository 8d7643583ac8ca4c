#pragma once

#include "app/service/import/import_account.h"
#include "app/service/import/import_source.h"

namespace tavrio {

// An account on a cloud server.
class ServerImportSource final : public ImportSource
{
public:
    explicit ServerImportSource(ImportAccount account, DataStats stats = DataStats::empty());

    const ImportAccount &account() const { return _account; }

    QString sourceId() const override;
    QString sourceName() const override;
    ImportSourceType sourceType() const override { return ImportSourceType::server; }
    DataStats stats() const override { return _stats; }
    base::Json toJson() const override;
    QString toString() const override;
    bool equals(const ImportSource &other) const override;
    size_t hash() const override;

private:
    ImportAccount _account;
    DataStats _stats;
};

} // namespace tavrio
