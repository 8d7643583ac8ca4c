/*
 * Checks the phone views piece by piece: the info panel on its own, the note page with a rich text
 * note and a mind map, and the image card. Panel tests feed values straight into the widget and
 * need no stored note, while the page test stores notes and waits for the host to load them. The
 * card test replaces the asset lookup and uses picture files written to disk. Loading and decoding
 * finish later than the calls that start them, so those results are polled for.
 */
#include "app/tests/view/desktop/note/mobile_note_page_fixture.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/mobile_note_info_panel.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/zolt_mind_content_controller.h"
#include "app/view/desktop/note/zolt_mobile_mind_content_view.h"
#include "app/view/desktop/note/zolt_mobile_rich_content_view.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "editor/widget/edit_surface.h"
#include "mindmap/widgets/mind_map_widget.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace tavrio::test {
namespace {

using base::test::wait;

class MobileNoteViewsTest : public MobileNotePageTest
{
};

TEST_F(MobileNoteViewsTest, TheInfoPanelShowsTheDateOnlyWithAnUpdateTimeAndTheTagsWithoutBlanks)
{
    MobileNoteInfoPanel panel;
    panel.setValues(std::nullopt, std::nullopt, {});
    // The panel is never shown, so isVisible would be false for all of its children; isHidden
    // tells whether the child itself was hidden.
    EXPECT_TRUE(panel.dateChip()->isHidden());
    EXPECT_FALSE(panel.emptyTagsLabel()->isHidden());
    EXPECT_EQ(panel.emptyTagsLabel()->text(), QStringLiteral("选择标签"));

    const auto update = base::DateTime::fromMs(1'700'000'000'000);
    // The middle tag is only spaces and gets no chip, which leaves 甲 at index 0 and 乙 at index 1
    // for the click below.
    panel.setValues(std::nullopt, update, {QStringLiteral("甲"), QStringLiteral("  "), QStringLiteral("乙")});
    EXPECT_FALSE(panel.dateChip()->isHidden());
    EXPECT_EQ(panel.chipTexts(), QStringList({QStringLiteral("甲"), QStringLiteral("乙")}));
    EXPECT_TRUE(panel.emptyTagsLabel()->isHidden());
    std::optional<QDateTime> searched;
    QString tag;
    QObject::connect(&panel, &MobileNoteInfoPanel::dateRequested,
                     [&](std::optional<QDateTime> day) { searched = day; });
    QObject::connect(&panel, &MobileNoteInfoPanel::tagSearchRequested, [&](const QString &t) { tag = t; });
    // click() emits at once and the lambdas run directly, so the captured values can be read on
    // the next line without waiting.
    panel.dateChip()->click();
    // Without a create time the update time is the day searched.
    ASSERT_TRUE(searched);
    EXPECT_EQ(searched->toMSecsSinceEpoch(), update.ms());
    panel.chips().at(1)->click();
    EXPECT_EQ(tag, QStringLiteral("乙"));
    const auto create = base::DateTime::fromMs(1'600'000'000'000);
    // With both times given, the create time wins: 1'600'000'000'000 is returned, not the later
    // update time.
    EXPECT_EQ(MobileNoteInfoPanel::searchDay(create, update)->toMSecsSinceEpoch(), create.ms());
}

// Tag names of every kind are drawn whole; one longer than the visible row is
// cut there with an ellipsis.
TEST_F(MobileNoteViewsTest, TheInfoPanelChipsShowTheirWholeNameUnlessItOutgrowsTheRow)
{
    const QStringList tags{QStringLiteral("work"), QStringLiteral("plan"), QStringLiteral("旅行"),
                           QStringLiteral("Qt 6.4"), QStringLiteral("WWW")};
    // Five characters repeated six times make 30, too wide for the 390 pixel row, while the short
    // names above must come back unchanged.
    const QString tooLong = QStringLiteral("很长的标签").repeated(6);
    MobileNoteInfoPanel panel;
    panel.resize(390, 32);
    panel.setValues(std::nullopt, base::DateTime::fromMs(1'700'000'000'000), tags);
    savePicture(panel, QStringLiteral("mobile-info-panel-chips"));
    EXPECT_EQ(panel.shownChipTexts(), tags);
    panel.setValues(std::nullopt, base::DateTime::fromMs(1'700'000'000'000), {tooLong});
    savePicture(panel, QStringLiteral("mobile-info-panel-long-chip"));
    ASSERT_EQ(panel.shownChipTexts().size(), 1);
    EXPECT_TRUE(panel.shownChipTexts()[0].endsWith(QStringLiteral("…"))) << panel.shownChipTexts()[0].toStdString();
    QWidget *chip = panel.chips()[0];
    // The chip's geometry is in its parent's coordinates, and its right edge is held against the
    // width of the widget one level further up. An ellipsis past that edge would be cut off from
    // sight.
    EXPECT_LE(chip->geometry().right(), chip->parentWidget()->parentWidget()->width()) << "the ellipsis is in view";
}

TEST_F(MobileNoteViewsTest, TheNotePageShowsThePhoneViewsOfBothKinds)
{
    const auto rich = taggedNote(QStringLiteral("手机笔记"), NoteTypes::kRichText,
                                 doc({para(QStringLiteral("随手记下的一段话"))}), QStringLiteral("生活,随笔"));
    const auto mind = taggedNote(
        QStringLiteral("手机笔记"), NoteTypes::kMindMap,
        QStringLiteral(R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"手机导图"},)"
                       R"({"uuid":"a","parentId":"r","content":"一"},{"uuid":"b","parentId":"r","content":"二"}]})"),
        QStringLiteral("计划"));
    // Each page sits in a block of its own and is destroyed before the next is built, so every
    // page is created under the theme set at the top of the round.
    for (bool dark : {false, true}) {
        useTheme(dark);
        {
            NoteContentHost page(rich.uuid.toString());
            page.resize(390, 760);
            ASSERT_TRUE(waitUntil([&] { return page.controller() && page.controller()->editController(); }));
            auto *view = qobject_cast<ZoltMobileRichContentView *>(page.mobileView());
            ASSERT_TRUE(view);
            // In the phone layout the host must leave its desktop view unbuilt; the mind map block
            // checks the same with mindView().
            EXPECT_EQ(page.view(), nullptr);
            // The view can exist before its title field and panel do, so these are waited for
            // separately.
            ASSERT_TRUE(waitUntil([&] { return view->titleField() && view->infoPanel(); }));
            EXPECT_EQ(view->titleField()->text(), QStringLiteral("手机笔记"));
            EXPECT_EQ(view->infoPanel()->chipTexts(), QStringList({QStringLiteral("生活"), QStringLiteral("随笔")}));
            savePicture(page, dark ? QStringLiteral("mobile-rich-dark") : QStringLiteral("mobile-rich-light"));
        }
        {
            NoteContentHost page(mind.uuid.toString());
            page.resize(390, 760);
            ASSERT_TRUE(waitUntil([&] { return page.mindController() && page.mindController()->mindMapController(); }));
            auto *view = qobject_cast<ZoltMobileMindContentView *>(page.mobileView());
            ASSERT_TRUE(view);
            EXPECT_EQ(page.mindView(), nullptr);
            // The canvas is built after the view, and both the isMobile flag and the panel are
            // read only once it is there.
            ASSERT_TRUE(waitUntil([&] { return view->canvas() != nullptr; }));
            EXPECT_TRUE(view->canvas()->isMobile);
            EXPECT_EQ(view->infoPanel()->chipTexts(), QStringList({QStringLiteral("计划")}));
            savePicture(page, dark ? QStringLiteral("mobile-mind-dark") : QStringLiteral("mobile-mind-light"));
        }
    }
    // Back to the light theme, which later tests in the process would otherwise not get.
    useTheme(false);
}

} // namespace
} // namespace tavrio::test

