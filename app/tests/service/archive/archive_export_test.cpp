/*
 * Runs the space export against a local database and inspects the archives with zipinfo, unzip and
 * jq, so those programs have to be on the machine. Tests seed rows or build them through the
 * services, export into the fixture's home folder, and compare the result's stats with the
 * manifest and the entry names. Others disturb an export by cancelling it, by making the target a
 * folder or by taking an attachment away. Two kinds of count appear: getDataStats counts tasks and
 * documents as single items, while an export's stats count their archive entries.
 */
#include "app/service/archive/zip_export_service.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/link/zolt_link_service_impl.h"
#include "app/service/task/task_service_impl.h"
#include "app/service/version/app_version_service.h"
#include "app/tests/service/archive/archive_test_support.h"
#include "app/tests/support/stored_document.h"
#include "base/testing/wait.h"
#include "local_store/src/database/local_database.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace tavrio::test {

using base::test::wait;

namespace {

QList<double> fractions(const QList<QPair<double, QString>> &progress)
{
    QList<double> out;
    for (const auto &p : progress)
        out << p.first;
    return out;
}

} // namespace

// More notes than one page and more tasks than one list: every row goes in.
TEST_F(ArchiveTest, ExportWritesEveryRowAsDeflatedFileEntriesWithTheManifestLast)
{
    seedSpace(530, 4);
    const QString zip = home.file(QStringLiteral("out/new/space.zip"));
    const ZipExportResult result = exportTo(zip);
    ASSERT_TRUE(result.isSuccess) << result.errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(result.filePath, zip);
    // Live rows only, as the lists show them: the deleted note stays behind.
    EXPECT_EQ(result.stats.noteCount, 530);
    // 4 tasks give 16, since a task goes in together with three items.
    EXPECT_EQ(result.stats.taskCount, 16);
    EXPECT_EQ(result.stats.docCount, 4);
    EXPECT_EQ(result.stats.linkCount, 2);
    EXPECT_EQ(result.stats.fileCount, 2);

    // With the default configuration the range is cut into eight even steps, then come fixed marks
    // at 0.95 and 1.0. The comparison is exact and includes the repeated 0.0 at the start.
    const QList<double> expected = {0.0, 0.0, 1 / 8.0, 2 / 8.0, 3 / 8.0, 4 / 8.0, 5 / 8.0, 6 / 8.0, 7 / 8.0, 0.95, 1.0};
    EXPECT_EQ(fractions(progress), expected);
    EXPECT_EQ(progress.last().second, QStringLiteral("导出完成"));

    const ProgramRun info = runProgram(QStringLiteral("zipinfo"), {zip});
    ASSERT_EQ(info.code, 0) << info.out.toStdString();
    QStringList lines = info.out.split(u'\n', Qt::SkipEmptyParts);
    lines = lines.mid(2, lines.size() - 3); // two header lines and the totals
    // Notes, tasks, documents, links, two metadata and two content entries for the files, one tag
    // and the manifest: 558 in all.
    ASSERT_EQ(lines.size(), 530 + 16 + 4 + 2 + 2 + 2 + 1 + 1);
    for (const QString &line : lines) {
        EXPECT_TRUE(line.startsWith(QStringLiteral("-rw-r--r--"))) << line.toStdString();
        // zipinfo writes deflate as def plus a letter for the level, and which letter appears
        // depends on the compressor's setting, so the four forms are accepted.
        EXPECT_TRUE(line.contains(QStringLiteral(" defN ")) || line.contains(QStringLiteral(" defX "))
                    || line.contains(QStringLiteral(" defF ")) || line.contains(QStringLiteral(" defS ")))
            << line.toStdString();
    }
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral(" manifest.json")));
    // The leading space and the closing $ make the pattern cover the whole entry name, which
    // zipinfo prints last on the line. A new kind of entry in the seeded space needs a branch
    // here.
    const QRegularExpression names(QStringLiteral(
        R"( (notes/note_[0-9a-f-]{36}\.json|tasks/(tasks/task|nodes/node)_[0-9a-f-]{36}\.json|docs/(repo/repo|group/group|node/node|content/content)_[0-9a-f-]{36}\.json|links/(sets/linkset|items/link)_[0-9a-f-]{36}\.json|files/meta/[0-9a-f-]{36}\.json|files/content/[0-9a-f-]{36}\.bin|tags/tag_[0-9a-f-]{36}\.json|manifest\.json)$)"));
    for (const QString &line : lines)
        EXPECT_TRUE(names.match(line).hasMatch()) << line.toStdString();

    EXPECT_EQ(runProgram(QStringLiteral("unzip"), {QStringLiteral("-tq"), zip}).code, 0);
    // The four backslashes before the dot become two in the C++ string, pass the shell's single
    // quotes unchanged, and reach the regular expression as one. keys_unsorted keeps the order in
    // which the manifest was written, so the key order is checked as well.
    const ProgramRun manifest = runProgram(
        QStringLiteral("sh"),
        {QStringLiteral("-c"),
         QStringLiteral(
             "unzip -p '%1' manifest.json | jq -r '[.version, .appVersion, .dataStats.noteCount, .dataStats.fileCount, "
             "(.exportTime|test(\"^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\\\.[0-9]{3}\")), "
             "(keys_unsorted|join(\",\"))] | join(\" \")'")
             .arg(zip)});
    // The version 关于 shows, whatever the process was told at its start.
    EXPECT_EQ(manifest.out.trimmed(), QStringLiteral("1.0.0 ") + QString::fromLatin1(AppVersionService::kCurrentVersion)
                                          + QStringLiteral(" 530 2 true version,exportTime,appVersion,dataStats"));
}

