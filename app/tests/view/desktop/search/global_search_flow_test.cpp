/*
 * Drives the search the way a user does: Ctrl+H over a note page, a typed keyword, then a click or
 * Enter on the one matching card, and a check that the note page took over. The flow tests seed
 * notes, reset the route history and set the first route before they build the window on the web
 * router. Searches and page loads finish on the event loop, so the steps wait for a visible
 * outcome before the next input is sent. The last test renders the search view and the tag dialog
 * in both themes.
 */
#include "app/route/app_router.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/tests/view/desktop/search/global_search_fixture.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/note_detail_controller.h"
#include "app/view/desktop/note/note_detail_page.h"
#include "app/view/desktop/search/global_search_result_card.h"
#include "app/view/desktop/search/tag_link_controller.h"
#include "app/view/desktop/search/tag_link_dialog.h"
#include "app/widgets/app/app_widget.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

namespace tavrio::test {
namespace {

class GlobalSearchFlowTest : public GlobalSearchTest
{
protected:
    void TearDown() override
    {
        // The order matters: the history service lets go of its navigator before the window is
        // destroyed, and the routes are reset once no window uses them. The seeded space goes
        // last.
        GlobalRouteHistoryService::instance().setNavigator(nullptr);
        root.reset();
        Routes::resetForTesting();
        GlobalSearchTest::TearDown();
    }
    // Waits until the router's current page shows this note and its controller has no steps
    // running. Returns null if another note, or another kind of page, is still there when the wait
    // ends.
    NoteDetailPage *pageShowing(const QString &noteId)
    {
        NoteDetailPage *found = nullptr;
        waitUntil([&] {
            found = qobject_cast<NoteDetailPage *>(Routes::webRouter().currentPage());
            return found && found->currentHost() && found->currentHost()->noteId() == noteId
                   && found->controller().runningSteps() == 0;
        });
        // After a timeout, found can still point to the page of a different note, so the id is
        // compared again.
        return found && found->currentHost() && found->currentHost()->noteId() == noteId ? found : nullptr;
    }

    // Built in the test body after the routes are set up, and released in TearDown, also when an
    // assertion ends the test early.
    std::unique_ptr<AppWidget> root;
};

TEST_F(GlobalSearchFlowTest, CtrlHOnTheNotePageFindsANoteAndOpensIt)
{
    // Only the second note contains "search" (in "the search dialog landed"), so a single card
    // shows that the keyword filtered the list.
    const auto start = addNote(QStringLiteral("Shopping list"), QStringLiteral("milk and bread"));
    const auto target = addNote(QStringLiteral("Weekly report"), QStringLiteral("the search dialog landed"));
    GlobalRouteHistoryService::resetForTesting();
    Routes::webRouter().setSpaceProvider([this] { return spaceId; });
    GlobalRouteHistoryService::instance().initializeWithRoute(QStringLiteral("/note/detail/") + start.uuid.toString());
    // The callback is a coroutine that returns at once, so it adds no start-up work to wait for.
    root = std::make_unique<AppWidget>([](QWidget *) -> QCoro::Task<void> { co_return; });
    root->setRouter(&Routes::webRouter(), false);
    root->resize(1200, 800);
    root->show();
    QApplication::setActiveWindow(root.get());
    ASSERT_TRUE(waitUntil([&] { return root->isInitialised(); }));
    NoteDetailPage *page = pageShowing(start.uuid.toString());
    ASSERT_TRUE(page);

    // Sent to the window itself, so this test does not depend on which child has the focus.
    QTest::keyClick(root.get(), Qt::Key_H, Qt::ControlModifier);
    GlobalSearchView *view = nullptr;
    // The condition also assigns view, which leaves the pointer ready once the wait succeeds.
    ASSERT_TRUE(waitUntil([&] { return (view = visible<GlobalSearchView>()) != nullptr; }));
    QLineEdit *field = view->keywordField()->controller();
    // keyClicks delivers to the field whatever has the focus, so this wait is what checks that the
    // dialog focuses it by itself.
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus() || QApplication::focusWidget() == field; }, 2000));
    QTest::keyClicks(field, QStringLiteral("search"));
    // Not loading is not enough: just after typing, the cards of an earlier query may still be
    // there. The uuid ties the card to the new keyword.
    ASSERT_TRUE(waitUntil([&] {
        return !view->controller()->isLoading() && view->cards().size() == 1
               && view->cards()[0]->hit()->uuid == target.uuid.toString();
    }));
    GlobalSearchResultCard *card = view->cards()[0];
    // Clicks in the middle, just below the top edge: a card 800 wide is hit at (400, 5), not at
    // its centre, the default of QTest.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 5));
    ASSERT_TRUE(pageShowing(target.uuid.toString()));
    EXPECT_EQ(Routes::currentPath(), QStringLiteral("/note/detail/") + target.uuid.toString());
    EXPECT_FALSE(visible<GlobalSearchView>());
}

