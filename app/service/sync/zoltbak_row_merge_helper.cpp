#include "app/service/sync/zoltbak_row_merge_helper.h"
#include "base/app_context.h"

#include "app/service/sync/data_kind_registry.h"
#include "app/service/sync/zoltbak_merge_store.h"
#include "app/utils/space_util.h"
#include "app/utils/sql_row_json.h"
#include "base/date_time.h"
#include "base/keep_alive.h"
#include "base/reset_registry.h"
#include "local_store/src/database/local_database.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QDir>
#include <QHash>
#include <QSet>

#include <cstdio>

#include <memory>

namespace tavrio {

namespace {

QHash<QString, std::shared_ptr<ZoltbakRowMergeHelper>> &registry()
{
    static QHash<QString, std::shared_ptr<ZoltbakRowMergeHelper>> helpers;
    return helpers;
}

// The file records name theirs createdOn and modifiedOn: without them a
// record's earlier version that arrives last would replace its later one.
constexpr const char *kRowTimeColumns[] = {"pidTime",     "createTime", "createdTime", "createdOn",  "updateTime",
                                           "updatedTime", "modifiedOn", "deleteTime",  "deletedTime"};
constexpr const char *kStateTimeColumns[] = {"deleteTime", "deletedTime", "updateTime",  "updatedTime",
                                             "modifiedOn", "createTime",  "createdTime", "createdOn"};
constexpr const char *kDeletionColumns[] = {"deleted", "deleteTime", "deletedTime", "deletedBy", "deleteBy"};

// About the characters a row's text takes: its texts, which are all of a long one.
qsizetype textWeight(const base::Json &row)
{
    if (row.is_string())
        return qsizetype(row.get_ref<const std::string &>().size());
    qsizetype weight = 8;
    if (row.is_object() || row.is_array())
        for (const base::Json &value : row)
            weight += value.is_string() ? qsizetype(value.get_ref<const std::string &>().size()) : 8;
    return weight;
}

qint64 timeValue(const base::Json &value)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_string()) {
        const auto d = base::DateTime::parse(base::fromStd(value.get<std::string>()));
        return d ? d->ms() : 0;
    }
    return 0;
}

QCoro::Task<std::vector<base::Json>> loadTableFromLocalDatabase(const QString &spaceId, const QString &table)
{
    const QString path = co_await SpaceUtil::getDatabasePath(spaceId);
    auto db = co_await local_store::LocalDatabase::getInstance(path);
    // The table names come from the kinds' registry entries, never from outside.
    const std::string sql = "SELECT * FROM " + table.toStdString();
    // A named job: GCC 12 destroys a capturing temporary inside co_await twice.
    auto readAll = [sql](SQLite::Database &database) {
        std::vector<base::Json> rows;
        SQLite::Statement st(database, sql);
        while (st.executeStep())
            rows.push_back(sqlRowToJson(st));
        return rows;
    };
    co_return co_await db->run(std::move(readAll));
}

ZoltbakRowMergeHelper::TableLoader &tableLoader()
{
    static ZoltbakRowMergeHelper::TableLoader loader = &loadTableFromLocalDatabase;
    return loader;
}

} // namespace

ZoltbakRowMergeHelper &ZoltbakRowMergeHelper::getInstance(const QString &spaceId)
{
    base::AppContext::checkLookup("ZoltbakRowMergeHelper");
    auto &helpers = registry();
    auto it = helpers.find(spaceId);
    if (it == helpers.end()) {
        base::AppContext::checkCreate("ZoltbakRowMergeHelper");
        it = helpers.insert(spaceId, std::make_shared<ZoltbakRowMergeHelper>(spaceId));
    }
    [[maybe_unused]] static const bool registered = base::registerReset(&ZoltbakRowMergeHelper::resetForTesting);
    return *it.value();
}

void ZoltbakRowMergeHelper::resetForTesting()
{
    registry().clear();
    tableLoader() = &loadTableFromLocalDatabase;
}

void ZoltbakRowMergeHelper::setTableLoaderForTesting(TableLoader loader)
{
    tableLoader() = std::move(loader);
}

ZoltbakRowMergeHelper::ZoltbakRowMergeHelper(QString spaceId) : _spaceId(std::move(spaceId)) {}

ZoltbakRowMergeHelper::~ZoltbakRowMergeHelper() = default;

std::shared_ptr<ZoltbakRowMergeHelper> ZoltbakRowMergeHelper::keepAlive()
{
    return base::keepAliveLater(weak_from_this().lock());
}

qint64 ZoltbakRowMergeHelper::rowTime(const base::Json &row)
{
    qint64 best = 0;
    for (const char *column : kRowTimeColumns) {
        if (auto it = row.find(column); it != row.end())
            best = std::max(best, timeValue(*it));
    }
    return best;
}

