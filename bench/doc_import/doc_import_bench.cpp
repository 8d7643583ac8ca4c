// Imports a folder of 500 Markdown files (about 2 MB, nested three deep) into
// a document group, and times it against parseMarkdown of the same texts
// alone and against a bare insert of the same rows (every node and content
// map in one batch), all in the same run. A middle line times reading and
// converting alone, so the rows' share shows: the import's writes (the import
// less read + convert) should stay within 3x the bare insert.
//
// Measured on the shared 8-core machine under load (best of 3), writing two
// rows a file as separate commits: writes 2404 ms, 13.3x the bare insert of
// 181 ms. In batches of one transaction: 337-763 ms, 2.3x-3.9x the bare insert
// (150-190 ms) as the load varies; the whole import 1.2x-1.6x read + convert +
// bare insert.
//
// Later, alternating with the previous build in one session: at load 4-5 the
// writes are 357-371 ms, 2.7-2.9x the bare insert (previous build 2.7-2.8x);
// at load 13-37 3.8-5.1x. A profile of the import's writes puts the
// controller's own per-node work under 1% of them; most of the rest is the
// sync journal every stored row goes through (each row and its history kept
// as JSON text, then escaped again for the merge store), which the bare insert
// does not do.
//
// With each batch written while the next files convert, and the progress
// shown at most every 50 ms, alternating with the previous build at load 10-11
// (taskset -c 2-14): the import with its dialog on screen 1402-1618 ms against
// 4172-5370 ms (1002 rebuilds of the dialog down to 30-37); the import alone
// 1079-1160 ms against 1104-1284 ms; the writes 0.46x-1.34x the bare insert
// against 0.71x-2.14x. The rest is the conversion: the CRDT round trip costs
// about 2.6x the JSON of the parsed elements alone (406 against 158 ms for the
// 500 files); it merges neighbouring runs, so the two texts differ.
//
// Then reading a few files ahead and making each file's stored form on a
// worker while the next one parses, alternating with the build before these
// three changes at load 10-13: the import alone 761-957 ms against
// 1190-1540 ms, 0.54x-0.63x read + convert + bare insert against
// 1.15x-1.45x; with its dialog on screen 1108-1329 ms against 4807-5877 ms.
// The import now ends before converting the files one by one does, so its
// writes no longer show as time of their own.

#include "app/entity/space_config.h"
#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/doc/import/import_markdown_controller.h"
#include "app/view/desktop/doc/import/import_markdown_dialog.h"
#include "app/view/desktop/doc/import/markdown_file_conversion.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "base/console.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "editor/commons/util/markdown/markdown.h"
#include "local_store/src/database/local_database.h"
#include "local_store/src/database/model_converter.h"
#include "local_store/src/database/sql_batch.h"
#include "local_store/src/services/instance_map.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <limits>

using namespace tavrio;

