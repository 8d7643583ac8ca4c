/*
 * Exports notes as PNG files from the phone's export page, in the light and the dark theme, and
 * checks the preview, the settings and the written image. The fixture swaps the file dialogs for a
 * scripted backend, so a test first sets the path to answer and then taps the export button. The
 * page is pushed on the route history from the note list, and a finished export or a note that
 * cannot be exported leads back from it. Settings are changed through a widget and read from the
 * controller, or the other way round, which ties the two together.
 */
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/tests/view/desktop/note/block_picture_checks.h"
#include "app/tests/view/desktop/note/image_preview_steps.h"
#include "app/tests/view/mobile/note/mobile_note_extras_fixture.h"
#include "app/view/desktop/settings/blocks/settings_switch.h"
#include "app/view/mobile/note/export/mobile_note_export_texts.h"
#include "app/view/mobile/note/export/mobile_note_export_view.h"
#include "app/view/mobile/note/export/note_export_chip.h"
#include "app/view/mobile/note/export/note_export_palette.h"
#include "app/view/mobile/note/export/note_export_preview.h"
#include "app/view/mobile/note/export/note_export_swatch.h"
#include "app/view/mobile/search/mobile_text_button.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/file/file_dialog_service.h"

#include <QLineEdit>
#include <QProcess>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

namespace ext = mobile_note_export_texts;

// Answers file dialogs without showing one. It notes the suggested file names in the order of the
// calls, so a test can check both how often a save was asked for and under what name.
class ScriptedSaves final : public FileDialogBackend
{
public:
    // Read at the moment of the save, so it can change between two taps. Empty means that the user
    // cancelled, which is also the state each test starts in.
    std::optional<QString> answer;
    QStringList suggested;
    QCoro::Task<QStringList> openFiles(QWidget *, QString, FileFilter, bool) override { co_return {}; }
    QCoro::Task<std::optional<QString>> saveFile(QWidget *, QString, QString name, FileFilter) override
    {
        suggested << name;
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> pickFolder(QWidget *, QString) override { co_return std::nullopt; }
};

// The parameter is the theme: true for dark, false for light.
class MobileNoteExportPageTest : public MobileNoteExtrasTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        MobileNoteExtrasTest::SetUp();
        useTheme(GetParam());
        // Shared with the dialog service, so the fixture can still set the answer and read the
        // names after handing the backend over.
        saves = std::make_shared<ScriptedSaves>();
        FileDialogService::setBackendForTesting(saves);
        go(QStringLiteral("/mobile/note"));
    }
    void TearDown() override
    {
        FileDialogService::resetForTesting();
        MobileNoteExtrasTest::TearDown();
    }
    // Returns the export view, which can be the route's page itself or a child of it. Pass false
    // for loads when the page is expected to leave by itself: nothing then waits for the preview,
    // and the returned pointer should not be used. A preview that does not come within 10 seconds
    // is reported, yet the view is still returned, so callers assert only that it is not null.
    MobileNoteExportView *open(const QString &noteId, bool loads = true)
    {
        GlobalRouteHistoryService::instance().push(
            page(), NavigationHelper::createPageItem(QStringLiteral("/mobile/note/export/") + noteId));
        settleUi();
        auto *view = qobject_cast<MobileNoteExportView *>(page());
        if (!view && page())
            view = page()->findChild<MobileNoteExportView *>();
        if (view && loads)
            EXPECT_TRUE(waitUntil([view] { return view->shownState() == QStringLiteral("preview"); }, 10000))
                << view->shownState().toStdString() << " " << Toast::lastMessage().toStdString();
        settleUi();
        return view;
    }
    // Finds a pattern chip by its exact label, or gives null when the page has no such chip.
    static NoteExportChip *chip(MobileNoteExportView *view, const QString &label)
    {
        for (NoteExportChip *c : view->patternChips())
            if (c->text() == label)
                return c;
        return nullptr;
    }

    std::shared_ptr<ScriptedSaves> saves;
    // GoogleTest builds a new fixture for every test, so each one writes to an empty folder that
    // is removed with it.
    QTemporaryDir out;
};

