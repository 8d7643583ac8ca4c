// Inserts 10,000 note rows in one batch and reads them back as one page, once
// through the database handle, the converters and the batch of local_store,
// once as the same statements run straight on SQLiteCpp, in the same run.
// Prints both times (best and median of the rounds) and their ratio; the DAO
// path must stay within 1.5x.

#include "base/sql/sql.h"
#include "base/testing/wait.h"
#include "local_store/src/database/local_database.h"
#include "local_store/src/database/model_converter.h"
#include "local_store/src/database/sql_batch.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace local_store;

namespace {

constexpr int kRows = 10'000;
constexpr int kRounds = 11;

std::vector<cloud_client::ZoltNote> makeNotes()
{
    std::vector<cloud_client::ZoltNote> notes;
    notes.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        cloud_client::ZoltNote n;
        n.userId = 0;
        n.title = QStringLiteral("笔记 %1").arg(i);
        n.tags = QStringLiteral("工作,bench");
        n.noteType = QStringLiteral("richtext");
        n.noteContent = QStringLiteral("[{\"type\":\"text\",\"text\":\"内容 %1 lorem ipsum dolor sit amet\"}]").arg(i);
        n.textContent = QStringLiteral("内容 %1 lorem ipsum dolor sit amet").arg(i);
        n.previewContent = QStringLiteral("内容 %1").arg(i);
        n.top = i % 7 == 0;
        n.createBy = QStringLiteral("0");
        n.createTime = base::DateTime::fromMs(1'700'000'000'000 + i);
        n.updateBy = QStringLiteral("0");
        n.updateTime = base::DateTime::fromMs(1'700'000'000'000 + i);
        notes.push_back(n);
    }
    return notes;
}

const char *kPage = "SELECT * FROM zolt_note WHERE deleted = 0 ORDER BY createTime DESC LIMIT 10000 OFFSET 0";

double daoRound(const std::shared_ptr<DatabaseHandle> &db, const std::vector<cloud_client::ZoltNote> &notes)
{
    QElapsedTimer timer;
    timer.start();
    SqlBatch batch;
    for (const auto &n : notes)
        batch.insert(QStringLiteral("zolt_note"), ModelConverter::noteToMap(n));
    const double encoded = timer.nsecsElapsed() / 1e6;
    base::test::wait(db->run([batch = std::move(batch)](SQLite::Database &raw) { batch.commit(raw); }));
    const double committed = timer.nsecsElapsed() / 1e6;
    const auto page = base::test::wait(db->run([](SQLite::Database &raw) {
        return base::sql::queryAs(raw, QString::fromLatin1(kPage), {}, &ModelConverter::noteFromMap, kRows);
    }));
    const double ms = timer.nsecsElapsed() / 1e6;
    if (qEnvironmentVariableIsSet("LOCAL_STORE_BENCH_PHASES"))
        std::fprintf(stderr, "  dao phases: encode %.1f, commit %.1f, page %.1f ms\n", encoded, committed - encoded,
                     ms - committed);
    if (size_t(page.size()) != notes.size())
        std::fprintf(stderr, "DAO page has %lld rows\n", static_cast<long long>(page.size()));
    return ms;
}

struct RawNote
{
    std::string uuid, title, tags, noteType, noteContent, textContent, previewContent, images, deleteBy, createBy,
        updateBy;
    long long userId = 0, top = 0, favorite = 0, deleted = 0, deleteTime = 0, serverMergeTime = 0, createTime = 0,
              updateTime = 0;
};