TEST_F(ArchiveTest, ExportCountsOnlyTheChosenSectionsAndProjectsAndTagsAlways)
{
    seedSpace(3, 1);
    ZipExportConfig config;
    config.includeNotes = false;
    config.includeFiles = false;
    const ZipExportResult result = exportTo(home.file(QStringLiteral("part.zip")), config);
    ASSERT_TRUE(result.isSuccess);
    // Two sections fewer leave six steps, so the divisor follows the configuration. One sixth has
    // no exact binary form, so the exact comparison needs the service to arrive at the same
    // division.
    const QList<double> expected = {0.0, 0.0, 1 / 6.0, 2 / 6.0, 3 / 6.0, 4 / 6.0, 5 / 6.0, 0.95, 1.0};
    EXPECT_EQ(fractions(progress), expected);
    // The fields run notes, tasks, documents, links, files.
    EXPECT_EQ(result.stats, (ZipDataStats{0, 4, 4, 2, 0}));
}

// A cancel or a failing write leaves the file already there as it was.
TEST_F(ArchiveTest, CancelledOrFailedExportLeavesTheTargetAsItWas)
{
    seedSpace(2, 1);
    const QString zip = home.file(QStringLiteral("kept.zip"));
    QFile old(zip);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old archive");
    old.close();
    int polls = 0;
    for (int cancelAt : {1, 3}) {
        ZipExportConfig config;
        // polls is shared by reference and set back before each export. With cancelAt 3 the first
        // two polls return false and the third true; >= keeps the answer true if it is asked
        // again.
        config.isCancelled = [&polls, cancelAt] { return ++polls >= cancelAt; };
        polls = 0;
        const ZipExportResult result = exportTo(zip, config);
        EXPECT_FALSE(result.isSuccess);
        EXPECT_EQ(result.errorMessage, QStringLiteral("导出已取消"));
        EXPECT_TRUE(result.stats.isEmpty());
    }
    // The target is a folder: the rename fails after the archive was written.
    const QString folder = home.file(QStringLiteral("folder.zip"));
    // mkpath makes the target itself a folder with something in it, which a file cannot replace by
    // a rename.
    QDir().mkpath(folder + QStringLiteral("/inside"));
    const ZipExportResult failed = exportTo(folder);
    EXPECT_FALSE(failed.isSuccess);
    EXPECT_TRUE(failed.errorMessage.value_or(QString()).startsWith(QStringLiteral("导出失败: ")));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/inside")).isDir());

    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old archive"));
    // The Hidden filter is needed because a part file whose name starts with a dot would be missed
    // otherwise.
    const QStringList left = QDir(home.path()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
}

// An attachment that goes away between its listing and the writing of the
// archive is left out with its record; the rest of the export goes on.
TEST_F(ArchiveTest, AttachmentGoneAfterListingIsSkippedAndTheExportGoesOn)
{
    seedSpace(3, 1);
    const QString seed = sqlValue(databasePath(),
                                  QStringLiteral("SELECT path FROM zolt_file_info WHERE name = 'f0.txt';"));
    ASSERT_TRUE(QFileInfo::exists(seed));
    const QString zip = home.file(QStringLiteral("gone.zip"));
    ZipExportConfig config;
    // The manifest step is reported after the attachments were listed and before the archive is
    // written, which is the moment the test needs. The trigger is the exact progress text: if the
    // wording changes, nothing is removed and the check for one skipped item fails.
    config.onProgress = [&seed](double, const QString &text) {
        if (text == QStringLiteral("正在创建清单文件..."))
            QFile::remove(seed);
    };
    const ZipExportResult result = base::test::wait(ZipExportService::instance().exportToZip(zip, config));
    ASSERT_TRUE(result.isSuccess) << result.errorMessage.value_or(QString()).toStdString();
    ASSERT_EQ(result.skipped.size(), 1);
    EXPECT_TRUE(result.skipped.front().endsWith(QStringLiteral("：无法读取，已跳过")));
    // Entries, as the manifest counts them: a task and its three items, a
    // document with its repository, group and content; the file that went away is left out.
    EXPECT_EQ(result.stats, (ZipDataStats{3, 4, 4, 2, 1}));

    // The three commands print one line each: the number of file entries, the manifest's count and
    // the path kept in the metadata. Joined by semicolons, they give the exit code of the last
    // pipeline alone.
    const ProgramRun listed = runProgram(
        QStringLiteral("sh"),
        {QStringLiteral("-c"),
         QStringLiteral("unzip -Z1 '%1' | grep -c '^files/'; unzip -p '%1' manifest.json | jq -r .dataStats.fileCount; "
                        "unzip -p '%1' 'files/meta/*' | jq -r .path")
             .arg(zip)});
    ASSERT_EQ(listed.code, 0) << listed.out.toStdString();
    const QStringList lines = listed.out.trimmed().split(u'\n');
    ASSERT_EQ(lines.size(), 3) << listed.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("2")) << "one meta and one content entry";
    // The manifest counts attachments, so 1 here goes with the 2 entries above.
    EXPECT_EQ(lines[1], QStringLiteral("1"));
    // Where the file lies in the space, never this machine's folders.
    EXPECT_FALSE(lines[2].startsWith(u'/')) << lines[2].toStdString();
    EXPECT_FALSE(lines[2].contains(home.path())) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("f1.txt"))) << lines[2].toStdString();
}

