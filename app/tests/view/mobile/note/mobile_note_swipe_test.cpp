#include "app/tests/view/mobile/note/mobile_note_tab_fixture.h"
#include "app/view/mobile/ai/message_tab/mobile_message_tab_pager.h"
#include "app/view/mobile/note/mobile_note_card.h"
#include "app/view/mobile/note/mobile_note_fab.h"
#include "app/view/mobile/note/mobile_note_page.h"
#include "app/view/mobile/note/mobile_note_tab_label.h"
#include "app/view/mobile/note/mobile_note_tab_titles.h"
#include "app/view/mobile/note/mobile_note_texts.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/widgets/desktop/desktop_pressable.h"
#include "ui_kit/tests/gallery.h"

#include <QDateTime>

namespace tavrio::test {
namespace {

using T = MobileNoteTexts;

class MobileNoteSwipeTest : public MobileNoteTabTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        MobileNoteTabTest::SetUp();
        useTheme(GetParam());
    }
    MobileNotePage *notes() const
    {
        QWidget *p = Routes::webRouter().view()->currentWidget();
        return p ? p->findChild<MobileNotePage *>() : nullptr;
    }
    void png(const QString &name)
    {
        settleUi();
        const QString full = name + (GetParam() ? QStringLiteral("_dark") : QStringLiteral("_light"));
        EXPECT_TRUE(ui_kit::test::saveGallery(window.get(), full)) << full.toStdString();
    }
    // A finger put down on `widget` and drawn sideways by `dx` in small steps, still down.
    // The events go to that widget, as a pressed widget takes them, at the screen points of
    // the finger however far the widget slides under it.
    static QPoint drag(QWidget *widget, QPoint from, int dx)
    {
        const QPoint at = widget->mapToGlobal(from);
        QTest::mousePress(widget, Qt::LeftButton, {}, from);
        const int step = dx > 0 ? 15 : -15;
        for (int moved = step; qAbs(moved) < qAbs(dx); moved += step)
            QTest::mouseMove(widget, widget->mapFromGlobal(at + QPoint(moved, 0)));
        QTest::mouseMove(widget, widget->mapFromGlobal(at + QPoint(dx, 0)));
        return at;
    }
    static void lift(QWidget *widget, QPoint at)
    {
        QTest::mouseMove(widget, widget->mapFromGlobal(at));
        QTest::mouseRelease(widget, Qt::LeftButton, {}, widget->mapFromGlobal(at));
    }
    static double underlineCentre(MobileNotePage *page) { return page->tabTitles()->underlineRect().center().x(); }
    static double labelCentre(MobileNotePage *page, int i)
    {
        return page->tabTitles()->label(i)->geometry().center().x() + 0.5;
    }
    // What follows the shown tab: the bar's second action, the notes tab's buttons and the search type.
    void expectFollowing(MobileNotePage *page, int tab)
    {
        EXPECT_EQ(page->controller()->tabIndex, tab);
        EXPECT_EQ(page->controller()->showsTaskSubTab(), tab == 1) << "the drawer offers the shown tab's filters";
        EXPECT_TRUE(page->tabLabel(tab)->isSelected());
        EXPECT_FALSE(page->tabLabel(1 - tab)->isSelected());
        EXPECT_DOUBLE_EQ(page->tabLabel(tab)->closeness(), 1.0);
        EXPECT_DOUBLE_EQ(page->tabLabel(1 - tab)->closeness(), 0.0);
        EXPECT_NEAR(underlineCentre(page), labelCentre(page, tab), 0.01);
        EXPECT_EQ(page->moreButton()->accessibleName(), tab == 0 ? T::kCreateNote : T::kTasks);
        EXPECT_EQ(page->moreButton()->toolTip(), tab == 0 ? T::kCreateNote : T::kTasks);
        EXPECT_EQ(page->createFab()->isVisible(), tab == 0);
        EXPECT_EQ(page->searchFab()->isVisible(), tab == 0);
        EXPECT_EQ(page->list()->isVisible(), tab == 0);
        EXPECT_EQ(page->taskTab()->isVisible(), tab == 1);
    }
    void expectSearchType(const QString &type)
    {
        tap(notes()->searchButton());
        ASSERT_EQ(currentKey(), QStringLiteral("/mobile/search"));
        const auto &params = GlobalRouteHistoryService::instance().current()->params;
        EXPECT_EQ(params.value_or(QVariantMap()).value(QStringLiteral("type")).toString(), type);
        Routes::webRouter().pop();
        settleUi();
        ASSERT_TRUE(waitUntil([&] { return notes() != nullptr; }));
    }
};

