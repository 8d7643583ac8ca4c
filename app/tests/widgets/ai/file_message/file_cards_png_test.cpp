/*
 * Renders file cards, the reader and the action menu to PNG files for viewing, once in light and
 * once in dark. Cards get their state from snapshots written just before they are constructed, so
 * no transfer runs. The assertions cover loading and saving only; how the pictures look is not
 * compared with anything. Audio, video and reader widgets load their files in the background, so
 * those tests wait for them before they grab the picture.
 */
#include "app/tests/widgets/ai/file_message/file_card_fixtures.h"
#include "app/tests/widgets/ai/file_message/media_clips.h"
#include "app/tests/widgets/desk/desk_theme.h"
#include "app/widgets/ai/file_message/audio_message_card.h"
#include "app/widgets/ai/file_message/file_action_menu.h"
#include "app/widgets/ai/file_message/file_card_snapshot.h"
#include "app/widgets/ai/file_message/file_message_card.h"
#include "app/widgets/ai/file_message/markdown_content_loader.h"
#include "app/widgets/ai/file_message/markdown_reader_page.h"
#include "app/widgets/ai/file_message/video_message_card.h"

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace tavrio {
namespace {

using base::Json;
using S = FileDownloadState;

// The parameter is true for the dark run and false for the light one; it also selects the suffix
// of the file names, which keeps the two runs from overwriting each other.
class FileCardsPng : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override { FileCardSnapshots::resetForTesting(); }
    void TearDown() override { FileCardSnapshots::resetForTesting(); }

    // A card for `name` in the given state, through the snapshot table.
    FileMessageCard *card(QWidget *parent, const QString &name, const FileCardSnapshot &snapshot, bool local = false,
                          qint64 size = 1572864)
    {
        // A new fileId per card, as several cards in one picture share a file name but not a
        // state.
        const QString id = QStringLiteral("png-%1").arg(++_n);
        FileCardSnapshots::write(id, snapshot);
        // The parent widget owns the card, so the caller must not delete it.
        return new FileMessageCard(
            test::fileMessage(Json{{"fileId", base::toStd(id)}, {"fileName", base::toStd(name)}, {"fileSize", size}}),
            local, parent);
    }

    // Lays the page out at the given width, sizes it to the height its content needs there, and
    // writes the picture.
    void save(QWidget &page, const QString &name, int width)
    {
        page.setAutoFillBackground(true);
        page.resize(width, 100);
        page.show();
        // The height can only be asked for once the width is set, as wrapped text depends on it.
        // Layouts that do not trade width for height report -1, and then the size hint is used.
        page.resize(width, page.heightForWidth(width) > 0 ? page.heightForWidth(width) : page.sizeHint().height());
        // Lets the event loop handle the pending layout and paint events before the grab.
        QTest::qWait(30);
        const QString file = name + QString::fromUtf8(test::ScopedBrightness::suffix(GetParam()));
        // Checked from the grab, not read back: the gallery is shared by every
        // run on the machine, and another run may be writing the same file.
        const QImage picture = page.grab().toImage();
        EXPECT_FALSE(picture.isNull()) << name.toStdString();
        ASSERT_TRUE(picture.save(ui_kit::test::galleryPath(file))) << name.toStdString();
    }

    base::test::TempHome home;
    int _n = 0;
};

TEST_P(FileCardsPng, FileRowsAndPlaceholdersInEveryState)
{
    // Declared before the page, so the brightness holds while the widgets are built and painted
    // and is given back only after they are destroyed.
    test::ScopedBrightness brightness(GetParam());
    QWidget page;
    auto *grid = new QGridLayout(&page);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setSpacing(12);
    // No file is written at this path; the rows that use it show as completed because the table
    // says so.
    const QString path = home.file(QStringLiteral("x"));
    const std::vector<std::pair<QString, FileCardSnapshot>> rows = {
        {QStringLiteral("季度报告.pdf"), {S::idle, 0, std::nullopt, std::nullopt}},
        {QStringLiteral("会议纪要.md"), {S::downloading, 0.42, std::nullopt, std::nullopt}},
        {QStringLiteral("数据.xlsx"), {S::failed, 0.3, QStringLiteral("设备未连接，请检查网络"), std::nullopt}},
        {QStringLiteral("归档.zip"), {S::failed, 0, std::nullopt, std::nullopt}},
        {QStringLiteral("一个名字特别特别长的演示文稿最终版本（修订）.pptx"), {S::completed, 1, std::nullopt, path}},
        {QStringLiteral("录音.mp3"), {S::idle, 0, std::nullopt, std::nullopt}},
        {QStringLiteral("演示.mp4"), {S::downloading, 0.66, std::nullopt, std::nullopt}},
        {QStringLiteral("访谈.wav"), {S::failed, 0, QStringLiteral("文件校验失败: SHA256 不匹配"), std::nullopt}},
    };
    int i = 0;
    for (const auto &[name, snapshot] : rows) {
        // Fills two columns from left to right: card 0 goes to row 0, column 0, card 3 to row 1,
        // column 1.
        grid->addWidget(card(&page, name, snapshot), i / 2, i % 2);
        ++i;
    }
    // After eight cards i is 8, so this one opens row 4. It is the only local one, which changes
    // its text.
    grid->addWidget(card(&page, QStringLiteral("本机笔记.txt"), {S::completed, 1, std::nullopt, path}, true), i / 2,
                    i % 2);
    save(page, QStringLiteral("file_cards_rows"), 720);
}

TEST_P(FileCardsPng, ImageCardsInEveryState)
{
    test::ScopedBrightness brightness(GetParam());
    QImage image(640, 480, QImage::Format_RGB32);
    // A gradient makes scaling and cropping visible. The channels stay in range: red ends at 40 +
    // 159 = 199 and green at 90 + 95 = 185.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(40 + x / 4, 90 + y / 5, 160));
    const QString png = home.file(QStringLiteral("photo.png"));
    ASSERT_TRUE(image.save(png));
    // The file exists but cannot be decoded, which leads to the load error rather than to a
    // missing file.
    const QString broken = home.file(QStringLiteral("broken.png"));
    test::writeBytes(broken, "not a png");
    QWidget page;
    auto *grid = new QGridLayout(&page);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setSpacing(12);
    const std::vector<std::pair<QString, FileCardSnapshot>> rows = {
        {QStringLiteral("风景.jpg"), {S::idle, 0, std::nullopt, std::nullopt}},
        {QStringLiteral("风景.jpg"), {S::downloading, 0.37, std::nullopt, std::nullopt}},
        {QStringLiteral("风景.jpg"), {S::failed, 0, QStringLiteral("下载完成但文件不存在: /tmp/x"), std::nullopt}},
        {QStringLiteral("照片.png"), {S::completed, 1, std::nullopt, png}},
        {QStringLiteral("坏图.png"), {S::completed, 1, std::nullopt, broken}},
    };
    int i = 0;
    for (const auto &[name, snapshot] : rows) {
        auto *c = card(&page, name, snapshot, false, 245760);
        c->setFixedWidth(300);
        // Aligned to the top, so a short card is not stretched to the height of its neighbours in
        // the row.
        grid->addWidget(c, i / 3, i % 3, Qt::AlignTop);
        ++i;
    }
    save(page, QStringLiteral("file_cards_images"), 960);
}

TEST_P(FileCardsPng, AudioAndVideoCards)
{
    // The clips are made on the spot, so the test is skipped where the tool is absent.
    if (!test::haveFfmpeg())
        GTEST_SKIP() << "ffmpeg is not installed";
    test::ScopedBrightness brightness(GetParam());
    const QString audio = test::makeClip(home.path(), QStringLiteral("a.m4a"), 75);
    // One landscape and one portrait clip, to show how the card treats both shapes.
    const QString wide = test::makeClip(home.path(), QStringLiteral("w.mp4"), 4, 320, 180);
    const QString tall = test::makeClip(home.path(), QStringLiteral("t.mp4"), 4, 180, 320);
    // An empty path stands for a clip that could not be made.
    ASSERT_FALSE(audio.isEmpty() || wide.isEmpty() || tall.isEmpty());
    QWidget page;
    auto *column = new QVBoxLayout(&page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto *a = new AudioMessageCard(audio, QStringLiteral("语音备忘.m4a"), 612000, &page);
    auto *w = new VideoMessageCard(wide, QStringLiteral("产品演示.mp4"), 3145728, &page);
    auto *t = new VideoMessageCard(tall, QStringLiteral("竖屏录像.mp4"), 1048576, &page);
    column->addWidget(a);
    column->addWidget(w);
    column->addWidget(t);
    page.setAutoFillBackground(true);
    page.resize(352, 900);
    page.show();
    // Duration and metadata arrive through the event loop after the widgets are built; grabbing
    // earlier would show cards without them.
    ASSERT_TRUE(
        test::waitFor([&] { return a->durationMs() > 0 && w->metadataLoaded() && t->metadataLoaded(); }, 15000));
    // Metadata alone does not give the portrait card its frame size, so that is awaited
    // separately.
    ASSERT_TRUE(test::waitFor([&] { return t->frameSize().isValid() && !t->frameSize().isEmpty(); }, 15000));
    QTest::qWait(300);
    // The height is taken only now, as the hint can change once the videos have reported their
    // sizes.
    page.resize(352, page.sizeHint().height());
    QTest::qWait(50);
    const QString file = QStringLiteral("file_cards_media")
                         + QString::fromUtf8(test::ScopedBrightness::suffix(GetParam()));
    ASSERT_TRUE(test::savePng(page, file));
}

TEST_P(FileCardsPng, TheReaderAndTheMenu)
{
    test::ScopedBrightness brightness(GetParam());
    const QString md = home.file(QStringLiteral("周报.md"));
    // Touches each kind of block once: heading, bold text, list, table, quote, inline code and
    // link.
    test::writeBytes(
        md,
        QByteArray(
            "# 本周进展\n\n完成了**文件卡片**与阅读器。\n\n- 下载与校验\n- 音视频播放\n\n"
            "| 项目 | 状态 |\n|---|---|\n| 图片 | 完成 |\n\n> 下周继续。\n\n`code` 与 [链接](https://example.com)\n"));
    MarkdownReaderPage reader(QStringLiteral("周报.md"), md);
    // The reader loads its file after construction, so the grab has to wait until there is
    // content.
    ASSERT_TRUE(test::waitFor([&] { return reader.loader()->content().has_value(); }, 3000));
    reader.resize(640, 480);
    reader.show();
    QTest::qWait(30);
    ASSERT_TRUE(test::savePng(reader, QStringLiteral("file_reader")
                                          + QString::fromUtf8(test::ScopedBrightness::suffix(GetParam()))));

    const QString bad = home.file(QStringLiteral("bad.txt"));
    // The bytes 0xFF and 0xFE occur in no valid UTF-8 text, which brings the reader to its error
    // page.
    test::writeBytes(bad, QByteArray("\xff\xfe", 2));
    MarkdownReaderPage failed(QStringLiteral("bad.txt"), bad);
    // Waits for the end of loading, not for content, which a failed load need not deliver.
    ASSERT_TRUE(test::waitFor([&] { return !failed.loader()->isLoading(); }, 3000));
    failed.resize(480, 300);
    failed.show();
    QTest::qWait(30);
    ASSERT_TRUE(test::savePng(failed, QStringLiteral("file_reader_error")
                                          + QString::fromUtf8(test::ScopedBrightness::suffix(GetParam()))));

    QWidget page;
    page.setAutoFillBackground(true);
    auto *row = new QHBoxLayout(&page);
    // The two panels are given different file kinds, so their entries can be compared side by
    // side.
    row->addWidget(new FileActionMenuPanel(QStringLiteral("markdown"), &page), 0, Qt::AlignTop);
    row->addWidget(new FileActionMenuPanel(QStringLiteral("video"), &page), 0, Qt::AlignTop);
    page.resize(520, 300);
    page.show();
    QTest::qWait(30);
    ASSERT_TRUE(test::savePng(page, QStringLiteral("file_action_menu")
                                        + QString::fromUtf8(test::ScopedBrightness::suffix(GetParam()))));
}

// Names the runs by brightness, so a filter can select for example
// "Brightness/FileCardsPng.ImageCardsInEveryState/Dark".
INSTANTIATE_TEST_SUITE_P(Brightness, FileCardsPng, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "Dark" : "Light"; });

} // namespace
} // namespace tavrio
