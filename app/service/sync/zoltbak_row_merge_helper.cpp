#include "app/service/sync/zoltbak_row_merge_helper.h"

#include "app/utils/space_util.h"
#include "app/utils/sql_row_json.h"
#include "base/box/box.h"
#include "base/box/box_store.h"
#include "base/date_time.h"
#include "base/reset_registry.h"
#include "local_store/src/database/local_database.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QHash>

#include <cstdio>
#include <memory>

namespace tavrio {

namespace {

QHash<QString, std::shared_ptr<ZoltbakRowMergeHelper>> &registry()
{
    static QHash<QString, std::shared_ptr<ZoltbakRowMergeHelper>> helpers;
    return helpers;
}

constexpr const char *kRowTimeColumns[] = {"pidTime", "createTime", "createdTime", "updateTime",
                                           "updatedTime", "deleteTime", "deletedTime"};
constexpr const char *kStateTimeColumns[] = {"deleteTime", "deletedTime", "updateTime",
                                             "updatedTime", "createTime", "createdTime"};
constexpr const char *kDeletionColumns[] = {"deleted", "deleteTime", "deletedTime", "deletedBy", "deleteBy"};

struct OldTable
{
    const char *table;
    ZoltbakDataType type;
};

constexpr OldTable kOldTables[] = {
    {"zolt_note", ZoltbakDataType::note},
    {"zolt_doc_repository", ZoltbakDataType::docRepository},
    {"zolt_doc_group", ZoltbakDataType::docGroup},
    {"zolt_doc_node", ZoltbakDataType::docNode},
    {"zolt_doc_node_content", ZoltbakDataType::docNodeContent},
    {"zolt_task", ZoltbakDataType::task},
    {"zolt_task_node", ZoltbakDataType::taskNode},
    {"zolt_task_node_note", ZoltbakDataType::taskNodeNote},
    {"zolt_task_node_file", ZoltbakDataType::taskNodeFile},
    {"zolt_task_node_issue", ZoltbakDataType::taskNodeIssue},
    {"zolt_task_node_link", ZoltbakDataType::taskNodeLink},
    {"zolt_task_node_record", ZoltbakDataType::taskNodeRecord},
    {"zolt_link", ZoltbakDataType::link},
    {"zolt_link_set", ZoltbakDataType::linkSet},
    {"zolt_file_info", ZoltbakDataType::file},
    {"zolt_tag", ZoltbakDataType::tag},
};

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
    // The table names come from the fixed list above, never from outside.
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
    auto &helpers = registry();
    auto it = helpers.find(spaceId);
    if (it == helpers.end())
        it = helpers.insert(spaceId, std::make_shared<ZoltbakRowMergeHelper>(spaceId));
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

QString ZoltbakRowMergeHelper::rowKey(ZoltbakDataType type, const base::Json &row)
{
    QString uuid = QStringLiteral("null");
    if (auto it = row.find("uuid"); it != row.end() && !it->is_null())
        uuid = it->is_string() ? base::fromStd(it->get<std::string>()) : base::fromStd(it->dump());
    return zoltbakDataTypeName(type) + u'.' + uuid;
}

QCoro::Task<void> ZoltbakRowMergeHelper::init()
{
    if (_initialized)
        co_return;
    auto guard = co_await _initLock.scopedLock();
    if (_initialized)
        co_return;
    const QString folder = co_await SpaceUtil::getDataDownloadCacheDir(_spaceId);
    _box = co_await base::BoxStore::instance().openBox(folder, QString::fromLatin1(kBoxName));
    bool ok = false;
    const int version = _box->get(QString::fromLatin1(kVersionKey)).toString().toInt(&ok);
    if (!ok || version != 1) {
        co_await onUpgrade(ok ? version : 0);
        _box->put(QString::fromLatin1(kVersionKey), QStringLiteral("1"));
    }
    _initialized = true;
}

QCoro::Task<void> ZoltbakRowMergeHelper::onUpgrade(int version)
{
    if (version >= 1)
        co_return;
    for (const OldTable &old : kOldTables)
        co_await loadOldData(QString::fromLatin1(old.table), old.type);
}

QCoro::Task<void> ZoltbakRowMergeHelper::loadOldData(const QString &table, ZoltbakDataType type)
{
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

QCoro::Task<std::vector<base::Json>> ZoltbakRowMergeHelper::mergeRows(ZoltbakDataType type, std::vector<base::Json> rows,
                                                                      bool needInit)
{
    if (needInit)
        co_await init();
    if (!_box)
        throw std::runtime_error("box is null");
    std::vector<base::Json> answer;
    answer.reserve(rows.size());
    for (const base::Json &row : rows) {
        // Rows are JSON already: date-times travel as ISO texts or integers.
        const QString key = rowKey(type, row);
        const QString stored = _box->get(key).toString();
        base::Json merged = row;
        if (!stored.isEmpty()) {
            base::Json state = base::parseJson(stored);
            if (!state.is_object())
                state = base::Json::object();
            merged = defaultRowMerge(state, row);
        }
        _box->put(key, base::jsonToString(merged));
        answer.push_back(merged);
        addToHistory(key + QStringLiteral(".history"), merged);
    }
    co_return answer;
}

QCoro::Task<void> ZoltbakRowMergeHelper::recordLocalRows(ZoltbakDataType type, std::vector<base::Json> rows)
{
    co_await init();
    if (!_box)
        throw std::runtime_error("box is null");
    for (const base::Json &row : rows) {
        const auto uuid = row.find("uuid");
        if (uuid == row.end() || uuid->is_null())
            continue;
        const QString key = rowKey(type, row);
        _box->put(key, base::jsonToString(row));
        addToHistory(key + QStringLiteral(".history"), row);
    }
}

void ZoltbakRowMergeHelper::addToHistory(const QString &historyKey, const base::Json &merged)
{
    base::Json history = base::Json::array();
    const QString stored = _box->get(historyKey).toString();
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
    if (history.size() > std::size_t(kHistoryLimit))
        history.erase(history.begin());
    _box->put(historyKey, base::jsonToString(history));
}

QCoro::Task<int> ZoltbakRowMergeHelper::queryCount(const QString &typeName)
{
    if (!_box)
        throw std::runtime_error("box is null");
    const QString prefix = typeName + u'.';
    int count = 0;
    for (auto it = _box->entries().constBegin(); it != _box->entries().constEnd(); ++it) {
        const QString &key = it.key();
        if (!key.startsWith(prefix) || key.size() == prefix.size() || key.endsWith(QStringLiteral(".history")))
            continue;
        const auto value = base::tryParseJson(it.value().toString());
        if (value && value->is_object()) {
            auto deleted = value->find("deleted");
            if (deleted != value->end()
                && ((deleted->is_boolean() && deleted->get<bool>())
                    || (deleted->is_number_integer() && deleted->get<qint64>() == 1)))
                continue;
        }
        ++count;
    }
    co_return count;
}

} // namespace tavrio
