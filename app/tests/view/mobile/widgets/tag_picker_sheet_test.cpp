/*
 * Drives the mobile tag picker sheet through its search field, rows and buttons, and checks the
 * results both in the sheet's rows and in the TagPopupController that the test owns. The fixture
 * starts the sheet as a coroutine, keeps its task, and treats the task becoming ready as the sign
 * that the sheet has closed. Notes are seeded before the notes page is opened, and the
 * controller's selection is set before the sheet. The last test compares pixels to see the page
 * dimmed behind the sheet. Everything runs once per theme.
 */
#include "app/service/tag/tag_service_impl.h"
#include "app/tests/view/mobile/note/mobile_note_extras_fixture.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/mobile/search/mobile_search_field.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/tag_picker_row.h"
#include "app/view/mobile/widgets/tag_picker_sheet.h"
#include "app/view/mobile/widgets/tag_picker_sheet_texts.h"

#include <QTest>

#include "ui_kit/tests/gallery.h"

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

namespace tagt = tag_picker_texts;

class TagPickerSheetTest : public MobileNoteExtrasTest, public ::testing::WithParamInterface<bool>
{
protected:
    // Opens the sheet over the notes page and waits until it shows.
    TagPickerSheet *open(TagPopupController &tags, TagPickerStyle style)
    {
        // The task is kept in a member because it finishes only when the sheet closes, long after
        // this method has returned.
        _opened = std::make_unique<QCoro::Task<void>>(showMobileTagPickerSheet(page(), &tags, style));
        // Returns null on a timeout instead of failing here, so callers have to assert the result
        // before they use it.
        if (!waitUntil([] { return shownSheet() != nullptr; }, 5000))
            return nullptr;
        auto *sheet = shownSheet()->findChild<TagPickerSheet *>();
        settleUi();
        return sheet;
    }
    static QStringList labels(const TagPickerSheet *sheet)
    {
        // Lists the rows in the order shown, with a check mark appended to selected ones, so one
        // comparison covers order, text and selection: a selected 学习 reads 学习✓.
        QStringList out;
        for (const TagPickerRow *row : sheet->rows())
            out << row->text() + (row->isSelectedRow() ? QStringLiteral("✓") : QString());
        return out;
    }
    static TagPickerRow *row(const TagPickerSheet *sheet, const QString &label)
    {
        // Compares the bare row text, without the check mark that labels() adds, and gives null
        // when no row has it.
        for (TagPickerRow *r : sheet->rows())
            if (r->text() == label)
                return r;
        return nullptr;
    }
    static void type(TagPickerSheet *sheet, const QString &text)
    {
        // Selecting all and pressing Backspace empties the field first, so the text replaces the
        // old input instead of extending it. An empty text therefore just clears the field.
        sheet->searchField()->selectAll();
        QTest::keyClick(sheet->searchField(), Qt::Key_Backspace);
        typeText(sheet->searchField(), text);
        settleUi();
    }
    void closeSheet(TagPickerSheet *sheet)
    {
        tap(sheet->closeButton());
        // The task becomes ready once the sheet's coroutine has run to its end, so nothing of it
        // is still pending when the test goes on.
        ASSERT_TRUE(waitUntil([this] { return _opened->isReady(); }, 5000));
    }

    std::unique_ptr<QCoro::Task<void>> _opened;
};

