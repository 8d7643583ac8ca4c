#include "editor/utils/copy_utils.h"

#include "base/app_paths.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "editor/commons/service/copy_service.h"
#include "editor/commons/util/html.h"
#include "editor/tests/blocks/test_host.h"
#include "editor/tests/commons/fake_importer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

namespace editor::test {
namespace {

using base::test::wait;

class CopyUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override { QGuiApplication::clipboard()->setText("before"); }

    void select(int fromBlock, qint64 fromOffset, int toBlock, qint64 toOffset)
    {
        auto &blocks = surface->manager.blocks;
        surface->selection.setStart(blocks[size_t(fromBlock)]->getCursorPosition(TextPosition{fromOffset}));
        surface->selection.setEnd(blocks[size_t(toBlock)]->getCursorPosition(TextPosition{toOffset}));
    }
    QString text() const { return QGuiApplication::clipboard()->mimeData()->text(); }

    base::test::TempHome home;
    CopyService service;
    std::unique_ptr<EditSurface> surface = surfaceWith(
        {paragraph("first"), paragraph("second"), paragraph("third")});
};

TEST_F(CopyUtilsTest, NoSelectionLeavesTheClipboard)
{
    wait(CopyUtils::copySelectText(surface->selection, surface->manager));
    wait(CopyUtils::copySelectMarkdown(surface->selection, surface->manager));
    EXPECT_EQ(text(), "before");
}

struct WalkCase
{
    const char *name;
    int fromBlock;
    qint64 fromOffset;
    int toBlock;
    qint64 toOffset;
    const char *plain;
    const char *markdown;
};

class CopySelection : public CopyUtilsTest, public ::testing::WithParamInterface<WalkCase>
{};

TEST_P(CopySelection, WalksTheSelectedBlocks)
{
    const WalkCase &c = GetParam();
    select(c.fromBlock, c.fromOffset, c.toBlock, c.toOffset);
    wait(CopyUtils::copySelectText(surface->selection, surface->manager));
    EXPECT_EQ(text().toStdString(), c.plain);
    wait(CopyUtils::copySelectMarkdown(surface->selection, surface->manager));
    EXPECT_EQ(text().toStdString(), c.markdown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopySelection,
    ::testing::Values(WalkCase{"InsideOneParagraph", 0, 1, 0, 4, "irs", "irs"},
                      WalkCase{"AcrossThreeBlocks", 0, 2, 2, 3, "rst\nsecond\nthi", "rst\n\nsecond\n\nthi"},
                      WalkCase{"Backwards", 2, 3, 0, 2, "rst\nsecond\nthi", "rst\n\nsecond\n\nthi"},
                      WalkCase{"EndsAtOffsetZero", 0, 3, 1, 0, "st\n", "st\n\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CopyUtilsTest, CopyAllWritesOwnItemThatPastesBack)
{
    surface = surfaceWith({paragraph("a"), paragraph("b")});
    wait(CopyUtils::copyAll(surface->manager, service));
    EXPECT_EQ(text(), "\na\nb");
    const QString html = QGuiApplication::clipboard()->mimeData()->html();
    ASSERT_TRUE(service.copyId);
    EXPECT_TRUE(html.startsWith(CopyService::clipboardHeader() + *service.copyId + "'><p>a</p>")) << html.toStdString();
    EXPECT_TRUE(html.endsWith("</body></html>"));
    QTemporaryDir assetsDir;
    FakeImporter assets(assetsDir.path());
    CopyService restarted;
    const auto pasted = wait(parseHtmlBlockElements(restarted, assets, html));
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_EQ(pasted[1]->getText(), "b");
}

TEST_F(CopyUtilsTest, CopyAllTextOnlyStillMakesANewCopy)
{
    wait(CopyUtils::copyAll(surface->manager, service));
    const auto firstId = service.copyId;
    wait(CopyUtils::copyAll(surface->manager, service, true));
    EXPECT_NE(service.copyId, firstId);
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasHtml());
    EXPECT_EQ(text(), "\nfirst\nsecond\nthird");
    CopyService restarted;
    wait(restarted.readCopyCache(base::documentsDir()));
    EXPECT_EQ(restarted.copyId, service.copyId);
}

TEST_F(CopyUtilsTest, CopyAllOfAnEmptyDocument)
{
    surface = surfaceWith({paragraph("")});
    wait(CopyUtils::copyAll(surface->manager, service));
    EXPECT_EQ(text(), "\n");
}

} // namespace
} // namespace editor::test
