#pragma once

#include "app/service/import/base_importer.h"
#include "app/service/import/import_kinds.h"
#include "app/service/import/local_import_source.h"

#include <QList>
#include <QPair>

#include <memory>

namespace tavrio {

// Imports one local user's rows of a database file into the current space,
// with the loose image files under the data root that the rows name.
class LocalDataImporter final : public BaseImporter
{
public:
    explicit LocalDataImporter(LocalImportSource source);
    ~LocalDataImporter() override;

    QCoro::Task<void> prepare() override;
    QCoro::Task<ImportResult> import() override;

    const LocalImportSource &source() const { return _source; }
    // Image id -> file, in the order found.
    const QList<QPair<QString, QString>> &candidateImages() const { return _candidateImages; }
    const QList<QPair<QString, QString>> &pendingImages() const { return _pendingImages; }

private:
    QCoro::Task<ImportResult> run();
    QCoro::Task<StepResult> importStep(SourceDatabase &db, const ImportKind &kind);
    QCoro::Task<StepResult> importFiles(std::vector<base::Json> rows);
    QCoro::Task<void> registerImages();
    void scanItemFileId(const std::vector<base::Json> &rows);

    LocalImportSource _source;
    QMap<ZoltbakDataType, qint64> _importedCounts;
    QMap<ZoltbakDataType, qint64> _failedCounts;
    QList<QPair<QString, QString>> _candidateImages;
    QList<QPair<QString, QString>> _pendingImages;
};

} // namespace tavrio
