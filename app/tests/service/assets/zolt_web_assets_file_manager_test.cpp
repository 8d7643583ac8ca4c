#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/file/zolt_file_service.h"
#include "app/service/space/space_config_service_impl.h"
#include "base/console.h"
#include "base/safe_path.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "local_store/src/utils/tavrio_path_utils.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QFile>
#include <QMap>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

using namespace tavrio;
using base::test::wait;
using local_store::ZoltFileInfo;

namespace {

// Records kept in memory; a download writes "fetched" at the record's path.
class MemoryFiles final : public ZoltFileService
{
public:
    QMap<QString, ZoltFileInfo> records;
    QStringList downloads;
    QStringList pushed;
    QStringList localOnly;

    // While set, a lookup waits until the test finishes it.
    std::shared_ptr<QPromise<void>> gate;

    QCoro::Task<std::optional<ZoltFileInfo>> queryFile(QString uuid) override
    {
        if (const auto held = gate)
            co_await held->future();
        if (!records.contains(uuid))
            co_return std::nullopt;
        co_return records.value(uuid);
    }
    QCoro::Task<QList<ZoltFileInfo>> queryAllFiles() override { co_return records.values(); }
    QCoro::Task<ZoltFileInfo> createFile(ZoltFileInfo info) override
    {
        records[info.uuid] = info;
        pushed << info.uuid;
        co_return info;
    }
    QCoro::Task<void> updateFile(ZoltFileInfo info) override
    {
        records[info.uuid] = info;
        pushed << info.uuid;
        co_return;
    }
    QCoro::Task<void> updateFileNotSend(ZoltFileInfo info) override
    {
        records[info.uuid] = info;
        localOnly << info.uuid;
        co_return;
    }
    QCoro::Task<void> deleteFile(QString uuid) override
    {
        records.remove(uuid);
        co_return;
    }
    QCoro::Task<void> downloadFile(QString uuid) override
    {
        downloads << uuid;
        const auto path = records.value(uuid).path;
        if (path && !path->isEmpty()) {
            QFile file(*path);
            if (file.open(QIODevice::WriteOnly))
                file.write("fetched");
        }
        co_return;
    }
    QCoro::Task<std::optional<QString>> localFilePath(ZoltFileInfo info) override { co_return info.path; }
    QCoro::Task<void> mergeRows(ZoltbakDataType, std::vector<base::Json>) override { co_return; }
    QCoro::Task<void> sendToZoltbak(std::vector<base::Json>, std::optional<DataChangeType>) override { co_return; }
};

class AssetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ConfigServiceImpl::resetForTesting();
        wait(ConfigServiceImpl::instance().init(home.file("config")));
        SpaceConfig space;
        space.uuid = "s1";
        space.name = "空间";
        space.storagePath = home.file("space");
        wait(SpaceConfigService::instance().addConfig(space));
    }
    void TearDown() override { ConfigServiceImpl::resetForTesting(); }

    ZoltWebAssetsFileManager manager(const QString &space = "s1")
    {
        return ZoltWebAssetsFileManager(space, files, [this](const QString &, const QString &id) { uploads << id; });
    }
    QString assets() const { return home.file("space/assets"); }

    base::test::TempHome home;
    MemoryFiles files;
    QStringList uploads;
};

} // namespace

TEST_F(AssetsTest, CreatedAssetIsStoredRecordedAndQueued)
{
    auto m = manager();
    const ZoltAssetsFile asset = *wait(m.createFile("image.png", QByteArray("png-bytes")));
    EXPECT_EQ(asset.name, "image.png");
    EXPECT_EQ(asset.size, 9);
    EXPECT_EQ(asset.path, assets() + "/" + asset.uuid + "/" + asset.uuid + ".png");
    EXPECT_EQ(asset.url, asset.path);
    const ZoltFileInfo record = files.records.value(asset.uuid);
    EXPECT_EQ(record.name, asset.uuid + ".png");
    EXPECT_EQ(record.mimeType, "image/png");
    EXPECT_EQ(record.storageType, "local");
    EXPECT_EQ(record.hash->size(), 64);
    EXPECT_EQ(uploads, QStringList{asset.uuid});
    EXPECT_EQ(*wait(m.readFile(asset.uuid)), QByteArray("png-bytes"));
}

TEST_F(AssetsTest, MissingLocalCopyIsRepointedAndFetchedWithoutPushing)
{
    ZoltFileInfo record;
    record.uuid = "a1";
    record.name = "a1.jpg";
    record.path = "/elsewhere/gone.jpg";
    files.records["a1"] = record;
    auto m = manager();
    const auto asset = wait(m.getFileInfo("a1"));
    ASSERT_TRUE(asset.has_value());
    EXPECT_EQ(asset->path, assets() + "/a1/a1.jpg");
    EXPECT_EQ(files.downloads, QStringList{"a1"});
    EXPECT_EQ(files.localOnly, QStringList{"a1"});
    EXPECT_TRUE(files.pushed.isEmpty());

    EXPECT_FALSE(wait(m.getFileInfo("nobody")).has_value());
    EXPECT_EQ(files.downloads.size(), 1);
}

