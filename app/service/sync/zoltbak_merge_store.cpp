#include "app/service/sync/zoltbak_merge_store.h"

#include "app/service/sync/written_key_filter.h"

#include "base/console.h"
#include "base/db_executor.h"
#include "base/error.h"
#include "base/json_util.h"
#include "base/pending_work.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <memory>

#include <utility>
#include <vector>

namespace tavrio {

namespace {

constexpr int kWriteDelayMs = 100;
// Enough to make one transaction worth it, few enough to stay small in memory.
constexpr qsizetype kWriteBatch = 256;
// Write jobs that may wait on the store's thread, each of kWriteBatch entries.
constexpr int kMaxWritingJobs = 8;

// Values are JSON texts of texts, as the key-value box writes them. Escaped
// straight from the UTF-8: a merged row can be a whole long note, and a JSON
// value of it would be one more copy.
void appendEscaped(std::string &out, const QByteArray &utf8)
{
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += kHex[(c >> 4) & 0xf];
                out += kHex[c & 0xf];
            } else {
                out += c;
            }
        }
    }
}

// The UTF-8 is made a piece at a time, so the whole text is not held twice.
std::string encode(const QString &text)
{
    constexpr qsizetype kPiece = qsizetype(1) << 16;
    std::string out;
    // Room for three bytes a character: pages never written are never taken.
    out.reserve(std::size_t(text.size()) * 3 + 2);
    out += '"';
    for (qsizetype at = 0; at < text.size();) {
        qsizetype length = std::min(kPiece, text.size() - at);
        // A pair of surrogates stays in one piece.
        if (at + length < text.size() && text.at(at + length - 1).isHighSurrogate())
            --length;
        appendEscaped(out, QStringView(text).mid(at, length).toUtf8());
        at += length;
    }
    out += '"';
    return out;
}

std::optional<QString> decode(const std::string &stored)
{
    const base::Json value = base::Json::parse(stored, nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    if (value.is_string())
        return base::fromStd(value.get<std::string>());
    return base::fromStd(value.dump());
}

using Changes = std::vector<std::pair<QString, QString>>;

// Runs on the store's thread: the encoding is as much work as the write.
void writeChanges(SQLite::Database &db, Changes &changes)
{
    // In key order the b-tree is walked once per transaction instead of
    // jumping to a random page for every entry.
    std::sort(changes.begin(), changes.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    SQLite::Transaction transaction(db);
    SQLite::Statement insert(db, "INSERT OR REPLACE INTO entries(key, value) VALUES(?, ?)");
    for (const auto &[key, text] : changes) {
        insert.bind(1, base::toStd(key));
        const std::string value = encode(text);
        insert.bindNoCopy(2, value);
        insert.exec();
        insert.reset();
        insert.clearBindings();
    }
    transaction.commit();
}

} // namespace

// Writes not yet handed to the store's thread; reads look here first.
struct ZoltbakMergeStore::Pending
{
    QHash<QString, QString> texts;
    bool scheduled = false;
    // Write jobs handed over and not yet done.
    int writing = 0;
    // While the file held nothing when opened, a key is on disk only if it
    // was written since: the filter of those keys lets a read of keys never
    // written skip the disk, and with it the wait for the writes queued
    // before it. It weighs the same at a hundred keys as at a million.
    std::unique_ptr<WrittenKeyFilter> written;
    // Held while texts wait for their batch, so whoever waits for the work to
    // end (the exit, a test) also waits for them to reach the store's thread.
    base::PendingWork::Ticket waiting;
};

QCoro::Task<void> ZoltbakMergeStore::persist(QCoro::Task<void> write, std::weak_ptr<Pending> pending)
{
    try {
        co_await std::move(write);
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("合并存储写入失败: ") + base::errorMessage(e));
    }
    if (auto alive = pending.lock())
        --alive->writing;
}

ZoltbakMergeStore::ZoltbakMergeStore(std::unique_ptr<base::DbExecutor> executor, bool empty)
    : _executor(std::move(executor)), _pending(std::make_shared<Pending>())
{
    if (empty)
        _pending->written = std::make_unique<WrittenKeyFilter>();
}

ZoltbakMergeStore::~ZoltbakMergeStore()
{
    // Not queued: the store may go inside the application object's teardown,
    // where a queued job's completion can no longer be posted.
    submitPending(Submit::now);
}

QCoro::Task<std::shared_ptr<ZoltbakMergeStore>> ZoltbakMergeStore::open(QString folder, QString name)
{
    static QHash<QString, std::weak_ptr<ZoltbakMergeStore>> stores;
    const QString path = folder + u'/' + name + QStringLiteral(".box.db");
    if (auto open = stores.value(path).lock())
        co_return open;
    // As the box: after a crash of the app every committed write is there.
    auto opener = [](const QString &path) {
        auto db = base::DbExecutor::openDefault(path);
        db->exec("PRAGMA synchronous=NORMAL");
        return db;
    };
    auto executor = std::make_unique<base::DbExecutor>(path, opener);
    const bool empty = co_await executor->run([](SQLite::Database &db) {
        db.exec("CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
                "WITHOUT ROWID");
        SQLite::Statement any(db, "SELECT 1 FROM entries LIMIT 1");
        return !any.executeStep();
    });
    // Another caller may have opened it while we waited.
    if (auto open = stores.value(path).lock())
        co_return open;
    std::shared_ptr<ZoltbakMergeStore> store(new ZoltbakMergeStore(std::move(executor), empty));
    stores.insert(path, store);
    co_return store;
}