double rawRound(SQLite::Database &db, const std::vector<cloud_client::ZoltNote> &notes)
{
    QElapsedTimer timer;
    timer.start();
    db.exec("BEGIN");
    SQLite::Statement insert(db, base::sql::insertSql(QStringLiteral("zolt_note"),
                                                ModelConverter::noteToMap(notes.front()).keys(), base::sql::Conflict::None)
                                     .toStdString());
    const auto text = [](const std::optional<QString> &v) { return v ? v->toStdString() : std::string(); };
    for (const auto &n : notes) {
        int i = 1;
        insert.bind(i++, n.uuid.toString().toStdString());
        insert.bind(i++, static_cast<int64_t>(n.userId.value_or(0)));
        insert.bind(i++, text(n.title));
        insert.bind(i++, text(n.tags));
        insert.bind(i++, text(n.noteType));
        insert.bind(i++, text(n.noteContent));
        insert.bind(i++, text(n.textContent));
        insert.bind(i++, text(n.previewContent));
        insert.bind(i++, n.top ? 1 : 0);
        insert.bind(i++, n.favorite ? 1 : 0);
        insert.bind(i++);
        insert.bind(i++, n.deleted ? 1 : 0);
        insert.bind(i++);
        insert.bind(i++);
        insert.bind(i++, text(n.createBy));
        insert.bind(i++, static_cast<int64_t>(n.createTime->ms()));
        insert.bind(i++, text(n.updateBy));
        insert.bind(i++, static_cast<int64_t>(n.updateTime->ms()));
        insert.bind(i++);
        insert.exec();
        insert.reset();
    }
    db.exec("COMMIT");
    const double committed = timer.nsecsElapsed() / 1e6;
    std::vector<RawNote> page;
    page.reserve(kRows);
    SQLite::Statement select(db, kPage);
    while (select.executeStep()) {
        RawNote r;
        r.uuid = select.getColumn("uuid").getString();
        r.userId = select.getColumn("userId").getInt64();
        r.title = select.getColumn("title").getString();
        r.tags = select.getColumn("tags").getString();
        r.noteType = select.getColumn("noteType").getString();
        r.noteContent = select.getColumn("noteContent").getString();
        r.textContent = select.getColumn("textContent").getString();
        r.previewContent = select.getColumn("previewContent").getString();
        r.top = select.getColumn("top").getInt64();
        r.favorite = select.getColumn("favorite").getInt64();
        r.images = select.getColumn("images").getString();
        r.deleted = select.getColumn("deleted").getInt64();
        r.deleteBy = select.getColumn("deleteBy").getString();
        r.deleteTime = select.getColumn("deleteTime").getInt64();
        r.serverMergeTime = select.getColumn("serverMergeTime").getInt64();
        r.createBy = select.getColumn("createBy").getString();
        r.createTime = select.getColumn("createTime").getInt64();
        r.updateBy = select.getColumn("updateBy").getString();
        r.updateTime = select.getColumn("updateTime").getInt64();
        page.push_back(std::move(r));
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    if (qEnvironmentVariableIsSet("LOCAL_STORE_BENCH_PHASES"))
        std::fprintf(stderr, "  raw phases: insert %.1f, page %.1f ms\n", committed, ms - committed);
    if (page.size() != notes.size())
        std::fprintf(stderr, "raw page has %zu rows\n", page.size());
    return ms;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double best(const std::vector<double> &v)
{
    return *std::min_element(v.begin(), v.end());
}

} // namespace

int main(int argc, char **argv)
{
    // Freed memory stays with the process, so neither path pays the kernel's
    // page faults again each round (they dominate on virtual machines).
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const std::vector<cloud_client::ZoltNote> notes = makeNotes();

    auto daoDb = base::test::wait(LocalDatabase::getInstance(dir.filePath(QStringLiteral("dao/tavrio_local.db"))));
    // The raw file gets the very same schema, then is used straight.
    const QString rawPath = dir.filePath(QStringLiteral("raw/tavrio_local.db"));
    base::test::wait(base::test::wait(LocalDatabase::getInstance(rawPath))->close());
    SQLite::Database rawDb(rawPath.toStdString(), SQLite::OPEN_READWRITE);
    rawDb.exec("PRAGMA journal_mode=WAL");

    std::vector<double> dao, raw;
    for (int round = 0; round < kRounds; ++round) {
        base::test::wait(daoDb->run([](SQLite::Database &db) { db.exec("DELETE FROM zolt_note"); }));
        rawDb.exec("DELETE FROM zolt_note");
        dao.push_back(daoRound(daoDb, notes));
        raw.push_back(rawRound(rawDb, notes));
    }
    // The best round is the figure: on a loaded machine the DAO path's two
    // thread hand-offs pick up scheduling delays that are not its own work.
    const double d = best(dao);
    const double r = best(raw);
    const double ratio = d / r;
    std::printf("local_store: insert %d notes in one batch + read them back as one page (best of %d rounds)\n",
                kRows, kRounds);
    std::printf("  DAO path (handle, converters, batch): %8.2f ms (median %.2f)\n", d, median(dao));
    std::printf("  raw SQLiteCpp, same statements:       %8.2f ms (median %.2f)\n", r, median(raw));
    std::printf("  ratio %.2fx (limit 1.50x): %s\n", ratio, ratio <= 1.5 ? "ok" : "TOO SLOW");
    base::test::wait(LocalDatabase::close());
    return ratio <= 1.5 ? 0 : 1;
}