// An attachment whose bytes are not on this device, in a space without
// storage to fetch them from: no entry of it goes in, the count and the
// manifest leave it out, and the result names it.
TEST_F(ArchiveTest, AttachmentWithoutItsBytesIsLeftOutAndNamed)
{
    seedSpace(1, 0);
    const QString seed = sqlValue(databasePath(),
                                  QStringLiteral("SELECT path FROM zolt_file_info WHERE name = 'f0.txt';"));
    // The bytes go before the export starts while the row stays, unlike the test above, which
    // waits until the listing is done; the skip message differs accordingly.
    ASSERT_TRUE(QFile::remove(seed));
    const QString zip = home.file(QStringLiteral("without.zip"));
    const ZipExportResult result = exportTo(zip);
    ASSERT_TRUE(result.isSuccess) << result.errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(result.stats.fileCount, 1);
    EXPECT_EQ(result.skipped,
              QStringList{QStringLiteral("文件 f0.txt：本设备上没有它的内容，也未能从同步存储取回，已跳过")});
    const ProgramRun listed = runProgram(
        QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("unzip -Z1 '%1' | grep -c '^files/'; unzip -p '%1' "
                                                                    "manifest.json | jq -r .dataStats.fileCount")
                                                         .arg(zip)});
    EXPECT_EQ(listed.out.trimmed().split(u'\n'), (QStringList{"2", "1"})) << "f1's meta and content only";
}

TEST_F(ArchiveTest, DataStatsCountTheLiveRowsOfTheSpace)
{
    seedSpace(25, 2);
    const DataStats stats = base::test::wait(ZipExportService::instance().getDataStats());
    // Here a task counts once, without its items, and the document without its repository, group
    // and content.
    EXPECT_EQ(stats, (DataStats{25, 2, 1, 2, 2}));
    EXPECT_TRUE(ZipExportService::instance().getDefaultFileName().startsWith(QStringLiteral("tavrio_export_")));
}

