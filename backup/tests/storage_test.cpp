#include "backup/src/config/zoltbak_config.h"
#include "backup/src/service/storage/file_storage_client.h"
#include "backup/src/service/storage/storage_client_util.h"
#include "backup/src/utils/backup_error.h"
#include "backup/tests/storage_contract.h"
#include "backup/tests/test_support.h"
#include "base/testing/wait.h"

#include <QDir>
#include <QFile>

#include <algorithm>

using namespace backup;
using base::test::wait;
using backup::test::readAll;
using backup::test::writeAll;

namespace backup::test {

void StorageContractTest::SetUp()
{
    _client = GetParam().make(_scratch.path());
    if (!_client)
        GTEST_SKIP() << GetParam().name << " storage is not available on this machine";
}

namespace {

QStringList sortedPaths(const QList<ZoltbakStorageFile> &entries, bool dirs)
{
    QStringList paths;
    for (const auto &e : entries) {
        if (e.isDir.value_or(false) == dirs && e.path)
            paths.append(*e.path);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace

TEST_P(StorageContractTest, writeReadAndOverwrite)
{
    wait(_client->writeFile("tavrio/public/a/b/file.txt", "first"));
    EXPECT_EQ(wait(_client->readFile("tavrio/public/a/b/file.txt")), QByteArray("first"));
    wait(_client->writeFile("tavrio/public/a/b/file.txt", "second"));
    EXPECT_EQ(wait(_client->readFile("tavrio/public/a/b/file.txt")), QByteArray("second"));
    EXPECT_EQ(wait(_client->readFile("tavrio/public/a/b/missing.txt")), std::nullopt);
}

TEST_P(StorageContractTest, uploadAndDownloadFiles)
{
    const QString source = _scratch.filePath("source.bin");
    writeAll(source, QByteArray(300000, 'z'));
    wait(_client->uploadFile("tavrio/x/y/z.bin", source));
    const QString target = _scratch.filePath("down/deeper/z.bin");
    writeAll(_scratch.filePath("placeholder"), "");
    wait(_client->downloadFile("tavrio/x/y/z.bin", target));
    EXPECT_EQ(readAll(target), QByteArray(300000, 'z'));
    EXPECT_THROW(wait(_client->downloadFile("tavrio/x/y/none.bin", _scratch.filePath("none"))), std::exception);
}

TEST_P(StorageContractTest, listsDirectChildrenOnce)
{
    wait(_client->writeFile("tavrio/public/devices/A/device_info.json", "{}"));
    wait(_client->writeFile("tavrio/public/devices/B/device_info.json", "{}"));
    wait(_client->writeFile("tavrio/public/devices/note.txt", "x"));
    const auto entries = wait(_client->listFiles("tavrio/public/devices"));
    EXPECT_EQ(sortedPaths(entries, true), QStringList({"tavrio/public/devices/A", "tavrio/public/devices/B"}));
    EXPECT_EQ(sortedPaths(entries, false), QStringList({"tavrio/public/devices/note.txt"}));
    if (GetParam().missingFolderListIsError)
        EXPECT_THROW(wait(_client->listFiles("tavrio/public/nothing-here")), BackupError);
    else
        EXPECT_TRUE(wait(_client->listFiles("tavrio/public/nothing-here")).isEmpty());
}

TEST_P(StorageContractTest, deletesAreQuietForMissingObjects)
{
    wait(_client->createFolder("tavrio/test-folder"));
    wait(_client->createFolder("tavrio/test-folder"));
    wait(_client->writeFile("tavrio/test-folder/inner/f.txt", "x"));
    wait(_client->deleteFile("tavrio/test-folder/none.txt"));
    wait(_client->deleteFolder("tavrio/test-folder"));
    EXPECT_EQ(wait(_client->readFile("tavrio/test-folder/inner/f.txt")), std::nullopt);
    wait(_client->writeFile("tavrio/g.txt", "x"));
    wait(_client->deleteFile("tavrio/g.txt"));
    EXPECT_EQ(wait(_client->readFile("tavrio/g.txt")), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Folder, StorageContractTest,
    ::testing::Values(StorageClientKind{"file",
                                        [](const QString &scratch) -> std::shared_ptr<ZoltbakStorageClientService> {
                                            return std::make_shared<FileStorageClient>(scratch + "/storage");
                                        }}),
    storageKindName);

} // namespace backup::test

TEST(FileStorageClientTest, refusesPathsOutsideTheStorage)
{
    QTemporaryDir dir;
    const QString base = dir.filePath("storage");
    QDir().mkpath(base);
    writeAll(dir.filePath("outside.txt"), "keep");
    test::writeAll(base + "/inside.txt", "keep");
    FileStorageClient client(base);
    for (const QString &bad : {QString(""), QString("."), QString("../outside.txt"), QString("a/../../outside.txt"),
                               dir.filePath("outside.txt"), QString("..\\outside.txt")}) {
        EXPECT_THROW(wait(client.deleteFolder(bad)), BackupError) << bad.toStdString();
        EXPECT_THROW(wait(client.deleteFile(bad)), BackupError) << bad.toStdString();
        EXPECT_THROW(wait(client.readFile(bad)), BackupError) << bad.toStdString();
        EXPECT_THROW(wait(client.writeFile(bad, "x")), BackupError) << bad.toStdString();
    }
    EXPECT_TRUE(QFile::exists(base + "/inside.txt"));
    EXPECT_EQ(test::readAll(dir.filePath("outside.txt")), "keep");
}

TEST(FileStorageClientTest, listingPathsAreRelativeWhateverTheBaseSeparators)
{
    QTemporaryDir dir;
    const QString base = dir.filePath("st");
    FileStorageClient slash(base + "/");
    wait(slash.writeFile("tavrio/public/devices/A/device_info.json", "{}"));
    const auto entries = wait(slash.listFiles("tavrio/public/devices"));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].path, QString("tavrio/public/devices/A"));
    EXPECT_EQ(entries[0].isDir, true);
}

TEST(StorageFactoryTest, picksTheClientOfTheConfiguration)
{
    ZoltbakConfig config;
    EXPECT_EQ(ZoltbakStorageClientService::getInstance(config), nullptr);

    auto supplied = std::make_shared<FileStorageClient>("/tmp/x");
    config.storage = supplied;
    config.storageType = "file";
    config.storageConfig = R"({"basePath":"/tmp/y"})";
    EXPECT_EQ(ZoltbakStorageClientService::getInstance(config), supplied);

    config.storage.reset();
    auto file = std::dynamic_pointer_cast<FileStorageClient>(ZoltbakStorageClientService::getInstance(config));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->basePath(), "/tmp/y");
}

TEST(StorageFactoryTest, configurationErrors)
{
    const struct
    {
        const char *type;
        const char *settings;
        const char *error;
    } cases[] = {
        {"file", "{}", "Failed to create storage client: File storage requires \"basePath\" in storageConfig"},
        {"WebDAV", "{}", "Failed to create storage client: WebDAV storage requires \"url\" in storageConfig"},
        {"s3", R"({"endpoint":"e"})",
         "Failed to create storage client: S3 storage requires \"endpoint\", \"accessKey\", \"secretKey\", and "
         "\"bucket\" in storageConfig"},
        {"minio", "{}",
         "Failed to create storage client: MinIO storage requires \"endpoint\", \"accessKey\", \"secretKey\", and "
         "\"bucket\" in storageConfig"},
        {"FTP", "{}", "Failed to create storage client: Unsupported storage type: ftp"},
    };
    for (const auto &c : cases) {
        ZoltbakConfig config;
        config.storageType = c.type;
        config.storageConfig = c.settings;
        try {
            ZoltbakStorageClientService::getInstance(config);
            ADD_FAILURE() << c.type;
        } catch (const BackupError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.error));
        }
    }
    ZoltbakConfig broken;
    broken.storageType = "file";
    broken.storageConfig = "{not json";
    EXPECT_THROW(ZoltbakStorageClientService::getInstance(broken), BackupError);
}

