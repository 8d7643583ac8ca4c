#include "app/widgets/file/file_opener.h"

#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

// Catches what would go to the desktop's file manager as a plain folder.
class FolderCatcher final : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    void handle(const QUrl &url) { urls << url; }
};

} // namespace

TEST(FileOpener, ShowInFolderAsksTheFileManagerElseOpensTheFolder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("报告 \"终稿\";rm -rf.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    FolderCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "handle");

    QStringList asked;
    FileOpener::setShowItemsForTesting([&](const QStringList &uris) -> std::optional<QString> {
        asked = uris;
        return std::nullopt;
    });
    EXPECT_TRUE(FileOpener::showInFolder(path));
    EXPECT_EQ(asked, QStringList{QUrl::fromLocalFile(path).toString()});
    EXPECT_TRUE(catcher.urls.isEmpty());

    // No file manager on the bus: its folder opens instead, still without a shell.
    FileOpener::setShowItemsForTesting([](const QStringList &) -> std::optional<QString> {
        return QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown");
    });
    EXPECT_TRUE(FileOpener::showInFolder(path));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.front(), QUrl::fromLocalFile(dir.path()));

    EXPECT_FALSE(FileOpener::showInFolder(dir.filePath(QStringLiteral("gone.txt"))));
    EXPECT_EQ(FileOpener::lastError(), QStringLiteral("文件不存在"));
    FileOpener::setShowItemsForTesting({});
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

#include "file_opener_test.moc"
