#pragma once

#include <qcoro/qcorotask.h>

#include "local_store/src/database/row_map.h"

#include <QString>

#include <map>
#include <memory>

namespace local_store {

// The per-key instances of one repository class; instances live until reset.
template<typename Repo>
class InstanceMap final
{
public:
    template<typename Make>
    static Repo &get(const QString &key, Make make)
    {
        auto &map = instances();
        auto it = map.find(key);
        if (it == map.end())
            it = map.emplace(key, std::unique_ptr<Repo>(make())).first;
        return *it->second;
    }
    static void reset() { instances().clear(); }
    static std::size_t size() { return instances().size(); }

private:
    static std::map<QString, std::unique_ptr<Repo>> &instances()
    {
        static std::map<QString, std::unique_ptr<Repo>> map;
        return map;
    }
};

// "0_" + path: the key of repositories that serve the local user 0.
inline QString localUserKey(const QString &path, qint64 userId = 0)
{
    return QString(QString::number(userId) + QLatin1Char('_') + path);
}

// A finished task for early exits that must not touch the database.
inline QCoro::Task<void> doneTask()
{
    co_return;
}

namespace sql {
class Batch;
}
// Commits a batch on the space file of path as one job.
QCoro::Task<void> commitBatch(QString path, sql::Batch batch);
// One statement with bound arguments on the space file of path.
QCoro::Task<QList<RowMap>> queryRows(QString path, QString sqlText, QList<SqlValue> args);
QCoro::Task<int> executeSql(QString path, QString sqlText, QList<SqlValue> args);
// "?,?,?" for n bound values.
QString placeholders(qsizetype n);

} // namespace local_store