void ZoltbakMergeStore::schedule()
{
    if (_pending->texts.size() >= kWriteBatch) {
        submitPending();
        return;
    }
    if (_pending->scheduled)
        return;
    _pending->scheduled = true;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        submitPending(Submit::now);
        return;
    }
    std::weak_ptr<Pending> alive = _pending;
    QTimer::singleShot(kWriteDelayMs, app, [alive, this] {
        if (alive.lock())
            submitPending();
    });
}

void ZoltbakMergeStore::submitPending(Submit how)
{
    Pending &pending = *_pending;
    pending.scheduled = false;
    if (pending.texts.isEmpty())
        return;
    Changes changes;
    changes.reserve(std::size_t(pending.texts.size()));
    for (auto it = pending.texts.constBegin(); it != pending.texts.constEnd(); ++it) {
        if (pending.written)
            pending.written->add(it.key());
        changes.emplace_back(it.key(), it.value());
    }
    pending.texts.clear();
    pending.waiting.release();
    if (pending.written && !pending.written->isUseful())
        pending.written.reset();
    if (how == Submit::now) {
        try {
            _executor->runAndWait([&changes](SQLite::Database &db) { writeChanges(db, changes); });
        } catch (const std::exception &e) {
            base::printLine(QStringLiteral("合并存储写入失败: ") + base::errorMessage(e));
        }
        return;
    }
    ++pending.writing;
    // Jobs run in order: a read queued after this one sees these writes.
    persist(_executor->run([changes = std::move(changes)](SQLite::Database &db) mutable { writeChanges(db, changes); }),
            _pending);
}

void ZoltbakMergeStore::write(const QString &key, const QString &text)
{
    if (_pending->texts.isEmpty())
        _pending->waiting = base::PendingWork::begin(QStringLiteral("merge store batch"));
    _pending->texts.insert(key, text);
    schedule();
}

QCoro::Task<QHash<QString, QString>> ZoltbakMergeStore::read(QStringList keys)
{
    QHash<QString, QString> found;
    std::vector<std::string> missing;
    const Pending &pending = *_pending;
    for (const QString &key : std::as_const(keys)) {
        if (auto it = pending.texts.constFind(key); it != pending.texts.constEnd())
            found.insert(key, it.value());
        else if (!pending.written || pending.written->mayContain(key))
            missing.push_back(base::toStd(key));
    }
    if (missing.empty()) {
        // Nothing waited for the writes: keep them from piling up instead.
        if (pending.writing > kMaxWritingJobs)
            co_await _executor->run([](SQLite::Database &) {});
        co_return found;
    }
    auto job = [missing = std::move(missing)](SQLite::Database &db) {
        std::vector<std::pair<std::string, std::string>> rows;
        SQLite::Statement select(db, "SELECT value FROM entries WHERE key = ?");
        for (const std::string &key : missing) {
            select.bind(1, key);
            if (select.executeStep())
                rows.emplace_back(key, select.getColumn(0).getString());
            select.reset();
        }
        return rows;
    };
    const auto rows = co_await _executor->run(std::move(job));
    for (const auto &[key, value] : rows) {
        const QString name = base::fromStd(key);
        // A write made while the read ran is the newer text.
        if (auto it = _pending->texts.constFind(name); it != _pending->texts.constEnd())
            found.insert(name, it.value());
        else if (auto text = decode(value))
            found.insert(name, *text);
    }
    for (const QString &key : std::as_const(keys)) {
        if (!found.contains(key))
            if (auto it = _pending->texts.constFind(key); it != _pending->texts.constEnd())
                found.insert(key, it.value());
    }
    co_return found;
}

QCoro::Task<std::optional<QString>> ZoltbakMergeStore::read(QString key)
{
    const auto found = co_await read(QStringList{key});
    if (auto it = found.constFind(key); it != found.constEnd())
        co_return it.value();
    co_return std::nullopt;
}

QCoro::Task<int> ZoltbakMergeStore::count(QString prefix, std::function<bool(const QString &, const QString &)> accept)
{
    submitPending();
    auto job = [prefix = base::toStd(prefix), accept = std::move(accept)](SQLite::Database &db) {
        int n = 0;
        // Keys sort as bytes: the prefix range is every key that starts with it.
        SQLite::Statement select(db, "SELECT key, value FROM entries WHERE key >= ? AND key < ?");
        select.bind(1, prefix);
        select.bind(2, prefix + "\xff"); // no UTF-8 text holds 0xff
        while (select.executeStep()) {
            const std::string key = select.getColumn(0).getString();
            if (key.compare(0, prefix.size(), prefix) != 0)
                continue;
            const auto text = decode(select.getColumn(1).getString());
            if (accept(base::fromStd(key), text.value_or(QString())))
                ++n;
        }
        return n;
    };
    co_return co_await _executor->run(std::move(job));
}

QCoro::Task<void> ZoltbakMergeStore::flush()
{
    submitPending();
    co_await _executor->run([](SQLite::Database &) {});
}

} // namespace tavrio
