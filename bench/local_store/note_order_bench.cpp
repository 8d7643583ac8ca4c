// The note list's first page in each sort mode over 10,000 notes of real size
// (a few kilobytes of content each): 标题 (title A to Z) against 最近更新
// (newest update first), both through the repository's path (executor
// thread, converters), in the same run. Prints best and median of several
// rounds and the title order's cost as a multiple of the update order's.
#include "local_store/src/database/local_database.h"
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
#include <string>
#include <vector>

using namespace local_store;

namespace {

constexpr int kNotes = 10000;
constexpr int kRounds = 15;

std::string contentOf(int i)
{
    // About 4 KB of block JSON, as a page of typed text stores it.
    std::string blocks = "[";
    for (int b = 0; b < 24; ++b) {
        if (b)
            blocks += ',';
        blocks += R"({"type":"text","level":0,"text":"第 )" + std::to_string(i) + " 篇笔记第 " + std::to_string(b)
                  + R"( 段：记下会议要点、后续安排与负责人，留待下周复盘。"})";
    }
    return blocks + "]";
}

void seed(SQLite::Database &db)
{
    SQLite::Transaction tx(db);
    SQLite::Statement note(db, "INSERT INTO zolt_note (uuid, userId, title, noteType, noteContent, textContent, "
                               "previewContent, deleted, createTime, updateTime) VALUES (?, 0, ?, 'richtext', ?, ?, ?, "
                               "0, ?, ?)");
    for (int i = 0; i < kNotes; ++i) {
        // Titles out of creation order, some led by white space as pasted text is.
        const int key = (i * 7919) % kNotes;
        std::string title = (i % 9 == 0 ? "\xe3\x80\x80" : i % 11 == 0 ? " " : "") + std::string("笔记 ")
                            + std::to_string(key);
        const std::string content = contentOf(i);
        note.bind(1, "note-" + std::to_string(i));
        note.bind(2, title);
        note.bind(3, content);
        note.bind(4, content);
        note.bind(5, content.substr(0, 200));
        note.bind(6, static_cast<int64_t>(1700000000000LL + i * 1000LL));
        note.bind(7, static_cast<int64_t>(1700000000000LL + ((i * 31) % kNotes) * 1000LL));
        note.exec();
        note.reset();
    }
    tx.commit();
}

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
    double best() const { return *std::min_element(rounds.begin(), rounds.end()); }
    double median() const
    {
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
    base::test::wait(db->run([](SQLite::Database &raw) { seed(raw); }));
    auto &notes = LocalZoltNoteService::getInstance(path);

    Figures updated, titled;
    std::size_t sizes[2] = {0, 0};
    int ledBySpace = 0;
    for (int round = 0; round < kRounds; ++round) {
        updated.rounds.push_back(timeMs([&] {
            sizes[0] = base::test::wait(notes.queryNoteList(QString(), {}, QString(), std::nullopt,
                                                            NoteListOrder::updatedDesc))
                           .size();
        }));
        titled.rounds.push_back(timeMs([&] {
            const auto page = base::test::wait(
                notes.queryNoteList(QString(), {}, QString(), std::nullopt, NoteListOrder::titleAsc));
            sizes[1] = page.size();
            ledBySpace = int(std::count_if(page.cbegin(), page.cend(), [](const auto &n) {
                const QString title = n.title.value_or(QString());
                return !title.isEmpty() && title.front().isSpace();
            }));
        }));
    }
    std::printf("local_store note order: %d notes of about 4 KB, best/median of %d rounds\n", kNotes, kRounds);
    std::printf("  最近更新, first page (%zu rows):   %8.2f ms / %8.2f ms\n", sizes[0], updated.best(),
                updated.median());
    std::printf("  标题, first page (%zu rows):       %8.2f ms / %8.2f ms  (%.1fx)\n", sizes[1], titled.best(),
                titled.median(), titled.best() / updated.best());
    // About one in five titles is led by white space; a page that trims
    // them as the list does holds about as many.
    std::printf("  标题 page titles led by white space: %d of %zu\n", ledBySpace, sizes[1]);
    base::test::wait(LocalDatabase::close());
    return 0;
}
