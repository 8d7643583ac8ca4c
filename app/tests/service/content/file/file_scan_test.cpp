#include "app/service/file/file_manager_scan_notifier.h"
#include "app/service/file/file_manager_service_impl.h"
#include "app/service/file/file_reference_scan_helper.h"
#include "app/tests/service/content/file/file_test_support.h"
#include "base/box/box.h"
#include "base/testing/wait.h"

#include <QTimer>

#include <qcoro/qcorotimer.h>

using namespace tavrio;
using base::test::wait;
using test::fileUuid;

namespace {

QCoro::Task<void> pause(int milliseconds)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(milliseconds);
    co_await timer;
}

QStringList uuidsOf(const QList<local_store::ZoltFileInfo> &files)
{
    QStringList uuids;
    for (const auto &file : files)
        uuids << file.uuid;
    return uuids;
}

QStringList referenceTexts(const QList<FileReferenceType> &references)
{
    QStringList texts;
    for (const auto &reference : references)
        texts << QString(referenceTypeName(reference.type) + u':' + reference.sourceId + u':'
                         + reference.sourceName.value_or(QStringLiteral("-")));
    return texts;
}

QStringList sourceTexts(const QList<FileReferenceInfo> &references)
{
    QStringList texts;
    for (const auto &reference : references)
        texts << QString(zoltbakDataTypeName(reference.sourceType) + u':' + reference.sourceUuid);
    return texts;
}

// One space with every kind of reference:
//   F1 only named by a soft-deleted note, F2 twice by a note and once by a
//   document, F3 attached to item I1 of task T (which also has item I2),
//   F4 in I2's note, F5 named by nothing, F6 soft-deleted but named by a note;
//   a uuid that names no file, and two malformed note rows.
class FileScanTest : public test::FileAreaTest
{
protected:
    void SetUp() override
    {
        FileAreaTest::SetUp();
        if (!haveSqliteShell())
            GTEST_SKIP() << "sqlite3 shell not installed";
        for (int n = 1; n <= 6; ++n)
            createFile(fileUuid(n), n * 100);
        createNote(QStringLiteral("n1"), QStringLiteral("两张图"),
                   imagesContent({fileUuid(2), fileUuid(2), fileUuid(6), fileUuid(99)}));
        createNote(QStringLiteral("n-gone"), QStringLiteral("已删"), imagesContent({fileUuid(1)}));
        createDocument(QStringLiteral("d1"), QStringLiteral("文档"), imagesContent({fileUuid(2)}));
        createTaskItem(QStringLiteral("T"), QStringLiteral("I1"), QStringLiteral("第一项"));
        createTaskItem(QStringLiteral("T"), QStringLiteral("I2"), QStringLiteral("第二项"));
        attachTaskFile(QStringLiteral("I1"), fileUuid(3));
        writeTaskNote(QStringLiteral("I2"), imagesContent({fileUuid(4)}));
        settle();
        ASSERT_TRUE(sqlite(QString(
            QStringLiteral("UPDATE zolt_file_info SET deleted = 1 WHERE uuid = '") + fileUuid(6)
            + QStringLiteral("';\nUPDATE zolt_note SET deleted = 1 WHERE uuid = 'n-gone';\n"
                             "INSERT INTO zolt_note (uuid, title, noteType, noteContent, deleted) VALUES "
                             "('bad-number', 'x', 'richtext', 12345, 0), ('bad-json', 'y', 'richtext', '[{\"type\":', 0),"
                             "('bad-uuid', 'z', 7, '[]', 0);"))));
    }

    FileManagerServiceImpl &manager() { return FileManagerServiceImpl::getInstance(spaceId); }
    FileReferenceScanHelper &scanner() { return FileReferenceScanHelper::getInstance(spaceId); }
};

TEST_F(FileScanTest, DirectScanListsReferencedAndUnreferencedLiveFiles)
{
    const FileManagerResult result = wait(manager().scanReferencedFiles());
    ASSERT_EQ(result.referencedFiles.size(), 3);
    // Task files first, then task notes, notes and documents.
    EXPECT_EQ(result.referencedFiles[0].fileInfo.uuid, fileUuid(3));
    EXPECT_EQ(referenceTexts(result.referencedFiles[0].references),
              (QStringList{"taskFile:I1:第一项", "taskFile:I2:第二项"}));
    EXPECT_EQ(result.referencedFiles[1].fileInfo.uuid, fileUuid(4));
    EXPECT_EQ(referenceTexts(result.referencedFiles[1].references), QStringList{"taskNote:I2:第二项"});
    EXPECT_EQ(result.referencedFiles[2].fileInfo.uuid, fileUuid(2));
    EXPECT_EQ(referenceTexts(result.referencedFiles[2].references),
              (QStringList{"note:n1:两张图", "document:c-d1:文档"}));
    // Newest record first; the soft-deleted F6 is in neither list.
    EXPECT_EQ(uuidsOf(result.unreferencedFiles), (QStringList{fileUuid(5), fileUuid(1)}));
    EXPECT_EQ(result.totalSize, 1500);

    const SpaceUsageInfo usage = wait(manager().calculateSpaceUsage());
    EXPECT_EQ(usage.usedSpace, 1500);
    EXPECT_EQ(usage.totalSpace, 0);
    EXPECT_EQ(usage.totalFileCount, 5);
    EXPECT_EQ(usage.referencedFileCount, 3);
    EXPECT_EQ(usage.unreferencedFileCount, 2);
}

