#include "app/tests/fakes/fake_version_service.h"
#include "app/tests/support/timed_wait.h"
#include "app/utils/zolt_download_utils.h"
#include "base/error.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavrio;

TEST(ZoltDownloadUtils, WritesOnlyA200Body)
{
    QTemporaryDir dir;
    test::FakeVersionService fake;
    fake.files.insert("ok.bin", {QByteArray("body"), false});
    fake.files.insert("moved.bin", {QByteArray(), true, 302});
    fake.files.insert("empty.bin", {QByteArray(), true, 204});
    cloud_client::ZoltFile file;

    file.url = fake.fileUrl("ok.bin");
    const QString target = dir.filePath("out.bin");
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("a longer earlier content");
    old.close();
    test::finishWithin(ZoltDownloadUtils::downloadFile(file, target));
    QFile out(target);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), "body");

    file.url = fake.fileUrl("empty.bin");
    test::finishWithin(ZoltDownloadUtils::downloadFile(file, dir.filePath("none.bin")));
    EXPECT_FALSE(QFile::exists(dir.filePath("none.bin")));

    file.url = fake.fileUrl("moved.bin");
    EXPECT_THROW(test::finishWithin(ZoltDownloadUtils::downloadFile(file, dir.filePath("m.bin"))), base::Error);
    file.url = fake.fileUrl("missing.bin");
    EXPECT_THROW(test::finishWithin(ZoltDownloadUtils::downloadFile(file, dir.filePath("m.bin"))), base::Error);
    EXPECT_FALSE(QFile::exists(dir.filePath("m.bin")));

    file.url = QString();
    test::finishWithin(ZoltDownloadUtils::downloadFile(file, dir.filePath("u.bin")));
    EXPECT_FALSE(QFile::exists(dir.filePath("u.bin")));
}