TEST_P(TagPickerSheetTest, SearchesAddsAndTogglesTheSpacesNoteTags)
{
    const bool dark = GetParam();
    useTheme(dark);
    {
        seed(QStringLiteral("甲"), 1000, QStringLiteral("工作, 学习"));
        seed(QStringLiteral("乙"), 2000, QStringLiteral("Alpha"));
        go(QStringLiteral("/mobile/note"));
        TagPopupController tags(TagPopupController::kNoteType, spaceId);
        tags.setSelectTags(QStringLiteral("学习"));
        TagPickerSheet *sheet = open(tags, TagPickerStyle::Note);
        ASSERT_TRUE(sheet);
        // Three tags come from two notes: the first note's comma-separated text gives 工作 and 学习,
        // the second gives Alpha. They load asynchronously, hence the wait.
        ASSERT_TRUE(waitUntil([&] { return sheet->rows().size() == 3; }, 5000))
            << labels(sheet).join(',').toStdString();
        // The tag selected before opening is listed first, though the seeded note names 工作 before
        // it.
        EXPECT_EQ(labels(sheet).first(), QStringLiteral("学习✓"));
        EXPECT_TRUE(labels(sheet).contains(QStringLiteral("工作")));
        EXPECT_EQ(sheet->searchField()->placeholderText(), tagt::kHint);
        EXPECT_EQ(sheet->closeButton()->accessibleName(), tagt::kClose);
        shot(QStringLiteral("mobile_tag_sheet"), dark, shownSheet());

        // Only other letter case: the add row is offered; the selected tag stays listed.
        type(sheet, QStringLiteral("alp"));
        // Alpha is missing because matching respects letter case, while 学习 stays although it does
        // not contain the typed text.
        EXPECT_EQ(labels(sheet), (QStringList{tagt::kAddPrefix + QStringLiteral("alp"), QStringLiteral("学习✓")}));
        EXPECT_TRUE(sheet->searchField()->clearButton()->isVisible());
        type(sheet, QStringLiteral("Alpha"));
        // An exact match leaves nothing to add, so the add row is gone.
        EXPECT_EQ(labels(sheet), (QStringList{QStringLiteral("学习✓"), QStringLiteral("Alpha")}));
        shot(QStringLiteral("mobile_tag_sheet_search"), dark, shownSheet());

        // A blank submit does nothing.
        type(sheet, QStringLiteral("   "));
        QTest::keyClick(sheet->searchField(), Qt::Key_Return);
        settleUi();
        EXPECT_EQ(tags.selectTags, QStringList{QStringLiteral("学习")});

        // Submitting a new name selects it, puts it first and empties the field.
        type(sheet, QStringLiteral("旅行"));
        ASSERT_TRUE(row(sheet, tagt::kAddPrefix + QStringLiteral("旅行")));
        tap(row(sheet, tagt::kAddPrefix + QStringLiteral("旅行")));
        // The controller appends the new tag after 学习, while the sheet lists it first; the two
        // orders differ on purpose of these checks.
        EXPECT_EQ(tags.selectTags, (QStringList{QStringLiteral("学习"), QStringLiteral("旅行")}));
        EXPECT_EQ(labels(sheet).first(), QStringLiteral("旅行✓"));
        EXPECT_TRUE(sheet->searchField()->text().isEmpty());
        EXPECT_FALSE(sheet->addRow());
        // ... and creates it in the space's tag table.
        EXPECT_TRUE(waitUntil(
            [&] {
            // The tag is written in the background, so the table is queried again on each poll
            // until the name turns up.
            for (const auto &tag : base::test::wait(TagServiceImpl::getInstance(spaceId).queryAllTags()))
                if (tag.name == QStringLiteral("旅行"))
                    return true;
            return false;
            },
            5000));

        // Submitting an existing selected name keeps it selected.
        type(sheet, QStringLiteral("学习"));
        QTest::keyClick(sheet->searchField(), Qt::Key_Return);
        settleUi();
        // Return on a selected name must not act as a toggle, unlike a tap on its row.
        EXPECT_TRUE(tags.selectTags.contains(QStringLiteral("学习")));

        // Toggle on and off by tapping.
        tap(row(sheet, QStringLiteral("工作")));
        EXPECT_TRUE(tags.selectTags.contains(QStringLiteral("工作")));
        EXPECT_TRUE(row(sheet, QStringLiteral("工作"))->isSelectedRow());
        tap(row(sheet, QStringLiteral("工作")));
        EXPECT_FALSE(tags.selectTags.contains(QStringLiteral("工作")));

        // The clear button empties the input and lists everything again.
        type(sheet, QStringLiteral("zz"));
        tap(sheet->searchField()->clearButton());
        EXPECT_TRUE(tags.inputText.isEmpty());
        // Four rows are the three seeded tags plus 旅行, which was added above.
        EXPECT_EQ(sheet->rows().size(), 4);
        closeSheet(sheet);
        // The selection outlives the sheet.
        EXPECT_TRUE(tags.selectTags.contains(QStringLiteral("旅行")));
    }
}