TEST_F(FileScanTest, FullScanReadsEveryRowReportsProgressAndFillsTheCache)
{
    QStringList stages;
    const auto result = wait(scanner().scanAllDataReferences([&stages](const QString &stage, int percent) {
        stages << QString(stage + u' ' + QString::number(percent));
    }));
    EXPECT_EQ(stages, (QStringList{"文件表 20", "文件表 40", "文件表 60", "文件表 80", "文件表 100", "任务节点文件 25",
                                   "任务节点笔记 50", "笔记 75", "文档内容 100"}));
    // Soft-deleted rows are read too, so F1 counts as named.
    EXPECT_EQ(uuidsOf(result.unreferencedFiles), QStringList{fileUuid(5)});
    const auto &map = result.referenceMap;
    EXPECT_EQ(sourceTexts(map.referencesOf(fileUuid(3))), QStringList{"taskNodeFile:I1"});
    EXPECT_EQ(sourceTexts(map.referencesOf(fileUuid(4))), QStringList{"taskNodeNote:I2"});
    EXPECT_EQ(sourceTexts(map.referencesOf(fileUuid(2))), (QStringList{"note:n1", "docNodeContent:d1"}));
    EXPECT_EQ(sourceTexts(map.referencesOf(fileUuid(1))), QStringList{"note:n-gone"});
    // Uuids that name no file are kept too; only file lists are filtered.
    EXPECT_TRUE(map.contains(fileUuid(99)));
    EXPECT_EQ(map.fileUuids().first(), fileUuid(3));
    const FileReferenceInfo note = map.referencesOf(fileUuid(2)).first();
    EXPECT_EQ(note.sourceName, QStringLiteral("两张图"));
    ASSERT_TRUE(note.details);
    EXPECT_EQ((*note.details)["uuid"], "n1");
    EXPECT_FALSE(map.referencesOf(fileUuid(2)).last().sourceName);

    base::Box *box = scanner().cacheBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->get(QStringLiteral("fileReferenceCacheVersion")).toString(), QStringLiteral("3"));
    EXPECT_EQ(box->get(QStringLiteral("lastScanTime")).toString().toLongLong() / 1000, 1710072000);
    const QString files = box->get(QStringLiteral("files")).toString();
    EXPECT_EQ(files, QString(QStringLiteral("[\"") + QStringList{fileUuid(1), fileUuid(2), fileUuid(3), fileUuid(4),
                                                                   fileUuid(5)}
                                                         .join(QStringLiteral("\",\""))
                             + QStringLiteral("\"]")));
    EXPECT_EQ(box->get(QString(QStringLiteral("refs.") + fileUuid(2))).toString(),
              QStringLiteral(R"([{"sourceUuid":"n1","sourceName":"两张图","sourceType":"note"},)"
                             R"({"sourceUuid":"d1","sourceName":null,"sourceType":"docNodeContent"}])"));
}

