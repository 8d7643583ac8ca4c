#pragma once

#include "app/service/import/import_source.h"
#include "base/date_time.h"

#include <optional>

namespace tavrio {

// Another space on this device.
class SpaceImportSource final : public ImportSource
{
public:
    SpaceImportSource(QString spaceId, QString spaceName, QString storagePath, DataStats stats,
                      std::optional<base::DateTime> createTime);

    const QString &spaceId() const { return _spaceId; }
    const QString &spaceName() const { return _spaceName; }
    const QString &storagePath() const { return _storagePath; }
    const std::optional<base::DateTime> &createTime() const { return _createTime; }

    QString sourceId() const override;
    QString sourceName() const override { return _spaceName; }
    ImportSourceType sourceType() const override { return ImportSourceType::space; }
    DataStats stats() const override { return _stats; }
    base::Json toJson() const override;
    QString toString() const override;
    bool equals(const ImportSource &other) const override;
    size_t hash() const override;

    static inline const QString kUnnamedSpace = QStringLiteral("未命名空间");

private:
    QString _spaceId;
    QString _spaceName;
    QString _storagePath;
    DataStats _stats;
    std::optional<base::DateTime> _createTime;
};

} // namespace tavrio
