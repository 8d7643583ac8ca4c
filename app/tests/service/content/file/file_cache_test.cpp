#include "app/service/file/file_manager_service_impl.h"
#include "app/service/file/file_reference_scan_helper.h"
#include "app/tests/service/content/file/file_test_support.h"
#include "base/box/box.h"
#include "base/box/box_store.h"
#include "base/error.h"
#include "base/testing/wait.h"

using namespace tavrio;
using base::test::wait;
using test::fileUuid;

namespace {

class FileCacheTest : public test::FileAreaTest
{
protected:
    FileReferenceScanHelper &scanner() { return FileReferenceScanHelper::getInstance(spaceId); }

    // The cache box as an earlier run left it, before the scanner opens it.
    base::Box &presetBox(const QMap<QString, QString> &entries)
    {
        base::Box *box = wait(base::BoxStore::instance().openBox(QString(spacePath + QStringLiteral("/.cache")),
                                                                 QStringLiteral("file_reference_cache")));
        box->clear();
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            box->put(it.key(), it.value());
        return *box;
    }

    static QString refs(const QString &uuid) { return QString(QStringLiteral("refs.") + uuid); }
    static inline const QString kOneReference = QStringLiteral(R"([{"sourceUuid":"n1","sourceName":"笔记","sourceType":"note"}])");
};

TEST_F(FileCacheTest, AnOlderLayoutIsClearedAndANewerOneKept)
{
    struct Row
    {
        const char *version;
        bool cleared;
    };
    for (const Row &row : {Row{"2", true}, Row{"abc", true}, Row{"4", false}, Row{"3", false}}) {
        SCOPED_TRACE(row.version);
        FileReferenceScanHelper::resetForTesting();
        base::Box &box = presetBox({{QStringLiteral("fileReferenceCacheVersion"), QString::fromLatin1(row.version)},
                                    {QStringLiteral("lastScanTime"), QStringLiteral("123")},
                                    {refs(fileUuid(1)), kOneReference}});
        wait(scanner().queryDataReferences());
        EXPECT_EQ(box.get(QStringLiteral("fileReferenceCacheVersion")).toString(), QStringLiteral("3"));
        EXPECT_EQ(box.get(QStringLiteral("lastScanTime")).toString(), row.cleared ? QStringLiteral("0") : QStringLiteral("123"));
        EXPECT_EQ(box.contains(refs(fileUuid(1))), !row.cleared);
        EXPECT_EQ(box.size(), row.cleared ? 2 : 3);
    }
}

TEST_F(FileCacheTest, DroppingAFilesReferencesRemovesOldLayoutKeysToo)
{
    base::Box &box = presetBox({{QStringLiteral("fileReferenceCacheVersion"), QStringLiteral("3")},
                                {QString(QStringLiteral("ref.") + fileUuid(1) + QStringLiteral(".n1")), kOneReference},
                                {QString(QStringLiteral("ref.") + fileUuid(1) + QStringLiteral(".n2")), kOneReference},
                                {QString(QStringLiteral("ref.") + fileUuid(2) + QStringLiteral(".n1")), kOneReference},
                                {refs(fileUuid(1)), kOneReference},
                                {refs(fileUuid(2)), kOneReference}});
    wait(scanner().deleteFileReference(fileUuid(1)));
    EXPECT_EQ(box.keys(), (QStringList{QStringLiteral("fileReferenceCacheVersion"),
                                       QString(QStringLiteral("ref.") + fileUuid(2) + QStringLiteral(".n1")),
                                       refs(fileUuid(2))}));
}

TEST_F(FileCacheTest, UsageFromTheCacheIsNoneWithoutAScanOrWithoutLiveFiles)
{
    EXPECT_FALSE(wait(scanner().calculateSpaceUsageFromCache()));
    EXPECT_EQ(scanner().cacheBox()->get(QStringLiteral("lastScanTime")).toString(), QStringLiteral("0"));

    createNote(QStringLiteral("n1"), QStringLiteral("笔记"), imagesContent({fileUuid(1)}));
    settle();
    const auto scanned = wait(scanner().scanAllDataReferences());
    EXPECT_EQ(scanner().cacheBox()->get(QStringLiteral("files")).toString(), QStringLiteral("[]"));
    EXPECT_TRUE(scanned.unreferencedFiles.isEmpty());
    EXPECT_FALSE(wait(scanner().calculateSpaceUsageFromCache()));
    const auto cached = wait(scanner().queryDataReferences());
    EXPECT_EQ(cached.referenceMap.fileUuids(), QStringList{fileUuid(1)});
    EXPECT_TRUE(cached.unreferencedFiles.isEmpty());

    // A file made after the last scan is in no list read from the cache.
    createFile(fileUuid(5), 10);
    EXPECT_TRUE(wait(scanner().queryDataReferences()).unreferencedFiles.isEmpty());
    EXPECT_FALSE(wait(scanner().calculateSpaceUsageFromCache()));
}

TEST_F(FileCacheTest, UnreadableEntriesCountAsAbsent)
{
    createFile(fileUuid(1), 10);
    createFile(fileUuid(2), 20);
    base::Box &box = presetBox({{QStringLiteral("fileReferenceCacheVersion"), QStringLiteral("3")},
                                {QStringLiteral("lastScanTime"), QStringLiteral("later")},
                                {QStringLiteral("files"), QString(QStringLiteral("[\"") + fileUuid(1)
                                                                  + QStringLiteral("\",\"") + fileUuid(2)
                                                                  + QStringLiteral("\"]"))},
                                {refs(fileUuid(1)), QStringLiteral("[{")},
                                {refs(fileUuid(2)), QStringLiteral(R"([{"sourceUuid":"d1","sourceType":"other"}])")}});
    const auto cached = wait(scanner().queryDataReferences());
    EXPECT_EQ(cached.referenceMap.fileUuids(), QStringList{fileUuid(2)});
    const auto reference = cached.referenceMap.referencesOf(fileUuid(2)).first();
    EXPECT_EQ(reference.sourceType, ZoltbakDataType::note);
    EXPECT_FALSE(reference.sourceName);
    ASSERT_EQ(cached.unreferencedFiles.size(), 1);
    EXPECT_EQ(cached.unreferencedFiles.first().uuid, fileUuid(1));
    const auto usage = wait(scanner().calculateSpaceUsageFromCache());
    ASSERT_TRUE(usage);
    EXPECT_EQ(usage->usedSpace, 30);
    EXPECT_EQ(usage->referencedFileCount, 2);
    EXPECT_FALSE(usage->lastScanTime);

    box.put(QStringLiteral("files"), QStringLiteral("not json"));
    EXPECT_TRUE(wait(scanner().queryDataReferences()).unreferencedFiles.isEmpty());
}

TEST_F(FileCacheTest, ASpaceWithoutConfigurationFailsEveryOperation)
{
    auto &orphan = FileReferenceScanHelper::getInstance(QStringLiteral("no-such-space"));
    try {
        wait(orphan.queryDataReferences());
        ADD_FAILURE() << "no error";
    } catch (const base::Error &error) {
        EXPECT_EQ(error.message(), QStringLiteral("没有空间配置"));
    }
    EXPECT_THROW(wait(orphan.scanAllDataReferences()), base::Error);
    EXPECT_THROW(wait(FileManagerServiceImpl::getInstance(QStringLiteral("no-such-space")).scanLocalFiles()),
                 base::Error);
}

} // namespace
