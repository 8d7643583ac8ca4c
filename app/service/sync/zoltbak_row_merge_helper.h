#pragma once

#include "app/service/sync/zoltbak_data_type.h"
#include "base/async_mutex.h"
#include "base/json_util.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tavrio {

class ZoltbakMergeStore;

// The merge store of one space: for every row ever merged, the last merged
// state and a history of up to 100 states. The version with the later row
// time stands whole; the deletion state comes from the version whose latest
// state change is later. Ties go to the incoming row.
// What one merge of a batch found, row by row.
struct ZoltbakMergeOutcome
{
    // One merged row for each given row, in order.
    std::vector<base::Json> rows;
    // Whether that merged row differs from the stored state; an unchanged one
    // is written nowhere, neither to the store nor to its history.
    std::vector<bool> changed;
    // Versions written on this device that a received row replaced before
    // any version from elsewhere had replaced them.
    std::vector<base::Json> replacedLocal;
};

class ZoltbakRowMergeHelper final : public std::enable_shared_from_this<ZoltbakRowMergeHelper>
{
public:
    static constexpr auto kBoxName = "zoltbak";
    static constexpr auto kVersionKey = "zoltbakMergeVersion";
    static constexpr int kHistoryLimit = 100;
    // A history also keeps no more text than this, its newest state always;
    // a state this long keeps no history beside itself. A long note's
    // hundred states would fill the disk, and every write of it would read
    // and write them all again.
    static constexpr qsizetype kHistoryTextLimit = qsizetype(4) << 20;
    static constexpr auto kHistorySuffix = ".history";
    // Set while the state under the key is a version written on this device
    // that no received version has replaced.
    static constexpr auto kLocalSuffix = ".local";
    // Set while the state under the key was merged but could not be written
    // to its table: the next merge of the row hands it on as changed.
    static constexpr auto kUnappliedSuffix = ".unapplied";
    // A pushed row's row time of the version its device edited, in ms: a row
    // that names this device's version (or a later one) was made after it,
    // not beside it. Readers that do not know the key ignore it.
    static constexpr auto kReplacedTimeKey = "replacedTime";

    // Reads every row of one local table, for the one-time fill of a new store.
    using TableLoader =
        std::function<QCoro::Task<std::vector<base::Json>>(const QString &spaceId, const QString &table)>;

    static ZoltbakRowMergeHelper &getInstance(const QString &spaceId);
    static void resetForTesting();
    // Replaces the reader of the local database (tests).
    static void setTableLoaderForTesting(TableLoader loader);

    explicit ZoltbakRowMergeHelper(QString spaceId);
    ~ZoltbakRowMergeHelper();

    QCoro::Task<std::vector<base::Json>> mergeRows(ZoltbakDataType type, std::vector<base::Json> rows,
                                                   bool needInit = true);
    QCoro::Task<ZoltbakMergeOutcome> mergeBatch(ZoltbakDataType type, std::vector<base::Json> rows,
                                                bool needInit = true);
    QCoro::Task<int> queryCount(const QString &typeName);
    // Rows written on this device become the state a version from another
    // device is merged against; without this a later local edit would lose
    // to an earlier remote one.
    // The rows under these keys (rowKey) were merged but not written where
    // they belong: their next merge hands them on again.
    QCoro::Task<void> markUnapplied(QStringList keys);
    // `texts`, when given, are the rows' own texts, so a long row is not written out again.
    QCoro::Task<void> recordLocalRows(ZoltbakDataType type, const std::vector<base::Json> &rows,
                                      const std::vector<QString> &texts = {});

    // The stored text of one key of the store (a state or a history), if any.
    QCoro::Task<std::optional<QString>> storedText(QString key);
    // Completes once every change made before it is on disk.
    QCoro::Task<void> flush();

    // Equal rows, a missing column counting as null.
    static bool sameRow(const base::Json &a, const base::Json &b);
    // Equal apart from their times and deletion state.
    static bool sameContent(const base::Json &a, const base::Json &b);
    static base::Json defaultRowMerge(const base::Json &stored, const base::Json &incoming);
    static qint64 rowTime(const base::Json &row);
    static qint64 stateTime(const base::Json &row);
    static QString rowKey(ZoltbakDataType type, const base::Json &row);
    // Names in `row` the version it replaced, by that version's row time.
    static void nameReplacedVersion(base::Json &row, qint64 replacedRowTime);
    // Whether `row` names `state` or a later version as the one it replaced.
    static bool madeAfter(const base::Json &row, const base::Json &state);

private:
    // Held by every coroutine while it runs: a reset must not free the store
    // under a merge waiting for its read.
    std::shared_ptr<ZoltbakRowMergeHelper> keepAlive();
    QCoro::Task<void> init();
    QCoro::Task<void> onUpgrade(int version);
    QCoro::Task<void> loadOldData(const QString &table, ZoltbakDataType type);
    // The history text with the merged row added in row-time order;
    // mergedText, when given, is the row's own text.
    static QString addToHistory(const QString &historyKey, const QString &stored, const base::Json &merged,
                                const QString &mergedText = {});
    // Whether a state is too long to share a history: it then keeps none.
    static bool historyOfItsOwn(const base::Json &row);

    QString _spaceId;
    std::shared_ptr<ZoltbakMergeStore> _store;
    bool _initialized = false;
    base::AsyncMutex _initLock;
    // Reads and writes of the store are apart now: one merge or local record
    // at a time, so none overwrites a state another one just wrote.
    base::AsyncMutex _writeLock;
};

} // namespace tavrio
