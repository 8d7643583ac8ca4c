/*
 * Opens the tag picker, a hit's menu and the date picker from the search dialog and checks that
 * the keys return to the keyword field with the search still open. Openers find their control
 * through the visible search view at the moment of the tap, so the table holds no widgets. The
 * test stores a matching note, opens the search over it and waits for both focus and a hit before
 * it runs the doors.
 */
#include "app/tests/widgets/keyboard/app_doors_fixture.h"
#include "app/view/desktop/search/global_search_result_card.h"
#include "app/view/desktop/search/search_pill_button.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QLineEdit>
#include <QTest>

namespace tavrio::test::doors {

namespace {

// Visible views only, so null means that the search is closed. The end of the test relies on this
// to tell whether a door took the search with it.
GlobalSearchView *searchView()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *view = qobject_cast<GlobalSearchView *>(w); view && view->isVisible())
            return view;
    return nullptr;
}

// Takes a way to find the control, not the control itself, because a hit's button does not exist
// until the results arrive.
std::function<QWidget *(AppDoorsTest &)> pressInSearch(std::function<QWidget *(GlobalSearchView *)> control)
{
    return [control](AppDoorsTest &) {
        QWidget *found = nullptr;
        // The order of the tests matters: control is called after searchView has been found, as
        // the finders below use the view without checking it. A finder that returns null just
        // keeps the wait going.
        waitUntil([&] { return searchView() && (found = control(searchView())) && found->isVisible(); });
        QPointer<QWidget> pressed = found;
        click(found);
        return pressed.data();
    };
}

} // namespace

const DoorTable &searchDialogDoors()
{
    static const DoorTable doors{
        {"tag_picker",
         {QStringLiteral("app/view/desktop/search/global_search_view.cpp GlobalSearchView::openTagPicker › "
                         "showCustomDropMenu")},
         pressInSearch([](GlobalSearchView *v) -> QWidget * { return v->pickTagButton(); })},
        {"hit_menu",
         {QStringLiteral(
             "app/view/desktop/search/global_search_view.cpp GlobalSearchView::showCardMenu › showNoteMenu")},
         pressInSearch([](GlobalSearchView *v) -> QWidget * {
             // No cards yet gives null, and the poll asks again until the first hit is there.
             return v->cards().isEmpty() ? nullptr : v->cards().first()->moreButton();
         })},
        {"date",
         {QStringLiteral("app/view/desktop/search/search_date_picker.cpp pickSearchDate › showDesktopDialog")},
         pressInSearch([](GlobalSearchView *v) -> QWidget * { return v->dateButton(); })},
    };
    return doors;
}

namespace {

class SearchDoorsTest : public AppDoorsTest
{
};

// The search dialog over a note, the keys in its keyword field: its tag
// picker, a hit's ⋮ and its date, each closed every way, give the keys back
// to the keyword at its caret and leave the search open.
TEST_F(SearchDoorsTest, TheSearchDialogsDoorsGiveTheKeysBackToTheKeyword)
{
    // The keys typed after the doors spell the alphabet into the keyword, which the note keeps matching.
    const auto note = addNote(QStringLiteral("起点"), QStringLiteral("abcdefghijklmnopqrstuvwxyz"),
                              QStringLiteral("工作"));
    openApp(QStringLiteral("/note/detail/") + note.uuid.toString());
    click(named(root.get(), QStringLiteral("全局搜索")));
    ASSERT_TRUE(waitUntil([] { return searchView() && searchView()->keywordField()->controller()->hasFocus(); }));
    QPointer<QLineEdit> keyword = searchView()->keywordField()->controller();
    ASSERT_TRUE(waitUntil([] { return !searchView()->cards().isEmpty(); })) << "no hit";
    // The lambdas hold a guarded pointer, so a field destroyed along with the search reads as null
    // or as empty text and does not crash the check.
    const KeysPlace keys{[keyword] { return keyword.data(); },
                         [keyword] { return keyword ? keyword->text() : QString(); }, QString(), QString(),
                         [keyword](const QString &typed) {
        // The click comes first, because it gives the field the focus but also moves the caret to
        // where it lands. The caret is then put behind the typed text: after "abc" it stands at
        // position 3.
        click(keyword);
        keyword->setCursorPosition(int(typed.size()));
                         }};
    runDoors(searchDialogDoors(), keys, QStringLiteral("search"));
    EXPECT_TRUE(searchView() && searchView()->isVisible()) << "the search closed with a door";
}

} // namespace
} // namespace tavrio::test::doors