// Enter on a hit: the note opens with the keyboard, so the next Ctrl+H,
// sent where the keys go, opens the search again.
TEST_F(GlobalSearchFlowTest, TheNoteOpenedByEnterHasTheKeyboard)
{
    const auto start = addNote(QStringLiteral("Shopping list"), QStringLiteral("milk and bread"));
    const auto target = addNote(QStringLiteral("Weekly report"), QStringLiteral("the search dialog landed"));
    GlobalRouteHistoryService::resetForTesting();
    Routes::webRouter().setSpaceProvider([this] { return spaceId; });
    GlobalRouteHistoryService::instance().initializeWithRoute(QStringLiteral("/note/detail/") + start.uuid.toString());
    root = std::make_unique<AppWidget>([](QWidget *) -> QCoro::Task<void> { co_return; });
    root->setRouter(&Routes::webRouter(), false);
    root->resize(1200, 800);
    root->show();
    // The keys below go to the application's focus widget, which is null while no window is
    // active, so the window must really be activated first.
    root->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root.get(), 5000));
    ASSERT_TRUE(waitUntil([&] { return root->isInitialised(); }));
    ASSERT_TRUE(pageShowing(start.uuid.toString()));
    // Looks up the focus widget anew for each key. The assertion inside leaves only the lambda,
    // not the test.
    const auto keyToFocus = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget *target = QApplication::focusWidget();
        ASSERT_TRUE(target) << "no widget has the keyboard";
        QTest::keyClick(target, key, modifiers);
    };

    // A note not open yet, then the one the search was opened over.
    QTest::keyClick(root.get(), Qt::Key_H, Qt::ControlModifier);
    // Each round expects an open dialog. The key press above opens it for "search", and the one
    // ending that round opens it for "milk"; the one ending the second round is checked after the
    // loop.
    for (const auto &round : {std::pair{QStringLiteral("search"), target}, std::pair{QStringLiteral("milk"), start}}) {
        const QString &keyword = round.first;
        const QString id = round.second.uuid.toString();
        SCOPED_TRACE(keyword.toStdString());
        GlobalSearchView *view = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (view = visible<GlobalSearchView>()) != nullptr; }));
        QLineEdit *field = view->keywordField()->controller();
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == field; }, 2000));
        QTest::keyClicks(field, keyword);
        ASSERT_TRUE(waitUntil([&] {
            return !view->controller()->isLoading() && view->cards().size() == 1 && view->cards()[0]->hit()->uuid == id
                   && view->cards()[0]->isVisible();
        }));
        // Tab walks to the hit, every stop on the way a named control (the
        // results' and tags' scroll areas were stops that read as nothing).
        QStringList stops;
        // The focus is tested before each Tab, so none is sent once a card has it. After eight
        // stops the loop gives up, and the assertion below prints the names passed.
        for (int i = 0; i < 8 && !dynamic_cast<GlobalSearchResultCard *>(QApplication::focusWidget()); ++i) {
            keyToFocus(Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            ASSERT_TRUE(focus);
            stops << focus->accessibleName();
            EXPECT_FALSE(focus->accessibleName().isEmpty()) << focus->metaObject()->className();
        }
        auto *card = dynamic_cast<GlobalSearchResultCard *>(QApplication::focusWidget());
        ASSERT_TRUE(card) << stops.join(QLatin1Char('|')).toStdString();
        ASSERT_EQ(card->hit()->uuid, id);
        keyToFocus(Qt::Key_Return);
        NoteDetailPage *page = pageShowing(id);
        ASSERT_TRUE(page);
        // The dialog has to be gone before the focus is judged, or its own widgets could still
        // hold it.
        ASSERT_TRUE(waitUntil([&] { return !visible<GlobalSearchView>(); }));
        // The keys go into the opened note, in a window that has them.
        ASSERT_TRUE(waitUntil(
            [&] {
            QWidget *focus = QApplication::focusWidget();
            return root->isActiveWindow() && focus && page->currentHost()->isAncestorOf(focus);
            },
            5000));
        savePicture(*root, QStringLiteral("global-search-opened-") + keyword);
        keyToFocus(Qt::Key_H, Qt::ControlModifier);
    }
    EXPECT_TRUE(waitUntil([&] { return visible<GlobalSearchView>() != nullptr; }));
}