// A viewer or editor may let go of its manager while a lookup of its still
// waits on the database; the lookup ends with the answer all the same.
TEST_F(AssetsTest, ALookupOutlivesTheManagerThatStartedIt)
{
    QDir().mkpath(assets() + "/a1");
    QFile copy(assets() + "/a1/a1.jpg");
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write("jpg");
    copy.close();
    ZoltFileInfo record;
    record.uuid = "a1";
    record.name = "a1.jpg";
    record.path = assets() + "/a1/a1.jpg";
    files.records["a1"] = record;
    files.gate = std::make_shared<QPromise<void>>();
    files.gate->start();
    QCoro::Task<std::optional<ZoltAssetsFile>> lookup = [&] {
        auto m = std::make_unique<ZoltWebAssetsFileManager>(manager());
        return m->getFileInfo("a1");
    }();
    files.gate->finish();
    files.gate.reset();
    const auto asset = wait(std::move(lookup));
    ASSERT_TRUE(asset.has_value());
    EXPECT_EQ(asset->path, assets() + "/a1/a1.jpg");
    EXPECT_TRUE(files.downloads.isEmpty());
}

TEST_F(AssetsTest, HostileRecordsStayInsideTheAssetsFolder)
{
    // A synchronised record naming a file outside, and one whose id climbs out.
    QFile outside(home.file("secret.txt"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("secret");
    outside.close();
    ZoltFileInfo pointing;
    pointing.uuid = "a2";
    pointing.name = "a2.txt";
    pointing.path = home.file("secret.txt");
    files.records["a2"] = pointing;
    ZoltFileInfo climbing;
    climbing.uuid = "../../x";
    climbing.name = "../../../evil.sh";
    files.records[climbing.uuid] = climbing;

    auto m = manager();
    EXPECT_FALSE(wait(m.readFile("a2")).has_value());
    EXPECT_EQ(wait(m.getFileInfo("a2"))->path, assets() + "/a2/a2.txt");
    EXPECT_THROW(wait(m.getAssetFilePath("a3", "../evil.sh")), base::UnsafePathError);
    climbing.path = home.file("gone");
    files.records[climbing.uuid] = climbing;
    EXPECT_THROW(wait(m.getFileInfo("../../x")), base::UnsafePathError);
    EXPECT_FALSE(QFile::exists(home.file("evil.sh")));
    QFile secret(home.file("secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::ReadOnly));
    EXPECT_EQ(secret.readAll(), "secret");
}

TEST_F(AssetsTest, UploadOfAnExistingFileOnly)
{
    auto m = manager();
    wait(m.uploadFile("u1", home.file("nothing-here")));
    EXPECT_TRUE(files.records.isEmpty());
    EXPECT_TRUE(uploads.isEmpty());
    QFile file(home.file("doc.pdf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF");
    file.close();
    wait(m.uploadFile("u1", home.file("doc.pdf")));
    EXPECT_EQ(files.records.value("u1").name, "u1.pdf");
    EXPECT_EQ(files.records.value("u1").size, 4);
    EXPECT_EQ(uploads, QStringList{"u1"});
}

TEST_F(AssetsTest, AnUnknownSpaceUsesTheDataRoot)
{
    auto m = manager("nobody");
    EXPECT_EQ(wait(m.getRootDir()), wait(local_store::TavrioPathUtils::getTavrioPath()));
    EXPECT_EQ(ZoltWebAssetsFileManager::mimeTypeFor("x.unknownext"), "application/octet-stream");
}

TEST_F(AssetsTest, ImagesAndLocalFilesBecomeRecordedAssetsOfTheSpace)
{
    QStringList console;
    base::setConsoleSinkForTesting([&](const QString &line) { console << line; });
    auto m = manager();
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "JPEG"));

    const auto image = wait(m.writeImage(jpeg));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->path, assets() + "/" + image->uuid + "/" + image->uuid + ".png");
    EXPECT_EQ(QImageReader(image->path).size(), QSize(6, 4));
    // The upload was started, not awaited: its record follows.
    QElapsedTimer deadline;
    deadline.start();
    while (!files.records.contains(image->uuid) && deadline.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(files.records.value(image->uuid).mimeType, "image/png");
    EXPECT_TRUE(console.contains("write image file,length: " + QString::number(jpeg.size())));

    const QString source = home.file("photo.jpg");
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(jpeg);
    file.close();
    const auto copied = wait(m.parseFile(source));
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->path, assets() + "/" + copied->uuid + "/" + copied->uuid + ".jpg");
    EXPECT_TRUE(console.contains("parse assets file: " + source));
    EXPECT_EQ(uploads, QStringList({image->uuid, copied->uuid}));
    // A file that is no image is not taken into the space.
    EXPECT_FALSE(wait(m.parseFile(home.file("secret.txt"))).has_value());
    base::setConsoleSinkForTesting({});
}