// Items deleted here through their services, and owners whose delete came
// from another device (only the owner's row marked, as a received delete
// leaves it): nothing of them or under them goes in, of any kind, and the
// dialog's counts, the result's and the manifest's describe the same rows.
TEST_F(ArchiveTest, DeletedItemsAndWhatBelongsToThemStayOutAndTheCountsAgree)
{
    const QString db = databasePath();
    // This test does not call seedSpace, so it opens the database itself before the services and
    // the SQL below use it.
    wait(local_store::LocalDatabase::getInstance(db));
    const QString times = QStringLiteral("1700000000000, 1700000000000");
    using Doc = StoredDocument;
    auto &docs = DocServiceImpl::getInstance(spaceId);
    auto &tasks = TaskServiceImpl::getInstance(spaceId);
    auto &links = ZoltLinkServiceImpl::getInstance(spaceId);
    const auto doc = [&](const QString &title) { return makeStoredDocument(spaceId, title); };
    // Returns the task's uuid first, then those of its nodes, so task(2) gives three. A node also
    // gets one issue, whose uuid is not returned.
    const auto task = [&](int items) {
        cloud_client::ZoltTask made;
        made.name = QStringLiteral("任务");
        wait(tasks.createTask(made));
        QStringList ids{made.uuid.toString()};
        for (int i = 0; i < items; ++i) {
            cloud_client::ZoltTaskNode node;
            node.taskId = made.uuid.toString();
            node.name = QStringLiteral("节点");
            wait(tasks.createTaskNode(node));
            cloud_client::ZoltTaskNodeIssue issue;
            issue.taskNodeId = node.uuid.toString();
            issue.title = QStringLiteral("问题");
            wait(tasks.createTaskIssue(issue));
            ids << node.uuid.toString();
        }
        return ids;
    };
    // Set first, link second; the uuids are read from the objects the service returns.
    const auto linkSet = [&] {
        cloud_client::ZoltLinkSet set;
        set.title = QStringLiteral("集合");
        const auto made = wait(links.createLinkSet(set));
        cloud_client::ZoltLink link;
        link.linkSetId = made->uuid.toString();
        link.title = QStringLiteral("链接");
        const auto item = wait(links.createLink(link));
        return QStringList{made->uuid.toString(), item->uuid.toString()};
    };
    const Doc kept = doc(QStringLiteral("留下的"));
    const Doc deletedHere = doc(QStringLiteral("这里删的"));
    const Doc repoGoneElsewhere = doc(QStringLiteral("别处删了仓库"));
    const Doc groupGoneElsewhere = doc(QStringLiteral("别处删了分组"));
    const Doc nodeGoneElsewhere = doc(QStringLiteral("别处删了文档"));
    const QStringList keptTask = task(1);
    const QStringList taskDeletedHere = task(2);
    const QStringList taskGoneElsewhere = task(2);
    const QStringList keptSet = linkSet();
    const QStringList setGoneElsewhere = linkSet();

    // The document is deleted through its node, so its repository and group stay live and are
    // expected in the archive.
    wait(docs.deleteDocNode(*wait(docs.queryNode(deletedHere.node))));
    wait(tasks.deleteTask({taskDeletedHere[0]}));
    // Marks the owner's row alone and leaves the rows under it as they are. An export that looked
    // at a row's own deleted flag and not at its owners would let those through.
    runSql(db, QStringLiteral("UPDATE zolt_doc_repository SET deleted = 1 WHERE uuid = '%1';"
                              "UPDATE zolt_doc_group SET deleted = 1 WHERE uuid = '%2';"
                              "UPDATE zolt_doc_node SET deleted = 1 WHERE uuid = '%3';"
                              "UPDATE zolt_task SET deleted = 1 WHERE uuid = '%4';"
                              "UPDATE zolt_link_set SET deleted = 1 WHERE uuid = '%5';")
                   .arg(repoGoneElsewhere.repo, groupGoneElsewhere.group, nodeGoneElsewhere.node, taskGoneElsewhere[0],
                        setGoneElsewhere[0]));
    // A tag on a deleted document keeps no relation in the archive either.
    const QString tag = newUuid();
    // Two relations with the same tag: the first points at the kept document, the second at one
    // whose node row is marked deleted. Neither insert marks the relation itself as deleted.
    runSql(db, QStringLiteral("INSERT INTO zolt_tag (uuid, name, createTime, updateTime) VALUES ('%1', '标签', %2);"
                              "INSERT INTO zolt_tag_relation (uuid, tagUuid, targetType, targetId, createTime) VALUES "
                              "('%3', '%1', 'doc_node', '%4', 1700000000000);"
                              "INSERT INTO zolt_tag_relation (uuid, tagUuid, targetType, targetId, createTime) VALUES "
                              "('%5', '%1', 'doc_node', '%6', 1700000000000);")
                   .arg(tag, times, newUuid(), kept.node, newUuid(), nodeGoneElsewhere.node));

    const DataStats shown = wait(ZipExportService::instance().getDataStats());
    const QString zip = home.file(QStringLiteral("deleted.zip"));
    const ZipExportResult result = exportTo(zip);
    ASSERT_TRUE(result.isSuccess) << result.errorMessage.value_or(QString()).toStdString();
    const QStringList entries =
        runProgram(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip}).out.split(u'\n', Qt::SkipEmptyParts);
    // Entry names carry the uuid of their row, so a substring search is enough.
    const auto held = [&entries](const QString &uuid) {
        return std::any_of(entries.begin(), entries.end(), [&uuid](const QString &e) { return e.contains(uuid); });
    };
    for (const QString &uuid : {kept.repo, kept.group, kept.node, kept.content, deletedHere.repo, deletedHere.group,
                                keptTask[0], keptTask[1], keptSet[0], keptSet[1], tag})
        EXPECT_TRUE(held(uuid)) << "left out though live: " << uuid.toStdString();
    // How far a delete reaches: a repository takes its group, node and content with it, a group
    // its node and content, a node its content. Owners above the deleted row are not in this list.
    QStringList gone{deletedHere.node, deletedHere.content};
    gone << repoGoneElsewhere.repo << repoGoneElsewhere.group << repoGoneElsewhere.node << repoGoneElsewhere.content;
    gone << groupGoneElsewhere.group << groupGoneElsewhere.node << groupGoneElsewhere.content;
    gone << nodeGoneElsewhere.node << nodeGoneElsewhere.content;
    gone << taskDeletedHere << taskGoneElsewhere << setGoneElsewhere;
    for (const QString &uuid : gone)
        EXPECT_FALSE(held(uuid)) << "deleted, or under something deleted, yet exported: "
                                 << entries.filter(uuid).join(u' ').toStdString();
    EXPECT_EQ(entries.filter(QStringLiteral("tags/relations/")).size(), 1);
    // Index 1 is the first node's uuid, and task() gave that node one issue, hence the expected 1.
    for (const QString &id : {taskDeletedHere[1], taskGoneElsewhere[1]})
        EXPECT_EQ(sqlValue(db, QStringLiteral(
                                   "SELECT COUNT(*) FROM zolt_task_node_issue WHERE taskNodeId = '%1' AND deleted = 0;")
                                   .arg(id)),
                  QStringLiteral("1"))
            << "the test means an issue that stays live under its deleted task";

    // The dialog offers the live documents, tasks and links, and the archive
    // holds exactly those; the manifest and the result count the entries of
    // their kinds, as the import reads them.
    EXPECT_EQ(shown.docCount, 1);
    // The shown counts of documents and tasks are compared with the folder of the items
    // themselves, the result's counts with the whole section. Links use the same prefix both
    // times, since a set and a link both count: the kept pair gives 2.
    EXPECT_EQ(shown.docCount, entries.filter(QStringLiteral("docs/node/")).size());
    EXPECT_EQ(shown.taskCount, entries.filter(QStringLiteral("tasks/tasks/")).size());
    EXPECT_EQ(shown.linkCount, entries.filter(QStringLiteral("links/")).size());
    EXPECT_EQ(result.stats.docCount, entries.filter(QStringLiteral("docs/")).size());
    EXPECT_EQ(result.stats.taskCount, entries.filter(QStringLiteral("tasks/")).size());
    EXPECT_EQ(result.stats.linkCount, entries.filter(QStringLiteral("links/")).size());
    const ProgramRun manifest = runProgram(
        QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("unzip -p '%1' manifest.json | jq -c .dataStats").arg(zip)});
    // jq -c and dump() both write compact JSON, so this compares text, and the key order has to
    // agree too.
    EXPECT_EQ(manifest.out.trimmed(), QString::fromStdString(result.stats.toJson().dump()));
}

} // namespace tavrio::test
