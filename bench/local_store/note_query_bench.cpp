// Note list queries over 50,000 notes: a keyword search and a tag-filtered
// page, each against a plain "SELECT * FROM zolt_note LIMIT 20" over the same
// table in the same run, all through the repository's path (executor thread,
// converters). Prints best and median of several rounds.
#include "base/sql/sql.h"
#include "local_store/src/database/local_database.h"
#include "local_store/src/services/instance_map.h"
#include "local_store/src/services/local_zolt_note_service.h"

#include "base/testing/wait.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace local_store;

namespace {

// With 50 tags and 50,000 notes, each tag lands on exactly 1,000 notes. A change to any of these
// counts also changes how selective the measured queries are.
constexpr int kNotes = 50000;
constexpr int kTags = 50;
constexpr int kRounds = 15;

void seed(SQLite::Database &db)
{
    // All inserts share one transaction, so the database commits once instead of once per row.
    // Leaving the function before commit(), by an exception for example, rolls everything back.
    SQLite::Transaction tx(db);
    SQLite::Statement note(db, "INSERT INTO zolt_note (uuid, userId, title, tags, textContent, deleted, createTime, updateTime) "
                               "VALUES (?, 0, ?, ?, ?, 0, ?, ?)");
    SQLite::Statement tag(db, "INSERT INTO zolt_tag (uuid, name, deleted, createTime) VALUES (?, ?, 0, 0)");
    SQLite::Statement rel(db, "INSERT INTO zolt_tag_relation (uuid, tagUuid, targetType, targetId, deleted, createTime) "
                              "VALUES (?, ?, 'note', ?, 0, 0)");
    for (int t = 0; t < kTags; ++t) {
        tag.bind(1, "tag-" + std::to_string(t));
        tag.bind(2, "tag" + std::to_string(t));
        tag.exec();
        tag.reset();
    }
    for (int i = 0; i < kNotes; ++i) {
        const std::string uuid = "note-" + std::to_string(i);
        // Tags go round in turn: notes 7, 57, 107 and so on up to 49957 carry tag 7, the one the
        // tagged query asks for.
        const int t = i % kTags;
        note.bind(1, uuid);
        note.bind(2, "Meeting notes " + std::to_string(i));
        // The tag is stored twice, by name ("tag7") in the note's own row and by uuid ("tag-7") in
        // the relation row below. Both derive from t and have to agree.
        note.bind(3, "tag" + std::to_string(t));
        // About one note in 500 mentions the searched word.
        note.bind(4, std::string("Plain text of the note body, a few sentences long, about work. ")
                         + (i % 500 == 0 ? "quarterly roadmap " : "") + std::to_string(i));
        // Notes are one second apart, so note 49999 is the newest. The LL suffix keeps the sum in
        // 64 bits.
        note.bind(5, static_cast<int64_t>(1700000000000LL + i * 1000LL));
        note.bind(6, static_cast<int64_t>(1700000000000LL + i * 1000LL));
        note.exec();
        note.reset();
        rel.bind(1, "rel-" + std::to_string(i));
        rel.bind(2, "tag-" + std::to_string(t));
        rel.bind(3, uuid);
        rel.exec();
        rel.reset();
    }
    tx.commit();
}

// Runs fn on the calling thread. The query lambdas wait for their result inside it, so a reading
// covers the trip to the executor and back.
double timeMs(const std::function<void()> &fn)
{
    QElapsedTimer timer;
    timer.start();
    fn();
    return timer.nsecsElapsed() / 1e6;
}

struct Figures
{
    std::vector<double> rounds;
    // Both figures need at least one recorded round, since neither checks for an empty vector.
    double best() const { return *std::min_element(rounds.begin(), rounds.end()); }
    double median() const
    {
        // Sorts a copy, so the rounds stay in the order they were measured. With 15 rounds index 7
        // is the true middle; an even count would give the upper of the two middle values.
        auto v = rounds;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("space/tavrio_local.db"));
    auto db = base::test::wait(LocalDatabase::getInstance(path));
    // Seeding is waited for, so no insert overlaps a timed query.
    base::test::wait(db->run([](SQLite::Database &raw) { seed(raw); }));
    auto &notes = LocalZoltNoteService::getInstance(path);

    Figures plain, keyword, tagged;
    std::size_t sizes[3] = {0, 0, 0};
    // The three queries take turns within each round, so a slow spell of the machine touches all
    // of them and not just one series.
    for (int round = 0; round < kRounds; ++round) {
        plain.rounds.push_back(timeMs([&] {
            const QString text = QStringLiteral("SELECT * FROM zolt_note LIMIT 20");
            QList<base::SqlValue> args;
            sizes[0] = base::test::wait(queryRows(path, text, args)).size();
        }));
        keyword.rounds.push_back(timeMs([&] {
            // The word occurs in 100 notes (0, 500, up to 49500).
            sizes[1] = base::test::wait(notes.queryNoteList(QStringLiteral("roadmap"), {}, QString())).size();
        }));
        tagged.rounds.push_back(timeMs([&] {
            sizes[2] = base::test::wait(notes.queryNoteList(QString(), {QStringLiteral("tag7")}, QString())).size();
        }));
    }
    std::printf("local_store notes: %d notes, %d tags, best/median of %d rounds\n", kNotes, kTags, kRounds);
    std::printf("  plain SELECT * LIMIT 20 (%zu rows):        %8.2f ms / %8.2f ms\n", sizes[0], plain.best(), plain.median());
    std::printf("  keyword search, newest 20 (%zu rows):      %8.2f ms / %8.2f ms  (%.1fx)\n", sizes[1], keyword.best(),
                keyword.median(), keyword.best() / plain.best());
    std::printf("  tag-filtered page, newest 20 (%zu rows):   %8.2f ms / %8.2f ms  (%.1fx)\n", sizes[2], tagged.best(),
                tagged.median(), tagged.best() / plain.best());
    // Closed while the temporary folder still exists; dir removes it when main returns.
    base::test::wait(LocalDatabase::close());
    return 0;
}
