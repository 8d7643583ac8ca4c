/*
 * Checks which view a file card picks and what text it shows for a given download state. Tests
 * write a snapshot first and then construct the card, which starts from that snapshot, so no
 * client or download is needed. The view comes from the card's content(), and a failed cast means
 * the wrong kind was chosen for the file name.
 */
#include "app/tests/widgets/ai/file_message/file_card_fixtures.h"
#include "app/widgets/ai/file_message/file_card_snapshot.h"
#include "app/widgets/ai/file_message/file_message_card.h"
#include "app/widgets/ai/file_message/file_row_view.h"
#include "app/widgets/ai/file_message/image_file_view.h"
#include "app/widgets/ai/file_message/media_placeholder_view.h"
#include "base/testing/temp_home.h"

#include <gtest/gtest.h>

namespace tavrio {
namespace {

using base::Json;
using S = FileDownloadState;

class FileCardViewsTest : public ::testing::Test
{
protected:
    void SetUp() override { FileCardSnapshots::resetForTesting(); }
    void TearDown() override { FileCardSnapshots::resetForTesting(); }

    // Returns a card the fixture owns. The counter gives each one a fileId of its own, so no card
    // picks up a snapshot written for another.
    FileMessageCard *card(const char *name, const FileCardSnapshot &snapshot, bool local = false)
    {
        const QString id = QStringLiteral("v%1").arg(++_n);
        // Must come before the card is constructed, as the state reads the table at that point.
        FileCardSnapshots::write(id, snapshot);
        _cards.push_back(std::make_unique<FileMessageCard>(
            test::fileMessage(Json{{"fileId", base::toStd(id)}, {"fileName", name}, {"fileSize", 1536}}), local));
        return _cards.back().get();
    }

    base::test::TempHome home;
    int _n = 0;
    // Declared after the home, so the cards are destroyed before it.
    std::vector<std::unique_ptr<FileMessageCard>> _cards;
};

TEST_F(FileCardViewsTest, AMessageWithoutMetadataShowsItsContentAsAPdfToFetch)
{
    FileMessageCard card(test::fileMessage(Json(), QStringLiteral("report.pdf")), false);
    auto *row = qobject_cast<FileRowView *>(card.content());
    ASSERT_TRUE(row);
    // With no metadata the size is 0, and the type follows from the content used as file name.
    EXPECT_EQ(row->detailTexts(), (QStringList{"0 B", "点按从远程下载"}));
    EXPECT_GE(row->minimumHeight(), FileRowView::kMinHeight);
    EXPECT_LE(row->maximumHeight(), FileRowView::kMaxHeight);
}

TEST_F(FileCardViewsTest, FileRowsSayWhereTheDownloadStands)
{
    // The size is 1536 / 1024 = 1.5 KB, and 0.426 is rounded to 43%. A failure without a message
    // falls back to a general retry text. Completed rows join size and state in one text, while
    // the others have two.
    const std::tuple<FileCardSnapshot, bool, QStringList> rows[] = {
        {{S::downloading, 0.426, std::nullopt, std::nullopt}, false, {"1.5 KB", "43%"}},
        {{S::failed, 0, std::nullopt, std::nullopt}, false, {"1.5 KB", "下载失败，点按重试"}},
        {{S::failed, 0, QStringLiteral("源文件路径为空"), std::nullopt}, false, {"1.5 KB", "源文件路径为空"}},
        {{S::completed, 1, std::nullopt, QStringLiteral("/x")}, false, {"1.5 KB · 下载完成"}},
        {{S::completed, 1, std::nullopt, QStringLiteral("/x")}, true, {"1.5 KB · 本地文件"}},
    };
    for (const auto &[snapshot, local, texts] : rows) {
        auto *row = qobject_cast<FileRowView *>(card("notes.md", snapshot, local)->content());
        ASSERT_TRUE(row);
        EXPECT_EQ(row->detailTexts(), texts) << texts.join(u'|').toStdString();
    }
}

TEST_F(FileCardViewsTest, MediaNotYetLocalShowsItsPlaceholderAndImagesTheirPreviewState)
{
    // The table holds no local path, so the card shows a placeholder instead of a player.
    auto *audio = qobject_cast<MediaPlaceholderView *>(card("a.mp3", {S::downloading, 0.42, {}, {}})->content());
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->labelText(), QStringLiteral("加载音频中... 42%"));
    EXPECT_EQ(audio->iconGlyph(), QStringLiteral("music_note"));
    auto *video = qobject_cast<MediaPlaceholderView *>(card("v.mp4", {S::idle, 0, {}, {}})->content());
    ASSERT_TRUE(video);
    EXPECT_EQ(video->iconGlyph(), QStringLiteral("video_file"));

    // The last entry counts as completed by the table although its file does not exist; the view
    // finds that out when it loads the picture and shows the load error.
    const std::pair<FileCardSnapshot, QStringList> images[] = {
        {{S::idle, 0, {}, {}}, {"p.png"}},
        {{S::downloading, 0.5, {}, {}}, {"加载图片中... 50%"}},
        {{S::failed, 0, QStringLiteral("断开"), {}}, {"断开"}},
        {{S::completed, 1, {}, QStringLiteral("/no/such.png")}, {"图片加载失败"}},
    };
    for (const auto &[snapshot, texts] : images) {
        auto *view = qobject_cast<ImageFileView *>(card("p.png", snapshot)->content());
        ASSERT_TRUE(view);
        EXPECT_EQ(view->previewTexts(), texts);
    }
}

} // namespace
} // namespace tavrio