TEST_P(MobileNoteExportPageTest, ExportsThePreviewAtTwiceItsSizeOnTheChosenBackground)
{
    const bool dark = GetParam();
    const auto note = seed(QStringLiteral("周报"), 1000, {}, NoteTypes::kRichText,
                           doc({para(QStringLiteral("本周完成导出图片"), 1), para(QStringLiteral("下周继续"))}));
    MobileNoteExportView *view = open(note.uuid.toString());
    ASSERT_TRUE(view);
    MobileNoteExportController *c = view->controller();
    EXPECT_EQ(c->isDark, dark);
    EXPECT_EQ(c->backgroundColor, NoteExportPalette::backgrounds(dark).first());
    EXPECT_EQ(view->backgroundSwatches().size(), 15);
    EXPECT_TRUE(view->backgroundSwatches().first()->isSelectedSwatch());
    EXPECT_FALSE(view->cellRow()->isVisible());
    EXPECT_TRUE(view->exportAction()->isEnabled());
    shot(QStringLiteral("mobile_note_export_none"), dark);

    // Export at ratio 2: the PNG is the preview's logical size doubled.
    c->pixelRatio = 2;
    // The page leaves once the file is written.
    const QSize logical = view->preview()->size();
    const QColor background = *c->backgroundColor;
    // The view is destroyed when the page leaves, and this pointer then turns null. That is how
    // the end of the test sees the page go, and why the size and colour were copied beforehand.
    QPointer<MobileNoteExportView> guard(view);
    const QString path = out.filePath(QStringLiteral("note.png"));
    saves->answer = path;
    tap(view->exportButton());
    ASSERT_TRUE(waitUntil([&] { return Toast::lastMessage() == ext::kExported + path; }, 10'000));
    ASSERT_EQ(saves->suggested.size(), 1);
    // Only the title part is fixed; the time of the export follows it.
    EXPECT_TRUE(saves->suggested.first().startsWith(QStringLiteral("周报-")));
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    // A preview of 390 by 600, say, must give a file of 780 by 1200 pixels.
    EXPECT_EQ(image.size(), logical * 2);
    // The 16-pixel margin shows the background colour.
    EXPECT_EQ(image.pixelColor(8, 8).rgb(), background.rgb());
    // At ratio 2 a distance of 8 pixels is 4 logical ones, well inside the margin, so no text can
    // be at either point. Only the colour is compared, as rgb() leaves out the alpha.
    EXPECT_EQ(image.pixelColor(image.width() - 8, image.height() / 2).rgb(), background.rgb());
    // A second reader for the size, independent of Qt. Where the tool is not installed a line is
    // printed and the test goes on.
    const QString identify = QStandardPaths::findExecutable(QStringLiteral("identify"));
    if (!identify.isEmpty()) {
        QProcess process;
        process.start(identify, {QStringLiteral("-format"), QStringLiteral("%w %h"), path});
        ASSERT_TRUE(process.waitForFinished(20'000));
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
                  QStringLiteral("%1 %2").arg(logical.width() * 2).arg(logical.height() * 2));
    } else {
        std::printf("[  SKIP   ] identify is not installed\n");
    }
    // A saved export leaves the page.
    EXPECT_TRUE(waitUntil([&] { return guard.isNull(); }, 5000));
}

// As on the desktop, the image holds the picture, read after the page opened,
// the code and every table cell, and none of the code block's controls.
TEST_P(MobileNoteExportPageTest, ThePictureCodeAndTableShowWholeWithoutControls)
{
    const bool dark = GetParam();
    const QColor red(0xD0, 0x30, 0x30);
    const QSize size(160, 90);
    // Stored first, since the note's content has to name the stored picture.
    const QString picture = storePicture(spaceId, size, red);
    ASSERT_FALSE(picture.isEmpty());
    const auto note = seed(
        QStringLiteral("图表"), 1000, {}, NoteTypes::kRichText,
        doc(pictureCodeAndTable(imageJson(picture, size), {QStringLiteral("甲"), QStringLiteral("乙"),
                                                           QStringLiteral("丙"), QStringLiteral("丁")})));
    MobileNoteExportView *view = open(note.uuid.toString());
    ASSERT_TRUE(view);
    NoteExportPreview *preview = view->preview();
    // The picture is loaded after the page has opened. Rendering before the loading ends would
    // give an image without it.
    ASSERT_TRUE(waitUntil([&] { return preview->picture() && !preview->isLoadingPictures(); }));
    settleUi();
    shot(QStringLiteral("mobile_note_export_blocks"), dark);
    const double margin = view->controller()->padding;
    // The reader gets the ratio of the image and the offset of the content, which begins one
    // margin in from the top left corner, so it can find the blocks in the pixels.
    BlockPictureReader(preview->render(2), 2, QPointF(margin, margin)).expectWholeBlocks(*preview->picture(), red);
}

TEST_P(MobileNoteExportPageTest, EveryPatternMarginAndWatermarkRedrawsThePreview)
{
    const bool dark = GetParam();
    const auto note = seed(QStringLiteral("读书笔记"), 1000, {}, NoteTypes::kRichText,
                           doc({para(QStringLiteral("三体"), 1), para(QStringLiteral("黑暗森林里的猜疑链与技术爆炸。")),
                                check(QStringLiteral("读完第二部"), 0, true)}));
    MobileNoteExportView *view = open(note.uuid.toString());
    ASSERT_TRUE(view);
    MobileNoteExportController *c = view->controller();
    // Names for the screenshots, in the order of kPatterns without its first entry, hence names[i
    // - 1] below. A pattern added to kPatterns needs a name at the same place here, or the index
    // runs past the end.
    const QStringList names{QStringLiteral("grid"), QStringLiteral("checkered"), QStringLiteral("dots"),
                            QStringLiteral("horizontalStripes"), QStringLiteral("verticalStripes")};
    for (int i = 1; i < ext::kPatterns.size(); ++i) {
        tap(chip(view, ext::kPatterns[i].label));
        EXPECT_EQ(c->patternType, ext::kPatterns[i].pattern);
        EXPECT_TRUE(chip(view, ext::kPatterns[i].label)->isSelectedChip());
        EXPECT_TRUE(view->cellRow()->isVisible());
        EXPECT_TRUE(view->gridColorRow()->isVisible());
        shot(QStringLiteral("mobile_note_export_") + names[i - 1], dark);
    }
    tap(chip(view, QStringLiteral("无")));
    // Taking the pattern away empties the value, and the cell size has nothing to act on, so its
    // row goes as well.
    EXPECT_FALSE(c->patternType);
    EXPECT_FALSE(view->cellRow()->isVisible());

    // The margin slider steps by 4, the cell slider by 5.
    view->paddingSlider()->setValue(8);
    EXPECT_DOUBLE_EQ(c->padding, 32);
    view->paddingSlider()->setValue(0);
    EXPECT_DOUBLE_EQ(c->padding, 0);
    // Position 8 gives 50 and not 40, so the cell slider starts at 10: 10 + 8 * 5. The margin
    // slider starts at 0, where position 8 is 8 * 4 = 32.
    view->cellSlider()->setValue(8);
    EXPECT_DOUBLE_EQ(c->gridCellSize, 50);

    // A watermark adds a line under the content; clearing the field removes it.
    const int plain = view->preview()->height();
    view->watermarkField()->setFocus();
    typeText(view->watermarkField(), QStringLiteral("Tavrio"));
    settleUi();
    EXPECT_EQ(c->watermark, QStringLiteral("Tavrio"));
    EXPECT_GT(view->preview()->height(), plain);
    view->watermarkField()->clear();
    settleUi();
    // An emptied field means no watermark at all, not one with an empty text, so the preview gets
    // back its exact height.
    EXPECT_FALSE(c->watermark);
    EXPECT_EQ(view->preview()->height(), plain);

    // Cancelling the save dialog leaves the page open without a message.
    Toast::show(window.get(), QStringLiteral("-"));
    // An empty answer is a cancelled dialog. The "-" shown just before must still be the last
    // message afterwards, which proves that neither a success nor an error was announced.
    saves->answer.reset();
    tap(view->exportAction());
    settleUi();
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("-"));
    // The page may be the view or hold it, as in open(), so both are allowed for here.
    EXPECT_EQ(page()->findChild<MobileNoteExportView *>() ? page()->findChild<MobileNoteExportView *>() : page(),
              static_cast<QWidget *>(view));
}

TEST_P(MobileNoteExportPageTest, DarkModeMovesALightBackgroundAndKeepsAChosenGridColour)
{
    const auto note = seed(QStringLiteral("明暗"), 1000);
    MobileNoteExportView *view = open(note.uuid.toString());
    ASSERT_TRUE(view);
    MobileNoteExportController *c = view->controller();
    // The mode is taken from the controller, and the steps below work from either one by comparing
    // with its opposite.
    const bool dark = c->isDark;
    tap(view->backgroundSwatches()[3]);
    EXPECT_EQ(c->backgroundColor, NoteExportPalette::backgrounds(dark)[3]);
    EXPECT_TRUE(view->backgroundSwatches()[3]->isSelectedSwatch());
    // A grid colour the user chose outlives the switch; the default follows the mode.
    c->updateGridColor(QColor::fromRgba(0xFF9E9E9E));
    tap(view->darkSwitch());
    EXPECT_EQ(c->isDark, !dark);
    // The fourth swatch was chosen, yet the switch goes to the first colour of the other mode's
    // palette and not to the colour at the same place.
    EXPECT_EQ(c->backgroundColor, NoteExportPalette::backgrounds(!dark).first());
    EXPECT_EQ(c->gridColor, QColor::fromRgba(0xFF9E9E9E));
    // Setting the current mode's default colour makes it count as not chosen, so the next switch
    // replaces it with the default of the other mode. The second tap also brings the page back to
    // the mode it started in.
    c->updateGridColor(NoteExportPalette::defaultGridColor(!dark));
    tap(view->darkSwitch());
    EXPECT_EQ(c->gridColor, NoteExportPalette::defaultGridColor(dark));
    EXPECT_EQ(c->isDark, dark);
}

TEST_P(MobileNoteExportPageTest, EmptyContentExportsAndMindMapsAndMissingNotesLeave)
{
    const bool dark = GetParam();
    // Neither title nor content, yet the note still counts as having content and can be exported.
    // Its file name falls back to 未命名.
    const auto empty = seed(QString(), 1000, {}, NoteTypes::kRichText, QString());
    MobileNoteExportView *view = open(empty.uuid.toString());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->shownState(), QStringLiteral("preview"));
    EXPECT_TRUE(view->controller()->hasContent());
    shot(QStringLiteral("mobile_note_export_empty_note"), dark);
    view->controller()->pixelRatio = 1;
    QPointer<MobileNoteExportView> guard(view);
    saves->answer = out.filePath(QStringLiteral("empty.png"));
    tap(view->exportButton());
    ASSERT_TRUE(waitUntil([&] { return Toast::lastMessage().startsWith(ext::kExported); }, 10'000));
    EXPECT_TRUE(saves->suggested.last().startsWith(QStringLiteral("未命名-")));
    ASSERT_TRUE(waitUntil([&] { return guard.isNull(); }, 5000));
    settleUi();

    const auto mind = seed(QStringLiteral("导图"), 2000, {}, NoteTypes::kMindMap, QStringLiteral("{}"));
    // Taken only after the export page has gone, so it is the route that the two refused notes
    // must come back to.
    const QString before = currentKey();
    // A mind map has no image export here: the page says so in a toast and leaves. The preview
    // never comes, so open() is told not to wait for it.
    open(mind.uuid.toString(), false);
    EXPECT_TRUE(waitUntil([&] { return Toast::lastMessage() == ext::kMindOnly; }, 10'000));
    EXPECT_TRUE(waitUntil([&] { return currentKey() == before; }, 5000)) << currentKey().toStdString();

    // No note was seeded with this id, so the page finds nothing to show and leaves in the same
    // way, with its own message.
    open(QStringLiteral("00000000-0000-4000-8000-000000000000"), false);
    EXPECT_TRUE(waitUntil([&] { return Toast::lastMessage() == ext::kNoNote; }, 10'000));
    EXPECT_TRUE(waitUntil([&] { return currentKey() == before; }, 5000))
        << currentKey().toStdString() << " vs " << before.toStdString();
}

// Bool() yields false and true, so every TEST_P above runs twice, with "light" or "dark" at the
// end of its name.
INSTANTIATE_TEST_SUITE_P(Themes, MobileNoteExportPageTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test
