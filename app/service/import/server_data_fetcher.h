#pragma once

#include "app/service/import/cloud_server_connection.h"
#include "app/service/import/data_stats.h"
#include "base/json_util.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace tavrio {

// One page of rows read from the server, in the entity JSON form.
struct PagedData
{
    std::vector<base::Json> rows;
    qint64 pageTotal = 0;
    qint64 page = 0;
};

// Reads an account's data through the server's unified query, and its files.
class ServerDataFetcher final
{
public:
    static constexpr qint64 kPageSize = 500;

    explicit ServerDataFetcher(CloudServerConnection connection);

    // Never throws: a failed count gives DataStats::empty.
    QCoro::Task<DataStats> fetchDataStats();
    // Nothing when the answer's code is not 200; errors of the call propagate.
    QCoro::Task<std::optional<PagedData>> fetchPage(QString kindName, qint64 page);
    // The handler answers false to stop. Gives the number of rows read.
    QCoro::Task<qint64> fetchAndProcess(QString kindName, std::function<QCoro::Task<bool>(PagedData)> handler);
    // Downloads a file row's file into the current space's assets folder;
    // nothing when the name is unsafe, the space has no storage server, or
    // the download fails.
    QCoro::Task<std::optional<QString>> downloadFile(base::Json fileRow);

    const CloudServerConnection &connection() const { return _connection; }

    // The hosts the session's key may be sent to: the account's server, and
    // the official file host for an official account.
    QStringList trustedOrigins() const;
    static QString originOf(const QUrl &url);

private:
    CloudServerConnection _connection;
};

} // namespace tavrio
