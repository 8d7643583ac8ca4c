#pragma once

#include "app/service/import/base_importer.h"
#include "app/service/import/import_kinds.h"
#include "app/service/import/space_import_source.h"

#include <optional>

namespace tavrio {

// Copies every row of another space on this device into the current space,
// with the files its records name, fetched through that space's storage when
// they are not on disk.
class SpaceDataImporter final : public BaseImporter
{
public:
    explicit SpaceDataImporter(SpaceImportSource source);
    ~SpaceDataImporter() override;

    // Throws "空间数据库不存在: " when the other space has no database file.
    QCoro::Task<void> prepare() override;
    QCoro::Task<ImportResult> import() override;

private:
    QCoro::Task<ImportResult> run();
    QCoro::Task<StepResult> importStep(SourceDatabase &db, const ImportKind &kind);
    QCoro::Task<StepResult> importFiles(std::vector<base::Json> rows);
    QCoro::Task<bool> importOneFile(QString space, QString uuid, QString path);
    void reportProgress();

    SpaceImportSource _source;
    QString _databasePath;
    std::optional<ZoltbakDataType> _currentType;
    QMap<ZoltbakDataType, qint64> _importedCounts;
};

} // namespace tavrio