qint64 ZoltbakRowMergeHelper::stateTime(const base::Json &row)
{
    for (const char *column : kStateTimeColumns) {
        if (auto it = row.find(column); it != row.end()) {
            const qint64 t = timeValue(*it);
            if (t > 0)
                return t;
        }
    }
    return 0;
}

base::Json ZoltbakRowMergeHelper::defaultRowMerge(const base::Json &stored, const base::Json &incoming)
{
    base::Json result = rowTime(incoming) >= rowTime(stored) ? incoming : stored;
    const base::Json &deletionSource = stateTime(incoming) >= stateTime(stored) ? incoming : stored;
    for (const char *column : kDeletionColumns) {
        auto it = deletionSource.find(column);
        result[column] = it == deletionSource.end() ? base::Json(nullptr) : *it;
    }
    return result;
}

bool ZoltbakRowMergeHelper::sameRow(const base::Json &a, const base::Json &b)
{
    if (!a.is_object() || !b.is_object())
        return a == b;
    auto covered = [](const base::Json &from, const base::Json &in) {
        for (auto it = from.begin(); it != from.end(); ++it) {
            const auto other = in.find(it.key());
            if (other == in.end() ? !it->is_null() : *other != *it)
                return false;
        }
        return true;
    };
    return covered(a, b) && covered(b, a);
}

bool ZoltbakRowMergeHelper::sameContent(const base::Json &a, const base::Json &b)
{
    // The times and the deletion state say when, not what.
    auto what = [](base::Json row) {
        for (const char *column : kRowTimeColumns)
            row.erase(column);
        for (const char *column : kDeletionColumns)
            row.erase(column);
        row.erase("updateBy");
        row.erase(kReplacedTimeKey);
        return row;
    };
    return sameRow(what(a), what(b));
}

void ZoltbakRowMergeHelper::nameReplacedVersion(base::Json &row, qint64 replacedRowTime)
{
    if (row.is_object() && replacedRowTime > 0)
        row[kReplacedTimeKey] = replacedRowTime;
}

bool ZoltbakRowMergeHelper::madeAfter(const base::Json &row, const base::Json &state)
{
    const auto it = row.find(kReplacedTimeKey);
    if (it == row.end())
        return false;
    const qint64 replaced = timeValue(*it);
    return replaced > 0 && replaced >= rowTime(state);
}

QString ZoltbakRowMergeHelper::rowKey(ZoltbakDataType type, const base::Json &row)
{
    QString uuid = QStringLiteral("null");
    if (auto it = row.find("uuid"); it != row.end() && !it->is_null())
        uuid = it->is_string() ? base::fromStd(it->get<std::string>()) : base::fromStd(it->dump());
    return zoltbakDataTypeName(type) + u'.' + uuid;
}

QCoro::Task<void> ZoltbakRowMergeHelper::init()
{
    const auto alive = keepAlive();
    if (_initialized)
        co_return;
    auto guard = co_await _initLock.scopedLock();
    if (_initialized)
        co_return;
    const QString folder = co_await SpaceUtil::getDataDownloadCacheDir(_spaceId);
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot create the merge store folder: " + folder.toStdString());
    _store = co_await ZoltbakMergeStore::open(QDir::cleanPath(folder), QString::fromLatin1(kBoxName));
    bool ok = false;
    const int version = (co_await _store->read(QString::fromLatin1(kVersionKey))).value_or(QString()).toInt(&ok);
    if (!ok || version != 1) {
        co_await onUpgrade(ok ? version : 0);
        _store->write(QString::fromLatin1(kVersionKey), QStringLiteral("1"));
    }
    _initialized = true;
}

QCoro::Task<void> ZoltbakRowMergeHelper::onUpgrade(int version)
{
    if (version >= 1)
        co_return;
    for (const DataKind *kind : DataKindRegistry::instance().mergedKinds())
        co_await loadOldData(kind->table, kind->type);
}

QCoro::Task<void> ZoltbakRowMergeHelper::loadOldData(const QString &table, ZoltbakDataType type)
{
    const auto alive = keepAlive();
    try {
        std::vector<base::Json> rows = co_await tableLoader()(_spaceId, table);
        for (std::size_t start = 0; start < rows.size(); start += 100) {
            const auto end = std::min(rows.size(), start + 100);
            std::vector<base::Json> batch(rows.begin() + long(start), rows.begin() + long(end));
            co_await mergeRows(type, std::move(batch), false);
        }
        const int count = co_await queryCount(zoltbakDataTypeName(type));
        std::printf("load old ZoltbakDataType.%s data success,count: %d\n", qPrintable(zoltbakDataTypeName(type)),
                    count);
    } catch (const std::exception &e) {
        std::printf("加载 %s 数据失败: %s\n", qPrintable(table), e.what());
    }
}

