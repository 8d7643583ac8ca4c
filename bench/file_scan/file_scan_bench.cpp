// Seeds one space the way a long-used one looks: 10,000 rich-text notes of
// about 3 KB (a third with a picture), 2,000 document contents, 100 tasks of
// 50 items with 3 files each, 3,000 file records; the rows go in as one
// transaction. Then times the reference scanner's full scan and the file
// manager's direct scan against a baseline of the same run: every content
// row read and JSON-parsed once. Paragraph text comes from a real blog post
// of the editing traces when they are found.

#include "app/service/config/config_service_impl.h"
#include "app/service/file/file_manager_service_impl.h"
#include "app/service/file/file_reference_scan_helper.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/utils/space_util.h"
#include "base/box/box.h"
#include "base/console.h"
#include "base/json_util.h"
#include "base/sql/sql.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "local_store/src/database/local_database.h"
#include "local_store/src/database/sql_batch.h"
#include "local_store/src/services/instance_map.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <zlib.h>

#include <algorithm>
#include <cstdio>

using namespace tavrio;

namespace {

// Upper limit for one awaited call. Seeding commits its whole batch in a single call, so the limit
// has to cover that as well as one complete scan.
constexpr std::chrono::minutes kDeadline{10};
// The row counts are tied to the file ranges used in seed() and to the 200 expected in main. Notes
// reach files 0-1999 only if there are at least 5,998 of them, because every third note has a
// picture; documents reach 2000-2499 only from 1,997 up.
constexpr int kNotes = 10000;
constexpr int kDocuments = 2000;
constexpr int kTasks = 100;
constexpr int kItemsPerTask = 50;
constexpr int kFilesPerItem = 3;
constexpr int kFiles = 3000;
constexpr int kRuns = 3;
// Base of all seeded timestamps; each row adds its own index in milliseconds, so rows of one table
// get distinct, rising times.
constexpr qint64 kStartMs = 1710072000000;

// Runs a coroutine to its end from plain code and hands back its result, with the same deadline
// for every call in this bench.
template<typename T>
T wait(QCoro::Task<T> task)
{
    return base::test::wait(std::move(task), kDeadline);
}

// Builds a fixed, repeatable id, so a row can be pointed to by kind and number without keeping a
// table of ids. For example, uuidOf('f', 12) gives f0000012-0000-4000-8000-000000000012. The kind
// must be a hex digit to keep the uuid shape, and each table uses its own kind so ids don't
// collide.
QString uuidOf(char kind, int n)
{
    return QStringLiteral("%1%2-0000-4000-8000-%3")
        .arg(QChar::fromLatin1(kind))
        .arg(n, 7, 10, QLatin1Char('0'))
        .arg(n, 12, 10, QLatin1Char('0'));
}

// Tries the folder from the environment first, then one relative to the source directory. A folder
// that is unset, has no such file, or holds text that doesn't parse to an object with endContent
// is passed over. If none fits, a mixed Chinese and English phrase is repeated to at least 20,000
// characters, so the bench runs without the traces.
QString readTraceText()
{
    const QStringList folders{qEnvironmentVariable("TAVRIO_TRACE_DIR"),
                              qEnvironmentVariable("TAVRIO_SOURCE_DIR", QStringLiteral("."))
                                  + QStringLiteral("/../shared/bench/editing-traces")};
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        gzFile f = gzopen(QString(folder + QStringLiteral("/seph-blog1.json.gz")).toLocal8Bit().constData(), "rb");
        if (!f)
            continue;
        QByteArray bytes;
        char buffer[1 << 16];
        int n = 0;
        // gzread returns 0 at the end of the data and a negative number on error, and either one
        // ends the loop.
        while ((n = gzread(f, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, n);
        gzclose(f);
        // With exceptions turned off, a broken file gives a discarded value, which fails the
        // is_object test below and lets the search go on.
        const auto trace = base::Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
        if (trace.is_object() && trace.contains("endContent"))
            return base::fromStd(trace["endContent"].get<std::string>());
    }
    QString text;
    while (text.size() < 20000)
        text += QStringLiteral("会议记录 project deadline 设计 review 文档 sync 任务 release 测试 notes 客户 budget 计划 draft ");
    return text;
}

// A rich-text document as the editor stores it, about `bytes` long.
QString richText(const QString &source, int seed, int bytes, const QString &imageUuid)
{
    // The result depends only on the arguments, so the same source text gives the same rows on
    // each run. Titles start at one of 500 offsets.
    base::Json elements = base::Json::array();
    elements.push_back(base::Json{{"type", "title"}, {"level", 1}, {"text", base::toStd(source.mid(seed % 500, 24))}});
    // The seed picks where the text starts. With 20,600 characters, seed 30 gives 29,910 % 20,000
    // = 9,910. Keeping the start below size - 600 means a 300-character slice never runs off the
    // end; the source must be longer than 600 characters for this.
    qsizetype at = (qsizetype(seed) * 997) % (source.size() - 600);
    int written = 0;
    int paragraph = 0;
    // The size asked for is a lower bound: the loop stops after the paragraph that reaches it, and
    // title and picture aren't counted. With pure ASCII text a paragraph counts 340, so 2,700
    // takes 8 paragraphs (2,720) and 400 takes 2 (680). Chinese text needs fewer, at three bytes a
    // character.
    while (written < bytes) {
        const QString text = source.mid(at, 300);
        at = (at + 300) % (source.size() - 600);
        // The second, fifth, eighth and so on become a parent with two children, a bold run of 120
        // characters and the remaining 180, so the documents have nesting as well as flat text.
        if (paragraph++ % 3 == 1) {
            elements.push_back(base::Json{{"type", "text"},
                                          {"level", 0},
                                          {"children", base::Json::array({base::Json{{"type", "text"}, {"level", 0}, {"text", base::toStd(text.left(120))}, {"bold", true}},
                                                                          base::Json{{"type", "text"}, {"level", 0}, {"text", base::toStd(text.mid(120))}}})}});
        } else {
            elements.push_back(base::Json{{"type", "text"}, {"level", 0}, {"text", base::toStd(text)}});
        }
        // Counts UTF-8 bytes rather than characters, plus a flat 40 for the JSON around the text.
        written += int(text.toUtf8().size()) + 40;
    }
    // An empty uuid means no picture. Otherwise the uuid stands in the element twice, as its id
    // and as a folder in its file path.
    if (!imageUuid.isEmpty())
        elements.push_back(base::Json{{"type", "image"}, {"level", 0}, {"id", base::toStd(imageUuid)},
                                      {"file", base::toStd(QStringLiteral("/home/u/space/assets/") + imageUuid + QStringLiteral("/a.png"))},
                                      {"width", 800}, {"height", 600}, {"showWidth", nullptr}, {"showHeight", nullptr}});
    return base::jsonToString(elements);
}

// Adds the owner, deleted flag and times shared by the tables seeded here, except the file
// records, which name their time columns differently and fill them in directly.
base::RowMap audited(base::RowMap row, int n)
{
    row.append(QStringLiteral("userId"), qint64(0));
    row.append(QStringLiteral("deleted"), qint64(0));
    row.append(QStringLiteral("createTime"), kStartMs + n);
    row.append(QStringLiteral("updateTime"), kStartMs + n);
    return row;
}

// What seeding reports: the time taken, the bytes of all notes, documents and item notes, and the
// bytes of the notes alone, which give the average note size.
struct Seeded
{
    qint64 ms = 0;
    qint64 contentBytes = 0;
    qint64 noteBytes = 0;
};

Seeded seed(const QString &path)
{
    // The clock also covers loading the source text and building the rows, not just the commit.
    QElapsedTimer timer;
    timer.start();
    const QString text = readTraceText();
    local_store::SqlBatch batch;
    Seeded seeded;
    for (int f = 0; f < kFiles; ++f) {
        batch.insert(QStringLiteral("zolt_file_info"),
                     base::RowMap{{QStringLiteral("uuid"), uuidOf('f', f)},
                            {QStringLiteral("userId"), qint64(0)},
                            {QStringLiteral("name"), QString(uuidOf('f', f) + QStringLiteral(".png"))},
                            {QStringLiteral("path"), QStringLiteral("/nowhere/a.png")},
                            {QStringLiteral("size"), qint64(1000 + f)},
                            {QStringLiteral("storageType"), QStringLiteral("local")},
                            {QStringLiteral("deleted"), qint64(0)},
                            {QStringLiteral("createdOn"), kStartMs + f},
                            {QStringLiteral("modifiedOn"), kStartMs + f}});
    }
    // Files 0-1999 in notes, 2000-2499 in documents, 2500-2799 on task items,
    // 2800-2999 named by nothing.
    for (int n = 0; n < kNotes; ++n) {
        // Notes 0, 3, 6 and so on get a picture, 3,334 in all. Note 6,000 gives 2000 % 2000 = 0
        // and so names file 0 again; files 0-1333 are thus named by two notes and 1334-1999 by
        // one.
        const QString content = richText(text, n, 2700, n % 3 == 0 ? uuidOf('f', (n / 3) % 2000) : QString());
        seeded.noteBytes += content.toUtf8().size();
        seeded.contentBytes += content.toUtf8().size();
        batch.insert(QStringLiteral("zolt_note"),
                     audited(base::RowMap{{QStringLiteral("uuid"), uuidOf('a', n)},
                                    {QStringLiteral("title"), QStringLiteral("笔记 %1").arg(n)},
                                    {QStringLiteral("noteType"), QStringLiteral("richtext")},
                                    {QStringLiteral("noteContent"), content}},
                             n));
    }
    batch.insert(QStringLiteral("zolt_doc_repository"),
                 audited(base::RowMap{{QStringLiteral("uuid"), QStringLiteral("repo")}, {QStringLiteral("title"), QStringLiteral("仓库")}}, 0));
    for (int d = 0; d < kDocuments; ++d) {
        // Every fourth document has a picture, 500 in all, so each of files 2000-2499 is named
        // once. Document 8 names file 2002.
        const QString content = richText(text, d + 7, 3000, d % 4 == 0 ? uuidOf('f', 2000 + (d / 4) % 500) : QString());
        seeded.contentBytes += content.toUtf8().size();
        batch.insert(QStringLiteral("zolt_doc_node_content"),
                     audited(base::RowMap{{QStringLiteral("uuid"), uuidOf('c', d)},
                                    {QStringLiteral("docNodeId"), uuidOf('d', d)},
                                    {QStringLiteral("docRepoId"), QStringLiteral("repo")},
                                    {QStringLiteral("title"), QStringLiteral("文档 %1").arg(d)},
                                    {QStringLiteral("docNodeType"), QStringLiteral("richtext")},
                                    {QStringLiteral("docNodeContent"), content}},
                             d));
    }
    // Runs on across all tasks, up to 14,999, so it serves both as a unique row number and as the
    // source of the file number.
    int fileRow = 0;
    for (int t = 0; t < kTasks; ++t) {
        batch.insert(QStringLiteral("zolt_task"),
                     audited(base::RowMap{{QStringLiteral("uuid"), uuidOf('b', t)}, {QStringLiteral("name"), QStringLiteral("任务 %1").arg(t)}}, t));
        for (int i = 0; i < kItemsPerTask; ++i) {
            const int item = t * kItemsPerTask + i;
            const QString itemUuid = uuidOf('e', item);
            batch.insert(QStringLiteral("zolt_task_node"),
                         audited(base::RowMap{{QStringLiteral("uuid"), itemUuid},
                                        {QStringLiteral("taskId"), uuidOf('b', t)},
                                        {QStringLiteral("name"), QStringLiteral("事项 %1").arg(item)}},
                                 item));
            // The remainder spreads 15,000 rows over files 2500-2799, 50 rows each. Task 2, item 3
            // is item 103; its rows 309-311 name files 2509-2511.
            for (int k = 0; k < kFilesPerItem; ++k, ++fileRow)
                batch.insert(QStringLiteral("zolt_task_node_file"),
                             audited(base::RowMap{{QStringLiteral("uuid"), uuidOf('9', fileRow)},
                                            {QStringLiteral("taskNodeId"), itemUuid},
                                            {QStringLiteral("fileId"), uuidOf('f', 2500 + fileRow % 300)}},
                                     fileRow));
            // A fifth of the items carry a short note.
            if (item % 5 == 0) {
                const QString content = richText(text, item, 400, QString());
                seeded.contentBytes += content.toUtf8().size();
                batch.insert(QStringLiteral("zolt_task_node_note_record"),
                             audited(base::RowMap{{QStringLiteral("uuid"), uuidOf('8', item)},
                                            {QStringLiteral("type"), QStringLiteral("content")},
                                            {QStringLiteral("taskNodeId"), itemUuid},
                                            {QStringLiteral("content"), content}},
                                     item));
                // The text is in the record row above; this row ties the item to it through
                // recordId.
                batch.insert(QStringLiteral("zolt_task_node_note"),
                             audited(base::RowMap{{QStringLiteral("uuid"), uuidOf('7', item)},
                                            {QStringLiteral("taskNodeId"), itemUuid},
                                            {QStringLiteral("recordId"), uuidOf('8', item)}},
                                     item));
            }
        }
    }
    // Nothing has been written until here; the batch is moved away and must not be used
    // afterwards.
    wait(local_store::commitBatch(path, std::move(batch)));
    seeded.ms = timer.elapsed();
    return seeded;
}

// Every content row read in pages and its JSON parsed once, as a scan must at least.
QCoro::Task<qint64> readAndParseAll(QString path)
{
    // The path is taken by value so the coroutine holds its own copy while suspended. Each query
    // returns a single column, which is why the loop can take the first value.
    const QStringList queries{
        QStringLiteral("SELECT noteContent AS content FROM zolt_note LIMIT ? OFFSET ?"),
        QStringLiteral("SELECT docNodeContent AS content FROM zolt_doc_node_content LIMIT ? OFFSET ?"),
        QStringLiteral("SELECT content FROM zolt_task_node_note_record LIMIT ? OFFSET ?"),
        QStringLiteral("SELECT fileId AS content FROM zolt_task_node_file LIMIT ? OFFSET ?"),
    };
    qint64 parsed = 0;
    for (const QString &query : queries) {
        for (int page = 0;; ++page) {
            // A page shorter than 500 ends the table. The 10,000 notes fill 20 pages exactly, so a
            // last, empty page is read to find the end.
            const QList<base::SqlValue> args{qint64(500), qint64(page) * 500};
            const auto rows = co_await local_store::queryRows(path, query, args);
            for (const base::RowMap &row : rows) {
                const auto *text = std::get_if<QString>(&row.values().first());
                if (!text)
                    continue;
                const QByteArray bytes = text->toUtf8();
                const auto value = base::Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
                // File ids are bare uuids, not JSON, so those rows are read and tried but not
                // counted. The seeded data should give 10,000 + 2,000 + 1,000 = 13,000.
                parsed += value.is_discarded() ? 0 : 1;
            }
            if (rows.size() < 500)
                break;
        }
    }
    co_return parsed;
}

// Takes the fastest run, since other load on the machine can only add time. The callable returns
// nothing that is used here; callers keep results through captured references, so the last run's
// result is the one left.
template<typename F>
qint64 bestOf(F run)
{
    qint64 best = std::numeric_limits<qint64>::max();
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, timer.elapsed());
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Drops console output so that it doesn't mix with the report, which goes out through printf.
    base::setConsoleSinkForTesting([](const QString &) {});
    base::test::TempHome home;
    wait(ConfigServiceImpl::instance().init(home.file(QStringLiteral("config"))));
    const QString spaceId = QStringLiteral("bench-space");
    SpaceConfig space;
    space.uuid = spaceId;
    space.storagePath = home.file(QStringLiteral("space"));
    // The space has to be registered before its id is used below to find the database path and the
    // two scanners.
    wait(SpaceConfigService::instance().addConfig(space));
    const QString path = wait(SpaceUtil::getDatabasePath(spaceId));
    // Has to come before seeding, which only inserts rows and relies on the tables being there.
    wait(local_store::LocalDatabase::getInstance(path));

    const Seeded seeded = seed(path);

    qint64 parsed = 0;
    // Both scan times are divided by this figure, so the ratios can be compared between machines
    // better than plain milliseconds.
    const qint64 baselineMs = bestOf([&] { parsed = wait(readAndParseAll(path)); });

    auto &scanner = FileReferenceScanHelper::getInstance(spaceId);
    FileReferenceScanResult full;
    const qint64 fullMs = bestOf([&] {
        // The flush is inside the timed callable, so its wait counts towards this run's time.
        full = wait(scanner.scanAllDataReferences());
        // The cache's writes go to disk on their own thread; not part of the next run.
        wait(scanner.cacheBox()->flush());
    });

    auto &manager = FileManagerServiceImpl::getInstance(spaceId);
    FileManagerResult direct;
    const qint64 directMs = bestOf([&] { direct = wait(manager.scanReferencedFiles()); });

    // One file can have many references, so they are summed apart from the file count. Seeding
    // makes 3,334 + 500 + 15,000 = 18,834 links to compare with.
    qint64 directReferences = 0;
    for (const auto &file : direct.referencedFiles)
        directReferences += file.references.size();

    std::printf("file scan bench: %d notes, %d documents, %d task items x %d files, %d file records\n", kNotes,
                kDocuments, kTasks * kItemsPerTask, kFilesPerItem, kFiles);
    std::printf("  seeding, one transaction : %7lld ms (%.1f MB of content, %.1f KB a note)\n", (long long)seeded.ms,
                double(seeded.contentBytes) / (1024 * 1024), double(seeded.noteBytes) / kNotes / 1024);
    std::printf("  baseline read+parse      : %7lld ms (%lld rows parsed)\n", (long long)baselineMs, (long long)parsed);
    // Times are whole milliseconds, so a tiny baseline can be 0; the ratio is then printed as 0
    // instead of dividing by it. A scan of 1,200 ms over a baseline of 400 shows 3.00x.
    std::printf("  full scan (scanner)      : %7lld ms  %.2fx baseline (%lld uuids named, %lld unreferenced)\n",
                (long long)fullMs, baselineMs > 0 ? double(fullMs) / baselineMs : 0.0,
                (long long)full.referenceMap.size(), (long long)full.unreferencedFiles.size());
    std::printf("  direct scan (manager)    : %7lld ms  %.2fx baseline (%lld referenced, %lld references, %lld unreferenced)\n",
                (long long)directMs, baselineMs > 0 ? double(directMs) / baselineMs : 0.0,
                (long long)direct.referencedFiles.size(), (long long)directReferences,
                (long long)direct.unreferencedFiles.size());
    std::printf("  goal: each scan within 3x the baseline and under 5000 ms (best of %d runs)\n", kRuns);
    // 3,000 records less the 2,800 named ones leave 200, and both scans must agree on it. Raising
    // kFiles to 3,100 would make it 300. Only these counts decide the exit status; a missed time
    // goal doesn't change it.
    const bool right = full.unreferencedFiles.size() == 200 && direct.unreferencedFiles.size() == 200;
    if (!right)
        std::printf("  WRONG RESULT: expected 200 unreferenced files\n");
    return right ? 0 : 1;
}
