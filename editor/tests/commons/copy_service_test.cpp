#include "editor/commons/service/copy_service.h"
#include "editor/commons/util/html.h"
#include "editor/tests/commons/fake_importer.h"

#include "base/app_paths.h"
#include "base/json_util.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "editor/block/element/pryx_code_element.h"
#include "editor/block/element/pryx_text_element.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace editor::test {
namespace {

using base::test::wait;

QString cachePath() { return base::documentsDir() + "/copyCache"; }

QString jsonOf(const PryxElements &elements)
{
    base::Json list = base::Json::array();
    for (const auto &element : elements)
        list.push_back(element->toJson());
    return base::fromStd(list.dump());
}

PryxElements sampleElements()
{
    auto heading = PryxTextElement::make({.text = "标题", .type = "title", .level = 2});
    auto paragraph = PryxTextElement::make(
        {.itemType = "check",
         .checked = true,
         .children = TextRuns{PryxTextElement::make({.text = "红", .color = 0xFFFF0000, .bold = true}),
                              PryxTextElement::make({.text = " link", .url = "https://example.test"})},
         .indent = 2});
    auto code = std::make_shared<PryxCodeElement>("int x = 1;\n", "cpp");
    return {heading, paragraph, code};
}

class CopyServiceTest : public ::testing::Test
{
protected:
    base::test::TempHome home;
    QTemporaryDir assetsDir;
    FakeImporter assets{assetsDir.path()};
    CopyService service;

    QString clipboardHtml() const { return QGuiApplication::clipboard()->mimeData()->html(); }
    QString clipboardText() const { return QGuiApplication::clipboard()->mimeData()->text(); }
};

TEST_F(CopyServiceTest, EmptyCopyWritesHeaderAndEmptyCache)
{
    wait(service.copyPryxElements({}));
    ASSERT_TRUE(service.copyId);
    EXPECT_EQ(clipboardHtml(), CopyService::clipboardHeader() + *service.copyId + "'>\n</body>\n");
    EXPECT_EQ(clipboardText(), "");
    QFile file(cachePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("{\"copyId\":\"") + service.copyId->toUtf8() + "\",\"copyContent\":\"[]\"}");
}

TEST_F(CopyServiceTest, CopyIdIsVersionOneUuid)
{
    wait(service.copyPryxElements({}));
    const QString first = *service.copyId;
    wait(service.copyPryxElements({}));
    EXPECT_NE(*service.copyId, first);
    const QRegularExpression v1("^[0-9a-f]{8}-[0-9a-f]{4}-1[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    EXPECT_TRUE(v1.match(first).hasMatch()) << first.toStdString();
}

TEST_F(CopyServiceTest, CacheFileIsUserOnlyEvenWhenItExistedWider)
{
    QDir().mkpath(base::documentsDir());
    {
        QFile old(cachePath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    ::chmod(QFile::encodeName(cachePath()).constData(), 0644);
    wait(service.saveCopyCache(sampleElements()));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(cachePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ::unlink(QFile::encodeName(cachePath()).constData());
    wait(service.saveCopyCache(sampleElements()));
    ASSERT_EQ(::stat(QFile::encodeName(cachePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(CopyServiceTest, OwnCopyPastesBackInProcessAndAfterRestart)
{
    const PryxElements copied = sampleElements();
    wait(service.copyPryxElements(copied));
    const QString html = clipboardHtml();
    EXPECT_EQ(clipboardText(), "标题\n红 link\n\n");

    // Same process: from memory, even with the cache file gone.
    QFile::rename(cachePath(), cachePath() + ".away");
    const PryxElements first = wait(parseHtmlBlockElements(service, assets, html));
    const PryxElements second = wait(parseHtmlBlockElements(service, assets, html));
    EXPECT_EQ(jsonOf(first), jsonOf(copied));
    ASSERT_EQ(first.size(), 3u);
    EXPECT_NE(first[0], copied[0]);
    EXPECT_NE(first[0], second[0]);
    QFile::rename(cachePath() + ".away", cachePath());

    // A restart: a fresh service finds the copy through the cache file.
    CopyService restarted;
    const PryxElements afterRestart = wait(parseHtmlBlockElements(restarted, assets, html));
    EXPECT_EQ(jsonOf(afterRestart), jsonOf(copied));
    EXPECT_EQ(restarted.copyId, service.copyId);

    // A later copy overwrote the cache: the old HTML is foreign again.
    wait(service.copyPryxElements({PryxTextElement::make({.text = "later"})}));
    CopyService again;
    const auto own = wait(parseCopyIdElement(again, html));
    EXPECT_FALSE(own);
}

TEST_F(CopyServiceTest, CopyIdMatchesExactly)
{
    wait(service.copyPryxElements(sampleElements()));
    QString html = clipboardHtml();
    html.replace(*service.copyId, service.copyId->toUpper());
    EXPECT_FALSE(wait(parseCopyIdElement(service, html)));
}

TEST_F(CopyServiceTest, ForeignHtmlNeverReadsTheCache)
{
    QDir().mkpath(base::documentsDir());
    QFile garbage(cachePath());
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not json");
    garbage.close();
    EXPECT_FALSE(wait(parseCopyIdElement(service, "<p>x</p>")));
    EXPECT_FALSE(wait(parseCopyIdElement(service, "<html><body class='x'>y</body></html>")));
    // A copy id that must be looked up does read it, and the bad file fails the paste.
    EXPECT_ANY_THROW(wait(parseCopyIdElement(service, "<body copyid='abc'>y</body>")));
}

TEST_F(CopyServiceTest, CacheWithoutCopyIdGivesNoCopy)
{
    QDir().mkpath(base::documentsDir());
    QFile file(cachePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"copyContent\":\"[]\"}");
    file.close();
    service.copyId = "other";
    EXPECT_FALSE(wait(parseCopyIdElement(service, "<body copyid='abc'>y</body>")));
    EXPECT_FALSE(service.copyId);
}

TEST_F(CopyServiceTest, ReadCacheOfMissingFileChangesNothing)
{
    service.copyId = "kept";
    wait(service.readCopyCache(home.path() + "/nowhere"));
    EXPECT_EQ(service.copyId, "kept");
}

} // namespace
} // namespace editor::test