QCoro::Task<std::vector<base::Json>> ZoltbakRowMergeHelper::mergeRows(ZoltbakDataType type,
                                                                      std::vector<base::Json> rows, bool needInit)
{
    auto outcome = co_await mergeBatch(type, std::move(rows), needInit);
    co_return std::move(outcome.rows);
}

QCoro::Task<ZoltbakMergeOutcome> ZoltbakRowMergeHelper::mergeBatch(ZoltbakDataType type, std::vector<base::Json> rows,
                                                                   bool needInit)
{
    const auto alive = keepAlive();
    if (needInit)
        co_await init();
    if (!_store)
        throw std::runtime_error("box is null");
    auto guard = co_await _writeLock.scopedLock();
    QStringList keys;
    // A long row's history is not read in: it would be the row alone.
    QSet<QString> unread;
    for (const base::Json &row : rows) {
        const QString key = rowKey(type, row);
        keys << key << key + QLatin1String(kLocalSuffix) << key + QLatin1String(kUnappliedSuffix);
        if (historyOfItsOwn(row))
            unread.insert(key + QLatin1String(kHistorySuffix));
        else
            keys << key + QLatin1String(kHistorySuffix);
    }
    // One read for the batch; rows of the same key later in it see the
    // texts written for the earlier ones.
    QHash<QString, QString> texts = co_await _store->read(keys);
    ZoltbakMergeOutcome outcome;
    outcome.rows.reserve(rows.size());
    outcome.changed.reserve(rows.size());
    for (base::Json &row : rows) {
        // Rows are JSON already: date-times travel as ISO texts or integers.
        const QString key = rowKey(type, row);
        const QString stored = texts.value(key);
        base::Json merged;
        bool changed = true;
        // Merged before, never written to its table: handed on again.
        const QString unappliedKey = key + QLatin1String(kUnappliedSuffix);
        const bool unapplied = !texts.value(unappliedKey).isEmpty();
        if (unapplied) {
            _store->write(unappliedKey, QString());
            texts.insert(unappliedKey, QString());
        }
        if (!stored.isEmpty()) {
            base::Json state = base::parseJson(stored);
            if (!state.is_object())
                state = base::Json::object();
            merged = defaultRowMerge(state, row);
            if (sameRow(row, state)) {
                // The stored row itself, often this device's own row coming back.
                outcome.rows.push_back(std::move(merged));
                outcome.changed.push_back(unapplied);
                continue;
            }
            changed = unapplied || !sameRow(merged, state);
            const QString localKey = key + QLatin1String(kLocalSuffix);
            if (changed && rowTime(row) >= rowTime(state) && !texts.value(localKey).isEmpty()) {
                // Another device's version replaces one written here that no
                // version from elsewhere has replaced yet: unless it names
                // this one as the version it edited, it was made beside it.
                if (!sameContent(state, row) && !madeAfter(row, state))
                    outcome.replacedLocal.push_back(std::move(state));
                _store->write(localKey, QString());
                texts.insert(localKey, QString());
            }
        } else {
            merged = std::move(row);
        }
        QString text;
        if (changed) {
            text = base::jsonToString(merged);
            _store->write(key, text);
            texts.insert(key, text);
        }
        // A version that lost still counts in the history.
        const QString historyKey = key + QLatin1String(kHistorySuffix);
        if (unread.remove(historyKey) && !historyOfItsOwn(merged))
            if (auto history = co_await _store->read(historyKey))
                texts.insert(historyKey, *history);
        const QString history = addToHistory(historyKey, texts.value(historyKey), merged, text);
        _store->write(historyKey, history);
        texts.insert(historyKey, history);
        outcome.rows.push_back(std::move(merged));
        outcome.changed.push_back(changed);
    }
    co_return outcome;
}

QCoro::Task<void> ZoltbakRowMergeHelper::markUnapplied(QStringList keys)
{
    const auto alive = keepAlive();
    co_await init();
    if (!_store)
        throw std::runtime_error("box is null");
    auto guard = co_await _writeLock.scopedLock();
    for (const QString &key : std::as_const(keys))
        _store->write(key + QLatin1String(kUnappliedSuffix), QStringLiteral("1"));
}