TEST_F(FileScanTest, CacheReadsBackAfterReopeningAndForgetsRemovedReferences)
{
    wait(manager().scanLocalFiles());
    base::Box *box = scanner().cacheBox();
    wait(box->flush());
    // A second box over the same file reads what the first one wrote.
    auto reopened = wait(base::Box::open(QString(spacePath + QStringLiteral("/.cache")),
                                               QStringLiteral("file_reference_cache")));
    EXPECT_EQ(reopened->entries(), box->entries());
    EXPECT_GE(reopened->size(), 8);
    reopened.reset();
    FileReferenceScanHelper::resetForTesting();
    FileManagerServiceImpl::resetForTesting();

    const auto cached = wait(scanner().queryDataReferences());
    EXPECT_EQ(uuidsOf(cached.unreferencedFiles), QStringList{fileUuid(5)});
    EXPECT_EQ(sourceTexts(cached.referenceMap.referencesOf(fileUuid(2))), (QStringList{"note:n1", "docNodeContent:d1"}));
    EXPECT_EQ(cached.referenceMap.referencesOf(fileUuid(2)).first().sourceName, QStringLiteral("两张图"));
    EXPECT_FALSE(cached.referenceMap.referencesOf(fileUuid(2)).first().details);

    const auto usage = wait(scanner().calculateSpaceUsageFromCache());
    ASSERT_TRUE(usage);
    EXPECT_EQ(usage->usedSpace, 1500);
    EXPECT_EQ(usage->totalFileCount, 5);
    EXPECT_EQ(usage->referencedFileCount, 4);
    EXPECT_EQ(usage->unreferencedFileCount, 1);
    ASSERT_TRUE(usage->lastScanTime);
    EXPECT_EQ(usage->lastScanTime->toMSecsSinceEpoch() / 1000, 1710072000);

    // Content changes are seen only by the next full scan.
    updateNoteContent(QStringLiteral("n1"), imagesContent({}));
    createDocument(QStringLiteral("d1"), QStringLiteral("文档"), imagesContent({}));
    settle();
    EXPECT_EQ(uuidsOf(wait(scanner().queryDataReferences()).unreferencedFiles), QStringList{fileUuid(5)});
    wait(manager().scanLocalFiles());
    EXPECT_EQ(uuidsOf(wait(scanner().queryDataReferences()).unreferencedFiles),
              (QStringList{fileUuid(2), fileUuid(5)}));
}

TEST_F(FileScanTest, ScanNotifierRunsOneScanAtATimeAndKeepsItsLastState)
{
    auto &notifier = FileManagerScanNotifier::getInstance(spaceId);
    QStringList messages;
    QObject::connect(&notifier, &FileManagerScanNotifier::changed, &notifier,
                     [&] { messages << notifier.message(); });

    using Progress = FileManagerScanNotifier::Progress;
    const auto result = wait(notifier.startScan<FileReferenceScanResult>(
        [this](Progress progress) { return manager().scanLocalFiles(std::move(progress)); }, ScanType::local));
    EXPECT_EQ(uuidsOf(result.unreferencedFiles), QStringList{fileUuid(5)});
    EXPECT_EQ(notifier.status(), ScanStatus::completed);
    EXPECT_EQ(notifier.progress(), 100);
    EXPECT_EQ(messages.first(), QStringLiteral("正在扫描..."));
    EXPECT_TRUE(messages.contains(QStringLiteral("正在扫描 文件表...")));
    EXPECT_TRUE(messages.contains(QStringLiteral("正在扫描 文档内容...")));
    EXPECT_EQ(messages.last(), QStringLiteral("扫描完成"));

    // A scan that is still running refuses a second start and goes on.
    auto slow = notifier.startScan<int>(
        [](Progress progress) -> QCoro::Task<int> {
            progress(QStringLiteral("慢"), 10);
            co_await pause(100);
            co_return 7;
        },
        ScanType::local);
    EXPECT_EQ(notifier.status(), ScanStatus::scanningLocal);
    try {
        wait(notifier.startScan<FileManagerResult>([this](Progress) { return manager().scanCloudFiles(); },
                                                   ScanType::cloud));
        ADD_FAILURE() << "a second scan started";
    } catch (const ScanInProgressError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("扫描正在进行中，请勿重复启动"));
    }
    EXPECT_EQ(notifier.status(), ScanStatus::scanningLocal);
    EXPECT_EQ(notifier.message(), QStringLiteral("正在扫描 慢..."));
    EXPECT_EQ(wait(std::move(slow)), 7);
    EXPECT_EQ(notifier.status(), ScanStatus::completed);

    // The cloud scan does not exist: it fails, and the next scan may start.
    EXPECT_THROW(wait(notifier.startScan<FileManagerResult>([this](Progress) { return manager().scanCloudFiles(); },
                                                            ScanType::cloud)),
                 NotImplementedError);
    EXPECT_EQ(notifier.status(), ScanStatus::failed);
    EXPECT_EQ(notifier.error(), QStringLiteral("网盘文件扫描功能待实现，需要网盘 API 支持"));
    EXPECT_EQ(notifier.message(), QStringLiteral("扫描失败: 网盘文件扫描功能待实现，需要网盘 API 支持"));
    EXPECT_EQ(wait(notifier.startScan<int>([](Progress) -> QCoro::Task<int> { co_return 1; }, ScanType::local)), 1);
    EXPECT_FALSE(notifier.error());
    EXPECT_NE(&FileManagerScanNotifier::getInstance(QStringLiteral("other")), &notifier);
}

} // namespace