// Hits of each kind, nothing found, and the tag dialog, in both brightnesses.
TEST_F(GlobalSearchTest, Pictures)
{
    // All three notes contain 搜索, the mind map only inside its JSON nodes. The task and its item
    // contain it too, but the keyword search below expects three hits, as many as there are notes.
    addNote(QStringLiteral("项目周报"), QStringLiteral("本周完成了全局搜索对话框，下周继续完善链接集合与标签管理。"),
            QStringLiteral("工作,周报"));
    addNote(
        QStringLiteral("产品脑图"),
        QStringLiteral(
            R"({"nodes":[{"uuid":"r","content":"产品规划","children":[{"content":"全局搜索"},{"content":"标签管理"},{"content":"链接集合"}]}]})"),
        QStringLiteral("工作"), std::nullopt, QStringLiteral("mindmap"));
    addNote(QStringLiteral("读书笔记"), QStringLiteral("搜索引擎的倒排索引与分词"), QStringLiteral("生活"));
    const QString task = addTask(QStringLiteral("整理搜索需求"), QStringLiteral("工作"), true);
    addItem(task, QStringLiteral("列出搜索类型"));
    for (const bool dark : {false, true}) {
        // Set before the views are built, so they are created under the theme they are pictured
        // in.
        useTheme(dark);
        const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        {
            auto *c = new GlobalSearchController(std::nullopt, std::nullopt, std::nullopt);
            auto view = makeView(c);
            view->resize(900, 720);
            ASSERT_EQ(view->cards().size(), 3);
            savePicture(*view, QStringLiteral("global_search_hits") + suffix);
            view->keywordField()->controller()->setText(QStringLiteral("搜索"));
            ASSERT_TRUE(waitUntil([&] { return settled(*c) && c->results.size() == 3; }));
            savePicture(*view, QStringLiteral("global_search_keyword") + suffix);
            view->keywordField()->controller()->setText(QStringLiteral("没有这个词"));
            // settled() can still hold from the search before, so the empty list is the sign that
            // the new keyword was applied.
            ASSERT_TRUE(waitUntil([&] { return settled(*c) && c->results.isEmpty(); }));
            // The stack holds a wrapper around the empty state, so the parent is compared with the
            // current page.
            ASSERT_EQ(view->resultStates()->currentWidget(), view->emptyState()->parentWidget());
            savePicture(*view, QStringLiteral("global_search_empty") + suffix);
            view->keywordField()->controller()->clear();
            // The keyword is cleared first, as the one without matches would keep this tab empty
            // too. The one hit is the seeded task.
            view->typeTabs()[2]->click();
            ASSERT_TRUE(waitUntil([&] { return settled(*c) && c->results.size() == 1; }));
            savePicture(*view, QStringLiteral("global_search_tasks") + suffix);
        }
        {
            auto *c = new TagLinkController(QStringLiteral("工作"));
            TagLinkDialog dialog(c, [] {}, {});
            dialog.resize(900, 720);
            dialog.show();
            // 工作 is on two notes, once within the list "工作,周报", and on the task as well; two hits
            // are expected.
            ASSERT_TRUE(waitUntil([&] { return settled(*c) && c->results.size() == 2; }));
            savePicture(dialog, QStringLiteral("tag_link_dialog") + suffix);
        }
    }
    // The last round ends dark, so the light theme is put back for whatever runs next.
    useTheme(false);
}

} // namespace
} // namespace tavrio::test
