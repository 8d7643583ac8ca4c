#pragma once

#include "app/service/import/base_importer.h"
#include "app/service/import/server_data_fetcher.h"
#include "app/service/import/server_import_source.h"

#include <memory>
#include <optional>

namespace tavrio {

struct ImportKind;

// Imports the data an account holds on a cloud server into the current space,
// page by page, and downloads its files into the space's storage.
class ServerDataImporter final : public BaseImporter
{
public:
    explicit ServerDataImporter(ServerImportSource source);
    ~ServerDataImporter() override;

    // Signs in; throws "认证失败: 用户名或密码错误" on wrong credentials.
    QCoro::Task<void> prepare() override;
    QCoro::Task<ImportResult> import() override;

    const std::optional<DataStats> &remoteStats() const { return _remoteStats; }

private:
    QCoro::Task<ImportResult> run();
    QCoro::Task<StepResult> importPaged(const ImportKind &kind);
    QCoro::Task<qint64> importPage(QString targetSpace, const ImportKind &kind, std::vector<base::Json> rows);
    QCoro::Task<qint64> importFilePage(QString targetSpace, std::vector<base::Json> rows);
    void reportProgress();

    ServerImportSource _source;
    std::unique_ptr<ServerDataFetcher> _fetcher;
    std::optional<ZoltbakDataType> _currentType;
    QMap<ZoltbakDataType, qint64> _importedCounts;
    std::optional<DataStats> _remoteStats;
};

} // namespace tavrio