namespace {

constexpr std::chrono::minutes kDeadline{10};
constexpr int kRuns = 3;
constexpr int kFilesPerFolder = 5;

template <typename T>
T wait(QCoro::Task<T> task)
{
    return base::test::wait(std::move(task), kDeadline);
}

void wait(QCoro::Task<void> task)
{
    base::test::wait(std::move(task), kDeadline);
}

// About 4 KB of the Markdown people write: headings, runs, lists, a code block, now and then a table.
QString markdownFile(int n)
{
    QString text = QStringLiteral("# 第 %1 篇 Notes on the import\n\n").arg(n);
    for (int s = 0; s < 11; ++s) {
        text += QStringLiteral("## Section %1\n\n").arg(s + 1);
        text += QStringLiteral("这是一段 **加粗** 的说明，带有 *斜体*、`code` 和 [链接](https://example.com/%1)。"
                               "The paragraph goes on for a while, so that the file has the weight of a real page "
                               "of documentation with several sentences in it.\n\n")
                    .arg(n);
        text += QStringLiteral("- 第一项 item one\n- 第二项 item two\n  - nested item\n- [ ] a task\n\n");
        if (s % 4 == 1)
            text += QStringLiteral("```cpp\nint main() { return %1; }\n```\n\n").arg(n);
        if (s % 4 == 2 && n % 3 == 0)
            text += QStringLiteral("| 列 | Value |\n|---|---|\n| a | %1 |\n| b | %2 |\n\n").arg(n).arg(n * 2);
        text += QStringLiteral("> 引用一句话, quoted for emphasis.\n\n");
    }
    return text;
}

struct Corpus
{
    QStringList texts;
    qint64 bytes = 0;
};

// 5 x 5 x 4 folders, three deep, five files in each of the deepest.
Corpus writeCorpus(const QString &root)
{
    Corpus corpus;
    int n = 0;
    for (int a = 0; a < 5; ++a)
        for (int b = 0; b < 5; ++b)
            for (int c = 0; c < 4; ++c) {
                const QString folder = QStringLiteral("%1/part%2/chapter%3/section%4").arg(root).arg(a).arg(b).arg(c);
                QDir().mkpath(folder);
                for (int f = 0; f < kFilesPerFolder; ++f) {
                    const QString text = markdownFile(n++);
                    const QByteArray bytes = text.toUtf8();
                    QFile file(QStringLiteral("%1/page%2.md").arg(folder).arg(f));
                    if (file.open(QIODevice::WriteOnly))
                        file.write(bytes);
                    corpus.texts << text;
                    corpus.bytes += bytes.size();
                }
            }
    return corpus;
}

QString newGroup(DocServiceImpl &docs, const QString &repo, int n)
{
    cloud_client::DuvuZirGroup group;
    group.title = QStringLiteral("bench %1").arg(n);
    group.docRepoId = repo;
    wait(docs.createDocGroup(group));
    return group.uuid.toString();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    base::setConsoleSinkForTesting([](const QString &) {});
    base::test::TempHome home;
    wait(ConfigServiceImpl::instance().init(home.file(QStringLiteral("config"))));
    const QString spaceId = QStringLiteral("bench-space");
    SpaceConfig space;
    space.uuid = spaceId;
    space.storagePath = home.file(QStringLiteral("space"));
    wait(SpaceConfigService::instance().addConfig(space));
    wait(SpaceConfigService::instance().updateCurrentSpace(spaceId));
    wait(local_store::LocalDatabase::getInstance(wait(SpaceUtil::getDatabasePath(spaceId))));

    const QString root = home.file(QStringLiteral("markdown"));
    const Corpus corpus = writeCorpus(root);
    auto &docs = DocServiceImpl::getInstance(spaceId);
    cloud_client::DuvuZirRepository repo;
    repo.title = QStringLiteral("bench");
    wait(docs.createDocRepository(repo));

    qint64 parseMs = std::numeric_limits<qint64>::max();
    qint64 elements = 0;
    for (int run = 0; run < kRuns; ++run) {
        ZoltWebAssetsFileManager assets(spaceId);
        QElapsedTimer timer;
        timer.start();
        elements = 0;
        for (const QString &text : corpus.texts)
            elements += qint64(wait(editor::parseMarkdown(assets, text, root)).size());
        parseMs = std::min(parseMs, timer.elapsed());
    }

    // The same files read and converted as the import does, without the rows.
    qint64 convertMs = std::numeric_limits<qint64>::max();
    const QStringList paths = [&] {
        QStringList found;
        QDirIterator it(root, {QStringLiteral("*.md")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }();
    for (int run = 0; run < kRuns; ++run) {
        ZoltWebAssetsFileManager assets(spaceId);
        QElapsedTimer timer;
        timer.start();
        for (const QString &path : paths)
            wait(doc_import::convertMarkdownFile(assets, path));
        convertMs = std::min(convertMs, timer.elapsed());
    }

    qint64 importMs = std::numeric_limits<qint64>::max();
    int success = 0;
    int nodes = 0;
    for (int run = 0; run < kRuns; ++run) {
        const QString group = newGroup(docs, repo.uuid.toString(), run);
        doc_import::ImportMarkdownController controller;
        QElapsedTimer timer;
        timer.start();
        wait(controller.setPickedFolder(root));
        wait(controller.onRepositoryChanged(repo.uuid.toString()));
        controller.onGroupChanged(group);
        wait(controller.startImport());
        importMs = std::min(importMs, timer.elapsed());
        success = controller.successCount();
        nodes = int(wait(docs.queryDocNodeList(group)).size());
    }

    // The same import with its dialog on screen, as the user runs it: the
    // progress, the file name and the log follow the run, and the time runs
    // to the paint of the finished screen.
    qint64 shownMs = std::numeric_limits<qint64>::max();
    int rebuilds = 0;
    for (int run = 0; run < kRuns; ++run) {
        const QString group = newGroup(docs, repo.uuid.toString(), 200 + run);
        auto *controller = new doc_import::ImportMarkdownController;
        doc_import::ImportMarkdownDialogContent content(controller);
        content.resize(560, 640);
        content.show();
        wait(controller->setPickedFolder(root));
        wait(controller->onRepositoryChanged(repo.uuid.toString()));
        controller->onGroupChanged(group);
        QApplication::processEvents();
        const int rebuildsBefore = content.rebuildCount();
        QElapsedTimer timer;
        timer.start();
        wait(controller->startImport());
        content.repaint();
        shownMs = std::min(shownMs, timer.elapsed());
        rebuilds = content.rebuildCount() - rebuildsBefore;
        if (controller->successCount() != corpus.texts.size())
            success = controller->successCount();
    }

    // The bare insert of the same rows: every node and content map of one
    // import written as one batch on the space's database, nothing else.
    qint64 insertMs = std::numeric_limits<qint64>::max();
    {
        std::vector<doc_import::ConvertedMarkdown> converted;
        ZoltWebAssetsFileManager assets(spaceId);
        for (const QString &path : paths)
            converted.push_back(wait(doc_import::convertMarkdownFile(assets, path)));
        const QString database = wait(SpaceUtil::getDatabasePath(spaceId));
        for (int run = 0; run < kRuns; ++run) {
            const QString group = newGroup(docs, repo.uuid.toString(), 100 + run);
            local_store::SqlBatch batch;
            for (int folder = 0; folder < 5 + 25 + 100; ++folder) {
                cloud_client::DuvuZirNode node;
                node.title = QStringLiteral("folder %1").arg(folder);
                node.docGroupId = group;
                node.userId = 0;
                node.createTime = node.updateTime = base::DateTime::now();
                batch.insert(QStringLiteral("zolt_doc_node"), local_store::ModelConverter::docNodeToMap(node),
                             base::sql::Conflict::Replace);
            }
            for (const auto &file : converted) {
                cloud_client::DuvuZirNode node;
                node.title = QStringLiteral("page");
                node.docGroupId = group;
                node.docNodeType = QStringLiteral("richtext");
                node.userId = 0;
                node.createTime = node.updateTime = base::DateTime::now();
                cloud_client::DuvuZirNodeContent content;
                content.docNodeId = node.uuid.toString();
                content.docNodeContent = file.contentJson;
                content.textContent = file.source;
                content.previewContent = file.preview;
                content.userId = 0;
                content.deleted = false;
                content.createTime = content.updateTime = node.createTime;
                batch.insert(QStringLiteral("zolt_doc_node"), local_store::ModelConverter::docNodeToMap(node),
                             base::sql::Conflict::Replace);
                batch.insert(QStringLiteral("zolt_doc_node_content"),
                             local_store::ModelConverter::docNodeContentFullToMap(content),
                             base::sql::Conflict::Replace);
            }
            QElapsedTimer timer;
            timer.start();
            wait(local_store::commitBatch(database, std::move(batch)));
            insertMs = std::min(insertMs, timer.elapsed());
        }
    }
    const qint64 rowsMs = std::max<qint64>(importMs - convertMs, 0);

    std::printf("doc import bench: %d Markdown files, %.2f MB, three folders deep\n", int(corpus.texts.size()),
                double(corpus.bytes) / 1048576.0);
    std::printf("  parseMarkdown alone : %7lld ms (%lld elements)\n", (long long)parseMs, (long long)elements);
    std::printf("  read + convert alone: %7lld ms  %.2fx parse (the CRDT round trip included)\n", (long long)convertMs,
                double(convertMs) / double(std::max<qint64>(parseMs, 1)));
    std::printf("  import into a group : %7lld ms  %.2fx parse (%d imported, %d nodes)\n", (long long)importMs,
                double(importMs) / double(std::max<qint64>(parseMs, 1)), success, nodes);
    std::printf("  import, dialog shown: %7lld ms  %.2fx the import alone (%d rebuilds of the dialog)\n",
                (long long)shownMs, double(shownMs) / double(std::max<qint64>(importMs, 1)), rebuilds);
    std::printf("  bare insert of rows : %7lld ms (the same nodes and contents, one batch)\n", (long long)insertMs);
    std::printf("  the import's writes : %7lld ms  %.2fx the bare insert (import less read + convert)\n",
                (long long)rowsMs, double(rowsMs) / double(std::max<qint64>(insertMs, 1)));
    if (importMs < convertMs)
        std::printf("                        (the import converts on workers and writes while it converts, so "
                    "it ends before converting alone does)\n");
    std::printf("  import / (convert + bare insert): %.2fx\n",
                double(importMs) / double(std::max<qint64>(convertMs + insertMs, 1)));
    std::printf("  goal: the import's writes within 3x the bare insert (best of %d runs)\n", kRuns);
    if (success != corpus.texts.size() || nodes != corpus.texts.size() + 5 + 25 + 100) {
        std::printf("  WRONG RESULT: expected every file and folder imported\n");
        return 1;
    }
    return 0;
}
