#include "base/box/box.h"

#include "base/db_executor.h"
#include "base/pending_work.h"
#include "base/variant_json.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QCoreApplication>
#include <QTimer>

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

// Changes not yet handed to the executor: the last value of each key
// (nullopt removes it), after an optional clear of the whole box.
constexpr int kWriteDelayMs = 100;

struct Box::PendingWrites
{
    // Values as they were put, written out on the executor: a long text (a
    // note's unsaved edit) is not copied on the caller's thread.
    QMap<QString, std::optional<QVariant>> changes;
    bool clear = false;
    bool scheduled = false;
    PendingWork::Ticket ticket; // held while changes wait for the write delay
};

Box::Box(QString name, std::unique_ptr<DbExecutor> executor)
    : _name(std::move(name)), _executor(std::move(executor)), _pending(std::make_shared<PendingWrites>())
{
}

Box::~Box()
{
    // The executor finishes its queue before it goes, so nothing is lost.
    submitPending();
}

void Box::schedule()
{
    if (_pending->scheduled)
        return;
    _pending->scheduled = true;
    _pending->ticket = PendingWork::begin(QStringLiteral("box ") + _name);
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        submitPending();
        return;
    }
    // Gathered for a short while: each commit also makes the file system
    // write out what other files' syncs are waiting for.
    std::weak_ptr<PendingWrites> alive = _pending;
    QTimer::singleShot(kWriteDelayMs, app, [alive, this] {
        if (alive.lock())
            submitPending();
    });
}

void Box::submitPending()
{
    PendingWrites &pending = *_pending;
    pending.scheduled = false;
    pending.ticket.release();
    if (!pending.clear && pending.changes.isEmpty())
        return;
    const bool clearFirst = std::exchange(pending.clear, false);
    std::vector<std::pair<std::string, std::optional<QVariant>>> changes;
    changes.reserve(pending.changes.size());
    for (auto it = pending.changes.constBegin(); it != pending.changes.constEnd(); ++it)
        changes.emplace_back(toStd(it.key()), it.value());
    pending.changes.clear();
    persist(_executor->run([clearFirst, changes = std::move(changes)](SQLite::Database &db) {
        SQLite::Transaction transaction(db);
        if (clearFirst)
            db.exec("DELETE FROM entries");
        SQLite::Statement insert(db, "INSERT OR REPLACE INTO entries(key, value) VALUES(?, ?)");
        SQLite::Statement erase(db, "DELETE FROM entries WHERE key = ?");
        for (const auto &[key, value] : changes) {
            SQLite::Statement &st = value ? insert : erase;
            st.bind(1, key);
            std::string text;
            if (value) {
                text = variantToJson(*value).dump(-1, ' ', false, Json::error_handler_t::replace);
                st.bindNoCopy(2, text);
            }
            st.exec();
            st.reset();
            st.clearBindings();
        }
        transaction.commit();
    }),
            _failedWrites, _name);
}

QVariant Box::get(const QString &key, const QVariant &fallback) const
{
    auto it = _entries.constFind(key);
    return it == _entries.constEnd() ? fallback : it.value();
}

void Box::put(const QString &key, const QVariant &value)
{
    _entries.insert(key, value);
    _pending->changes.insert(key, value);
    schedule();
}

void Box::remove(const QString &key)
{
    if (!_entries.remove(key))
        return;
    _pending->changes.insert(key, std::nullopt);
    schedule();
}

void Box::clear()
{
    _entries.clear();
    _pending->changes.clear();
    _pending->clear = true;
    schedule();
}

QCoro::Task<void> Box::flush()
{
    submitPending();
    co_await _executor->run([](SQLite::Database &) {});
}

QCoro::Task<std::unique_ptr<Box>> Box::open(const QString &folder, const QString &name)
{
    // A box is a store of settings and caches: after a crash of the app every
    // committed change is there; only a power cut may lose the last ones, and
    // the file stays consistent. Not syncing each commit keeps bursts cheap.
    auto opener = [](const QString &path) {
        auto db = DbExecutor::openDefault(path);
        db->exec("PRAGMA synchronous=NORMAL");
        return db;
    };
    auto executor = std::make_unique<DbExecutor>(folder + u'/' + name + QStringLiteral(".box.db"), opener);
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
