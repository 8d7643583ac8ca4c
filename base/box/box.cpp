#include "base/box/box.h"

#include "base/db_executor.h"
#include "base/variant_json.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QDebug>

namespace base {

namespace {

void persist(QCoro::Task<void> task, std::shared_ptr<int> failures, QString box)
{
    // Fire and forget: the writer never waits, a failure is only logged.
    [](QCoro::Task<void> t, std::shared_ptr<int> failures, QString box) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            ++*failures;
            qWarning().noquote() << "[Box]" << box << "write failed:" << e.what();
        }
    }(std::move(task), std::move(failures), std::move(box));
}

} // namespace

Box::Box(QString name, std::unique_ptr<DbExecutor> executor)
    : _name(std::move(name)), _executor(std::move(executor))
{
}

Box::~Box() = default;

QVariant Box::get(const QString &key, const QVariant &fallback) const
{
    auto it = _entries.constFind(key);
    return it == _entries.constEnd() ? fallback : it.value();
}

void Box::put(const QString &key, const QVariant &value)
{
    _entries.insert(key, value);
    std::string k = toStd(key);
    std::string v = variantToJson(value).dump();
    persist(_executor->run([k = std::move(k), v = std::move(v)](SQLite::Database &db) {
                SQLite::Statement st(db, "INSERT OR REPLACE INTO entries(key, value) VALUES(?, ?)");
                st.bind(1, k);
                st.bind(2, v);
                st.exec();
            }),
            _failedWrites, _name);
}

void Box::remove(const QString &key)
{
    if (!_entries.remove(key))
        return;
    std::string k = toStd(key);
    persist(_executor->run([k = std::move(k)](SQLite::Database &db) {
                SQLite::Statement st(db, "DELETE FROM entries WHERE key = ?");
                st.bind(1, k);
                st.exec();
            }),
            _failedWrites, _name);
}

void Box::clear()
{
    _entries.clear();
    persist(_executor->run([](SQLite::Database &db) { db.exec("DELETE FROM entries"); }), _failedWrites,
            _name);
}

QCoro::Task<void> Box::flush()
{
    co_await _executor->run([](SQLite::Database &) {});
}

QCoro::Task<std::unique_ptr<Box>> Box::open(const QString &folder, const QString &name)
{
    auto executor = std::make_unique<DbExecutor>(folder + u'/' + name + QStringLiteral(".box.db"));
    auto rows = co_await executor->run([](SQLite::Database &db) {
        db.exec("CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
                "WITHOUT ROWID");
        std::vector<std::pair<std::string, std::string>> out;
        SQLite::Statement st(db, "SELECT key, value FROM entries");
        while (st.executeStep())
            out.emplace_back(st.getColumn(0).getString(), st.getColumn(1).getString());
        return out;
    });
    std::unique_ptr<Box> box(new Box(name, std::move(executor)));
    for (const auto &[k, v] : rows) {
        Json value = Json::parse(v, nullptr, false);
        if (value.is_discarded()) {
            qWarning().noquote() << "[Box]" << name << "skips an unreadable entry:" << fromStd(k);
            continue;
        }
        box->_entries.insert(fromStd(k), jsonToVariant(value));
    }
    co_return box;
}

} // namespace base