TEST(StorageFactoryTest, registeredKindsPlugIn)
{
    bool called = false;
    ZoltbakStorageClientService::registerCreator("webdav", [&](const base::Json &settings) {
        called = settings.value("url", "") == "http://127.0.0.1:1/dav";
        return std::make_shared<FileStorageClient>("/tmp/dav");
    });
    ZoltbakConfig config;
    config.storageType = "WebDAV";
    config.storageConfig = R"({"url":"http://127.0.0.1:1/dav"})";
    EXPECT_TRUE(ZoltbakStorageClientService::getInstance(config));
    EXPECT_TRUE(called);
    ZoltbakStorageClientService::unregisterCreator("webdav");
}

TEST(StorageClientUtilTest, endpointParsing)
{
    const struct
    {
        const char *endpoint;
        const char *host;
        std::optional<int> port;
        bool tls;
        bool virtualHost;
    } cases[] = {
        {"https://bkt.s3.amazonaws.com", "s3.amazonaws.com", std::nullopt, true, true},
        {"http://minio.local:9000", "minio.local", 9000, false, false},
        {"http://bkt.minio.local:9000/path", "minio.local", 9000, false, true},
        {"s3.example.com/x", "s3.example.com", std::nullopt, true, false},
        {"bkt.example.com", "example.com", std::nullopt, true, true},
        {"http://host:0", "host", std::nullopt, false, false},
    };
    for (const auto &c : cases) {
        const S3Endpoint e = StorageClientUtil::createMinioClient(c.endpoint, "ak", "sk", "bkt", std::nullopt);
        EXPECT_EQ(e.host, c.host) << c.endpoint;
        EXPECT_EQ(e.port, c.port) << c.endpoint;
        EXPECT_EQ(e.useTls, c.tls) << c.endpoint;
        EXPECT_EQ(e.virtualHostStyle, c.virtualHost) << c.endpoint;
    }
    EXPECT_THROW(StorageClientUtil::createMinioClient("http://host:abc", "a", "s", "b", std::nullopt), BackupError);
}

TEST(StorageFileTest, jsonRoundTrip)
{
    const ZoltbakStorageFile file{QString("a/b"), true};
    const ZoltbakStorageFile back = ZoltbakStorageFile::fromJson(file.toJson());
    EXPECT_EQ(back.path, file.path);
    EXPECT_EQ(back.isDir, file.isDir);
    EXPECT_EQ(ZoltbakStorageFile::fromJson(base::parseJson(QByteArray(R"({"path":"x"})"))).isDir, std::nullopt);
}