TEST_P(TagPickerSheetTest, EmptyKindsShowNoMatchInEveryStyle)
{
    struct Case
    {
        QString kind;
        TagPickerStyle style;
        QString picture;
    };
    const QList<Case> cases{
        {TagPopupController::kDocType, TagPickerStyle::Repository, QStringLiteral("mobile_tag_sheet_repo_empty")},
        {TagPopupController::kTaskType, TagPickerStyle::Task, QStringLiteral("mobile_tag_sheet_task_empty")}};
    const bool dark = GetParam();
    useTheme(dark);
    go(QStringLiteral("/mobile/note"));
    for (const Case &c : cases) {
        {
            TagPopupController tags(c.kind, spaceId);
            TagPickerSheet *sheet = open(tags, c.style);
            ASSERT_TRUE(sheet);
            // No notes are seeded in this test, so neither kind has a tag to list.
            EXPECT_TRUE(sheet->rows().isEmpty());
            EXPECT_TRUE(sheet->emptyText()->isVisible());
            EXPECT_EQ(sheet->emptyText()->text(), tagt::kEmpty);
            // Typing offers the add row in place of the empty text.
            type(sheet, QStringLiteral("新"));
            EXPECT_FALSE(sheet->emptyText()->isVisible());
            EXPECT_TRUE(sheet->addRow());
            // Clears the field again so that the picture shows the empty state, not the add row.
            type(sheet, QString());
            shot(c.picture, dark, shownSheet());
            // Closed inside the loop, while this case's controller still exists and before the
            // next case opens its own sheet.
            closeSheet(sheet);
        }
    }
    // The task copy is a card no taller than 560.
    EXPECT_LE(TagPickerSheet::heightShare(TagPickerStyle::Task, 844) * 844, 560.0 + 1e-9);
    // At a height of 844 the Note style takes about 641 pixels, so the 560 limit binds the Task
    // style alone. The small tolerance above absorbs rounding when the share is multiplied back
    // into pixels.
    EXPECT_DOUBLE_EQ(TagPickerSheet::heightShare(TagPickerStyle::Note, 844), 0.76);
}

// Where nothing composes windows (an X server without a compositing manager,
// this offscreen run) the sheet's host itself is all that shows above the
// sheet: it holds the page, dimmed, not black.
TEST_P(TagPickerSheetTest, ThePageShowsDimmedBehindTheSheet)
{
    const bool dark = GetParam();
    useTheme(dark);
    seed(QStringLiteral("甲"), 1000, QStringLiteral("工作"));
    go(QStringLiteral("/mobile/note"));
    TagPopupController tags(TagPopupController::kNoteType, spaceId);
    ASSERT_TRUE(open(tags, TagPickerStyle::Note));
    BottomSheetHost *host = shownSheet();
    ASSERT_TRUE(host->paintsWindowBehind());
    // Two separate renderings: the host with whatever it paints by itself, and the page without
    // any dimming as the reference.
    const QImage alone = host->grab().toImage();
    const QImage under = window->grab().toImage();
    ui_kit::test::saveGallery(host, QStringLiteral("mobile_tag_sheet_host_alone_") + (dark ? "dark" : "light"));
    // Above the sheet, where the page's list lies: each channel dimmed by the 34 % black barrier.
    int compared = 0;
    // The Note sheet's share of 0.76 leaves roughly the top quarter free, so stopping at a fifth
    // of the height keeps the samples above it. The steps of 11 and 37 only thin out the grid.
    for (int y = 20; y < host->height() / 5; y += 11)
        for (int x = 10; x < host->width(); x += 37) {
            const QPoint at(x, y);
            // The host and the window may have different origins, so the point goes through global
            // coordinates to hit the same spot in both pictures.
            const QPoint atWindow = window->mapFromGlobal(host->mapToGlobal(at));
            if (!under.rect().contains(atWindow))
                continue;
            const QColor page = under.pixelColor(atWindow);
            const QColor shown = alone.pixelColor(at);
            // 87 of 255 is about 34 %, so 168 parts of the page remain: a white channel of 255
            // becomes 168, one of 100 becomes 65, and black stays 0. The tolerance of 3 covers
            // rounding in the blend.
            const auto dimmed = [](int channel) { return channel * (255 - 87) / 255; };
            EXPECT_NEAR(shown.red(), dimmed(page.red()), 3) << x << "," << y;
            EXPECT_NEAR(shown.green(), dimmed(page.green()), 3) << x << "," << y;
            EXPECT_NEAR(shown.blue(), dimmed(page.blue()), 3) << x << "," << y;
            ++compared;
        }
    // Points outside the window are skipped, so without this count the test would pass having
    // compared nothing.
    EXPECT_GT(compared, 10);
}

// Bool() yields false and true, and the lambda turns them into the test name's ending, light or
// dark.
INSTANTIATE_TEST_SUITE_P(Themes, TagPickerSheetTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test
