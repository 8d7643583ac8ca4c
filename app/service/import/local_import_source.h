#pragma once

#include "app/service/import/import_source.h"

#include <optional>

namespace tavrio {

// Another local user's rows in a local database file.
class LocalImportSource final : public ImportSource
{
public:
    LocalImportSource(qint64 localUserId, QString dbPath, std::optional<QString> email,
                      std::optional<QString> userName, DataStats stats);

    qint64 localUserId() const { return _localUserId; }
    const QString &dbPath() const { return _dbPath; }
    const std::optional<QString> &email() const { return _email; }
    const std::optional<QString> &userName() const { return _userName; }

    QString sourceId() const override;
    QString sourceName() const override;
    ImportSourceType sourceType() const override { return ImportSourceType::local; }
    DataStats stats() const override { return _stats; }
    base::Json toJson() const override;
    QString toString() const override;
    bool equals(const ImportSource &other) const override;
    size_t hash() const override;

private:
    qint64 _localUserId;
    QString _dbPath;
    std::optional<QString> _email;
    std::optional<QString> _userName;
    DataStats _stats;
};

} // namespace tavrio
