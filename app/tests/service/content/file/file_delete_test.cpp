#include "app/service/file/file_manager_service_impl.h"
#include "app/service/file/file_reference_scan_helper.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/tests/service/content/file/file_test_support.h"
#include "base/box/box.h"
#include "base/testing/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace tavrio;
using base::test::wait;
using test::fileUuid;

namespace {

struct DeleteCase
{
    const char *name;
    // Where the record's path points; the test makes the files it names.
    enum class Path { insideAssets, outside, linkOutOfAssets, climbsOut, empty, relative, goneFromDisk } path;
    // The file the path names is gone afterwards.
    bool removesDiskFile;
};

void PrintTo(const DeleteCase &c, std::ostream *out)
{
    *out << c.name;
}

void writeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("picture");
}

class DeleteFileTest : public test::FileAreaTest, public ::testing::WithParamInterface<DeleteCase>
{
};

TEST_P(DeleteFileTest, RemovesOnlyFilesInsideTheSpacesAssetFolder)
{
    const DeleteCase &c = GetParam();
    const QString uuid = fileUuid(1);
    const QString inside = QString(assetsDir() + u'/' + uuid + u'/' + uuid + QStringLiteral(".png"));
    const QString secret = home.file(QStringLiteral("elsewhere/secret.txt"));
    writeFile(secret);
    QString path;
    QString target;
    switch (c.path) {
    case DeleteCase::Path::insideAssets:
        writeFile(inside);
        path = target = inside;
        break;
    case DeleteCase::Path::outside:
        path = target = secret;
        break;
    case DeleteCase::Path::linkOutOfAssets:
        QDir().mkpath(QFileInfo(inside).absolutePath());
        ASSERT_TRUE(QFile::link(secret, inside));
        path = inside;
        target = secret;
        break;
    case DeleteCase::Path::climbsOut:
        QDir().mkpath(assetsDir());
        path = QString(assetsDir() + QStringLiteral("/../../elsewhere/secret.txt"));
        target = secret;
        break;
    case DeleteCase::Path::relative:
        path = QStringLiteral("elsewhere/secret.txt");
        target = secret;
        break;
    case DeleteCase::Path::empty:
        target = secret;
        break;
    case DeleteCase::Path::goneFromDisk:
        path = inside;
        target = secret;
        break;
    }
    createFile(uuid, 7, path.isEmpty() ? std::nullopt : std::optional<QString>(path));
    createFile(fileUuid(2), 8);
    createNote(QStringLiteral("n1"), QStringLiteral("笔记"), imagesContent({uuid, fileUuid(2)}));
    settle();
    auto &scanner = FileReferenceScanHelper::getInstance(spaceId);
    wait(scanner.scanAllDataReferences());
    ASSERT_TRUE(scanner.cacheBox()->contains(QString(QStringLiteral("refs.") + uuid)));

    wait(FileManagerServiceImpl::getInstance(spaceId).deleteFile(uuid));
    EXPECT_EQ(QFileInfo::exists(target), !c.removesDiskFile);
    EXPECT_TRUE(QFileInfo::exists(secret));
    EXPECT_FALSE(wait(ZoltFileServiceImpl::getInstance(spaceId).queryFile(uuid)));
    EXPECT_FALSE(scanner.cacheBox()->contains(QString(QStringLiteral("refs.") + uuid)));
    EXPECT_TRUE(scanner.cacheBox()->contains(QString(QStringLiteral("refs.") + fileUuid(2))));
    // Deleting again, or a file never recorded, changes nothing.
    wait(FileManagerServiceImpl::getInstance(spaceId).deleteFile(uuid));
    wait(FileManagerServiceImpl::getInstance(spaceId).deleteFile(fileUuid(42)));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DeleteFileTest,
    ::testing::Values(DeleteCase{"insideAssets", DeleteCase::Path::insideAssets, true},
                      DeleteCase{"outsideInTheHome", DeleteCase::Path::outside, false},
                      DeleteCase{"linkOutOfAssets", DeleteCase::Path::linkOutOfAssets, false},
                      DeleteCase{"climbsOutOfAssets", DeleteCase::Path::climbsOut, false},
                      DeleteCase{"relativePath", DeleteCase::Path::relative, false},
                      DeleteCase{"emptyPath", DeleteCase::Path::empty, false},
                      DeleteCase{"goneFromDisk", DeleteCase::Path::goneFromDisk, false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