// A sideways swipe turns between the notes and the task tab: the label emphasis and the
// underline move with the finger, and what belongs to a tab follows once it lands.
TEST_P(MobileNoteSwipeTest, ASwipeTurnsBetweenTheTabsAndTheBarFollows)
{
    const auto note = seed(QStringLiteral("滑动笔记"), QDateTime::currentMSecsSinceEpoch(), QStringLiteral("工作"));
    go(QStringLiteral("/mobile"));
    ASSERT_TRUE(waitUntil([&] { return notes() && notes()->cards().size() == 1; }));
    MobileNotePage *page = notes();
    MobileMessageTabPager *pager = page->pager();
    ASSERT_EQ(pager->width(), 390);
    expectFollowing(page, 0);
    const QString before = currentKey();

    // Half the page's width to the left, the finger still down on the note's card.
    QWidget *card = page->card(note.uuid.toString())->surface();
    const QPoint from = drag(card, QPoint(card->width() - 20, card->height() / 2), -195);
    settleUi();
    EXPECT_DOUBLE_EQ(pager->position(), 0.5);
    EXPECT_NEAR(page->tabLabel(0)->closeness(), 0.5, 1e-9);
    EXPECT_NEAR(page->tabLabel(1)->closeness(), 0.5, 1e-9);
    EXPECT_EQ(page->tabLabel(0)->labelColour(), page->tabLabel(1)->labelColour());
    EXPECT_DOUBLE_EQ(page->tabLabel(0)->labelPixels(), 17.0);
    EXPECT_NEAR(underlineCentre(page), (labelCentre(page, 0) + labelCentre(page, 1)) / 2, 0.01);
    EXPECT_LE(page->tabTitles()->underlineRect().width(), MobileNoteTabTitles::kUnderlineWidth);
    EXPECT_TRUE(page->list()->isVisible() && page->taskTab()->isVisible()) << "both tabs show while they slide";
    EXPECT_EQ(page->controller()->tabIndex, 0) << "the tab changes when the finger lifts";
    png(QStringLiteral("mobile_note_tab_swipe_middle"));

    lift(card, from + QPoint(-260, 0));
    ASSERT_TRUE(waitUntil([&] { return pager->position() == 1.0; }, 5000));
    settleUi();
    expectFollowing(page, 1);
    EXPECT_EQ(shownSheet(), nullptr) << "the card under the finger neither opened its menu";
    EXPECT_EQ(currentKey(), before) << "nor its editor";
    for (auto *control : page->findChildren<DesktopPressable *>())
        EXPECT_FALSE(control->hasKeyboardFocus()) << "no control is ringed as if tabbed to";
    png(QStringLiteral("mobile_note_tab_swipe_end"));
    expectSearchType(T::kTasks);

    // The page built again on return opens on the task tab; a short swipe stays there.
    page = notes();
    pager = page->pager();
    ASSERT_DOUBLE_EQ(pager->position(), 1.0);
    QWidget *tasks = page->taskTab();
    const QPoint start = drag(tasks, QPoint(40, tasks->height() / 2), 60);
    lift(tasks, start + QPoint(60, 0));
    ASSERT_TRUE(waitUntil([&] { return pager->position() == 1.0; }, 5000));
    expectFollowing(page, 1);

    // And a long one to the right goes back to the notes.
    drag(tasks, QPoint(40, tasks->height() / 2), 240);
    lift(tasks, start + QPoint(240, 0));
    ASSERT_TRUE(waitUntil([&] { return pager->position() == 0.0; }, 5000));
    settleUi();
    expectFollowing(page, 0);
    expectSearchType(T::kNotes);
}

INSTANTIATE_TEST_SUITE_P(Themes, MobileNoteSwipeTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test