QCoro::Task<void> ZoltbakRowMergeHelper::recordLocalRows(ZoltbakDataType type, const std::vector<base::Json> &rows,
                                                        const std::vector<QString> &texts)
{
    const auto alive = keepAlive();
    co_await init();
    if (!_store)
        throw std::runtime_error("box is null");
    auto guard = co_await _writeLock.scopedLock();
    QStringList historyKeys;
    bool any = false;
    for (const base::Json &row : rows) {
        const auto uuid = row.find("uuid");
        if (uuid == row.end() || uuid->is_null())
            continue;
        any = true;
        // A long row's history is the row alone: what was there before is not read in.
        if (!historyOfItsOwn(row))
            historyKeys << rowKey(type, row) + QStringLiteral(".history");
    }
    if (!any)
        co_return;
    QHash<QString, QString> histories;
    if (!historyKeys.isEmpty())
        histories = co_await _store->read(historyKeys);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const base::Json &row = rows[i];
        const auto uuid = row.find("uuid");
        if (uuid == row.end() || uuid->is_null())
            continue;
        const QString key = rowKey(type, row);
        const QString rowText = i < texts.size() ? texts[i] : base::jsonToString(row);
        _store->write(key, rowText);
        _store->write(key + QLatin1String(kLocalSuffix), QStringLiteral("1"));
        const QString historyKey = key + QStringLiteral(".history");
        const QString stored = histories.value(historyKey);
        // A new row's history is the row alone: its text is already written
        // out, and a bulk import would serialise every document twice.
        const QString history = addToHistory(historyKey, stored, row, rowText);
        _store->write(historyKey, history);
        histories.insert(historyKey, history);
    }
}

QString ZoltbakRowMergeHelper::addToHistory(const QString &historyKey, const QString &stored, const base::Json &merged,
                                            const QString &mergedText)
{
    // A state too long to share its history keeps none: it is the newest
    // there is, the one a merge or a local write leaves, and it stands under
    // its own key; a copy here would be one more of a long note.
    if (historyOfItsOwn(merged))
        return QStringLiteral("[]");
    // A first history is the row alone: its text is at hand, no second dump.
    // So is a history written before histories were bounded that is far past
    // the bound: reading it in would take more than the states it could keep.
    const bool fresh = stored.isEmpty() || stored.size() > 4 * kHistoryTextLimit;
    if (fresh && !mergedText.isEmpty())
        return u'[' + mergedText + u']';
    if (fresh)
        return u'[' + base::jsonToString(merged) + u']';
    base::Json history = base::Json::array();
    if (!stored.isEmpty()) {
        history = base::parseJson(stored);
        if (!history.is_array())
            throw std::runtime_error("merge history is not a list: " + historyKey.toStdString());
    }
    const qint64 time = rowTime(merged);
    auto pos = history.end();
    for (auto it = history.begin(); it != history.end(); ++it) {
        if (rowTime(*it) > time) {
            pos = it;
            break;
        }
    }
    history.insert(pos, merged);
    qsizetype weight = 0;
    for (const base::Json &state : history)
        weight += textWeight(state);
    // The earliest states go first, the newest always stays.
    while (history.size() > 1 && (history.size() > std::size_t(kHistoryLimit) || weight > kHistoryTextLimit)) {
        weight -= textWeight(history.front());
        history.erase(history.begin());
    }
    return base::jsonToString(history);
}

bool ZoltbakRowMergeHelper::historyOfItsOwn(const base::Json &row)
{
    return textWeight(row) >= kHistoryTextLimit;
}

QCoro::Task<std::optional<QString>> ZoltbakRowMergeHelper::storedText(QString key)
{
    const auto alive = keepAlive();
    co_await init();
    co_return co_await _store->read(std::move(key));
}

QCoro::Task<void> ZoltbakRowMergeHelper::flush()
{
    const auto alive = keepAlive();
    if (_store)
        co_await _store->flush();
}

QCoro::Task<int> ZoltbakRowMergeHelper::queryCount(const QString &typeName)
{
    const auto alive = keepAlive();
    if (!_store)
        throw std::runtime_error("box is null");
    const QString prefix = typeName + u'.';
    auto live = [prefix](const QString &key, const QString &text) {
        if (key.size() == prefix.size() || key.endsWith(QLatin1String(kHistorySuffix))
            || key.endsWith(QLatin1String(kLocalSuffix)) || key.endsWith(QLatin1String(kUnappliedSuffix)))
            return false;
        const auto value = base::tryParseJson(text);
        if (value && value->is_object()) {
            auto deleted = value->find("deleted");
            if (deleted != value->end()
                && ((deleted->is_boolean() && deleted->get<bool>())
                    || (deleted->is_number_integer() && deleted->get<qint64>() == 1)))
                return false;
        }
        return true;
    };
    co_return co_await _store->count(prefix, std::move(live));
}

} // namespace tavrio
