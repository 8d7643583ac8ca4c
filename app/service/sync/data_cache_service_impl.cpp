#include "app/service/sync/data_cache_service_impl.h"

#include "app/service/sync/data_kind_registry.h"
#include "app/service/sync/pushed_rows.h"
#include "app/utils/space_util.h"
#include "base/box/box.h"
#include "base/box/box_store.h"
#include "base/console.h"
#include "base/error.h"
#include "base/json_util.h"
#include "local_store/src/database/local_database.h"

#include <SQLiteCpp/Database.h>

#include <QDir>

namespace tavrio {

QCoro::Task<base::Box *> DataCacheServiceImpl::cacheBox()
{
    // Copies: co_return moves from what it is given.
    if (_box)
        co_return static_cast<base::Box *>(_box);
    const QString folder = co_await SpaceUtil::getDataDownloadCacheDir(_spaceId);
    QDir().mkpath(folder);
    _box = co_await base::BoxStore::instance().openBox(folder, QString::fromLatin1(kBoxName));
    co_return static_cast<base::Box *>(_box);
}

QCoro::Task<void> DataCacheServiceImpl::packTable(const DataKind &kind, int &running)
{
    const QString path = co_await SpaceUtil::getDatabasePath(_spaceId);
    auto db = co_await local_store::LocalDatabase::getInstance(path);
    const QString where = kind.packing->liveRowsOnly ? QStringLiteral("k.deleted = 0") : QString();
    const DataKind *packed = &kind;
    int count = 0;
    int batches = 0;
    for (int page = 0;; ++page) {
        const qint64 offset = qint64(page) * kPageSize;
        // The rows as the kind's service pushes them: the other devices read
        // them as they read every push (yes/no as booleans, times as texts).
        auto readPage = [packed, where, offset](SQLite::Database &database) {
            return readPushedRows(database, *packed, where, {qint64(kPageSize), offset},
                                  QStringLiteral("ORDER BY k.rowid LIMIT ? OFFSET ?"));
        };
        const std::vector<PushedRow> rows = co_await db->run(std::move(readPage));
        if (rows.empty())
            break;
        ++batches;
        for (const PushedRow &row : rows) {
            try {
                if (row.error)
                    throw base::Error(*row.error);
                base::Json entry = base::Json::object();
                entry["type"] = base::toStd(kind.wireName);
                entry["content"] = row.row.dump(-1, ' ', false, base::Json::error_handler_t::strict);
                _box->put(QStringLiteral("data_") + QString::number(running), base::jsonToString(entry));
                ++running;
                ++count;
            } catch (const std::exception &e) {
                base::printLine(QStringLiteral("⚠️ 打包 ") + kind.wireName + QStringLiteral(" 第 ")
                                + QString::number(running) + QStringLiteral(" 项失败: ") + base::errorMessage(e));
            }
        }
        if (int(rows.size()) < kPageSize)
            break;
    }
    base::printLine(QStringLiteral("✅ 打包 ") + kind.wireName + QStringLiteral(": 共 ") + QString::number(count)
                    + QStringLiteral(" 条，分 ") + QString::number(batches) + QStringLiteral(" 批"));
}

QCoro::Task<bool> DataCacheServiceImpl::packLocalData()
{
    try {
        base::Box *box = co_await cacheBox();
        box->clear();
        int running = 0;
        // Every packed kind, so that nothing the space holds is missing on a
        // newly configured server.
        for (const DataKind *kind : DataKindRegistry::instance().packedKinds()) {
            try {
                co_await packTable(*kind, running);
            } catch (const std::exception &e) {
                base::printLine(kind->packing->failureText + QString::fromUtf8(e.what()));
            }
        }
        co_await box->flush();
        if (running > 0) {
            base::printLine(QStringLiteral("✅ 数据打包完成: 共 ") + QString::number(running) + QStringLiteral(" 条"));
            co_return true;
        }
        base::printLine(QStringLiteral("⚠️ 没有数据需要打包"));
        co_return false;
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("❌ 数据打包失败: ") + QString::fromUtf8(e.what()));
        co_return false;
    }
}

QCoro::Task<bool> DataCacheServiceImpl::hasCache()
{
    try {
        base::Box *box = co_await cacheBox();
        co_return box->size() > 0;
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("⚠️ 检查缓存失败: ") + QString::fromUtf8(e.what()));
        co_return false;
    }
}

QCoro::Task<QList<BackupDataRow>> DataCacheServiceImpl::readCachedData()
{
    try {
        base::Box *box = co_await cacheBox();
        const QStringList keys = box->keys(); // ascending text order
        if (keys.isEmpty()) {
            base::printLine(QStringLiteral("📖 缓存为空"));
            co_return QList<BackupDataRow>{};
        }
        QList<BackupDataRow> rows;
        for (qsizetype start = 0; start < keys.size(); start += kPageSize) {
            const qsizetype end = std::min<qsizetype>(keys.size(), start + kPageSize);
            for (qsizetype i = start; i < end; ++i) {
                const QVariant value = box->get(keys[i]);
                if (!value.isValid() || value.isNull())
                    continue;
                try {
                    const base::Json json = base::parseJson(value.toString());
                    const auto type = base::stringMember(json, "type");
                    const auto content = base::stringMember(json, "content");
                    if (!type || !content)
                        throw std::invalid_argument("type and content must be texts");
                    rows.append(BackupDataRow{*type, *content});
                } catch (const std::exception &e) {
                    base::printLine(QStringLiteral("⚠️ 解析缓存数据失败: ") + keys[i] + QStringLiteral(", ")
                                    + QString::fromUtf8(e.what()));
                }
            }
            base::printLine(QStringLiteral("📖 读取缓存进度: ") + QString::number(end) + u'/'
                            + QString::number(keys.size()) + QStringLiteral(" (")
                            + QString::number(100.0 * double(end) / double(keys.size()), 'f', 1)
                            + QStringLiteral("%)"));
        }
        base::printLine(QStringLiteral("📖 读取缓存数据完成: 共 ") + QString::number(rows.size())
                        + QStringLiteral(" 条"));
        co_return rows;
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("❌ 读取缓存失败: ") + QString::fromUtf8(e.what()));
        co_return QList<BackupDataRow>{};
    }
}

QCoro::Task<void> DataCacheServiceImpl::clearCache()
{
    try {
        base::Box *box = co_await cacheBox();
        box->clear();
        co_await box->flush();
        base::printLine(QStringLiteral("🗑️ 缓存已清除"));
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("⚠️ 清除缓存失败: ") + QString::fromUtf8(e.what()));
    }
}

} // namespace tavrio