#include "app/view/desktop/note/image_card.h"
#include "app/view/desktop/note/note_image_controllers.h"
#include "editor/commons/entity/zolt_assets_file.h"

namespace tavrio::test {
namespace {

TEST_F(MobileNoteViewsTest, TheImageCardShowsTheFileItsPathNamesAndAMissingImage)
{
    const QString file = notePictureFolder() + QStringLiteral("/card.png");
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(QColor(40, 160, 90));
    ASSERT_TRUE(picture.save(file));
    // A camera-sized picture is decoded no larger than a card shows.
    const QString photo = notePictureFolder() + QStringLiteral("/photo.png");
    QImage big(3000, 2000, QImage::Format_RGB32);
    big.fill(QColor(200, 120, 40));
    ASSERT_TRUE(big.save(photo));
    // One stored path with the face and decoded size expected of it. The quoted "Directory:" form
    // must lead to the same file as the bare path. A record whose file does not exist gives
    // failed, while no record at all gives missing. The 3000 by 2000 photo comes out 1024 wide and
    // 682 high, as 2000 * 1024 / 3000 is 682.67, cut to a whole number.
    struct Row
    {
        std::optional<QString> path; // none: no record
        ImageCard::Face face;
        QSize size = QSize(60, 40);
    };
    const std::vector<Row> rows = {
        {QStringLiteral("Directory: '") + file + QLatin1Char('\''), ImageCard::Face::image},
        {file, ImageCard::Face::image},
        {photo, ImageCard::Face::image, QSize(1024, 682)},
        {notePictureFolder() + QStringLiteral("/none.png"), ImageCard::Face::failed},
        {std::nullopt, ImageCard::Face::missing},
    };
    for (const auto &row : rows) {
        ImageController controller(QStringLiteral("img"), spaceId);
        // Answers any id with this row's record. A coroutine lambda keeps its captures in the
        // lambda object and not in the coroutine's frame, so that object has to outlive the
        // lookup.
        controller.setLookupForTesting([row](QString) -> QCoro::Task<std::optional<editor::ZoltAssetsFile>> {
            if (!row.path)
                co_return std::nullopt;
            editor::ZoltAssetsFile record;
            record.uuid = QStringLiteral("img");
            record.path = *row.path;
            co_return record;
        });
        ImageCard card(controller);
        card.resize(160, 120);
        // The card is attached before the refresh, so it has to follow the controller's change and
        // cannot just read a finished state.
        wait(controller.refresh());
        // A file is decoded off the UI thread: the card shows it once that ends.
        EXPECT_TRUE(waitUntil([&] { return card.face() == row.face; }))
            << row.path.value_or(QStringLiteral("<none>")).toStdString() << " face " << int(card.face());
        // Only a shown image has a size to compare; the other rows merely carry the default.
        if (row.face == ImageCard::Face::image)
            EXPECT_EQ(card.image().size(), row.size);
        if (row.face == ImageCard::Face::missing)
            savePicture(card, QStringLiteral("mobile-image-card-missing"));
    }
}

} // namespace
} // namespace tavrio::test
