/*
 * Types into a note's title or body, leaves the page in one of several ways, comes back, and
 * checks that the next keys land in the same field at the same place. Each way is a named callback
 * that drives the fixture's public helpers, while the test body stays the same for all of them.
 * The result is read from the stored row, once the rebuilt page is gone and its detached save has
 * ended.
 */
#include "app/service/content/content_support.h"
#include "app/service/nav/navigation_helper.h"
#include "app/tests/view/desktop/note_workspace/note_workspace_fixture.h"
#include "app/tests/widgets/window_keys.h"
#include "app/view/desktop/doc/desktop_workspace_entry_page.h"
#include "app/view/desktop/import_export/desktop_import_view.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/nav/zolt_app_bar.h"
#include "app/widgets/status_bar/desktop_menu_bar.h"
#include "app/widgets/status_bar/global_status_bar.h"
#include "editor/widget/edit_surface.h"
#include "ui_kit/popup/drop_menu_entry_view.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <QPointer>

#include <functional>
#include <set>
#include <tuple>

namespace tavrio::test {
namespace {

// How a person leaves the note's page and comes back to it.
struct WayBack
{
    // Becomes part of the test's name and of a picture's file name, so it may hold only letters,
    // digits and underscores.
    const char *name;
    // Has to return with the old page destroyed and the way back begun; the test itself waits for
    // the new view.
    std::function<void(class NoteWayBackKeysTest &)> leaveAndReturn;
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of `WayBack`;
// without it a failing parameter would be printed as raw bytes.
void PrintTo(const WayBack &way, std::ostream *os)
{
    *os << way.name;
}

// A note being typed in, its page left and shown again, built anew: the next
// keys go on where the person was typing, the body at its caret or the title
// at its cursor, and the title takes none it was not typed into.
class NoteWayBackKeysTest : public NoteWorkspaceTest, public ::testing::WithParamInterface<std::tuple<WayBack, bool>>
{
public:
    // Set before the first `shownView` call, which looks the page up by it.
    QString id;

    // The visible control of `in` assistive tools read as `name`, once it shows.
    template <typename T = QAbstractButton>
    static T *named(QWidget *in, const QString &name)
    {
        // Each poll overwrites the pointer, so after a timeout it is null and the caller's
        // assertion reports the missing control.
        T *found = nullptr;
        waitUntil([&] { return (found = visibleNamed<T>(in, name)) != nullptr; });
        return found;
    }
    QWidget *current() const { return Routes::webRouter().currentPage(); }
    // A page left goes on the next turn of the app's event loop, and its save with it.
    static bool gone(const QPointer<QWidget> &left)
    {
        return waitUntil([&] {
            // Qt holds a deleteLater back until control returns to the event loop it was called
            // from, which nested waits in a test may not do. Sending the events by hand lets the
            // page be destroyed.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !left;
        });
    }
    DesktopPageWrapper *frame() const
    {
        // Looked up again on each call, since every change of route can put another page on show.
        // A wrapper inside the page is preferred to the one `of` gives.
        QWidget *page = current();
        auto *wrapper = page ? page->findChild<DesktopPageWrapper *>() : nullptr;
        return wrapper ? wrapper : DesktopPageWrapper::of(page);
    }
    // 菜单 › 文件 › 导入 › 导入数据 in the page's status bar, as a person clicks through it.
    void openImport()
    {
        DesktopPageWrapper *wrapper = frame();
        ASSERT_TRUE(wrapper && wrapper->statusBar());
        DesktopMenuBar *menu = wrapper->statusBar()->findChild<DesktopMenuBar *>();
        ASSERT_TRUE(menu);
        // Taken before the first click, because `current()` gives the import page once the menu
        // has done its work.
        const QPointer<QWidget> left(current());
        QTest::mouseClick(menu->button(), Qt::LeftButton);
        for (const QString &text : {QStringLiteral("文件"), QStringLiteral("导入"), QStringLiteral("导入数据")}) {
            // Each entry is waited for by name, as the next menu level may show only after the
            // click before it.
            auto *entry = named<ui_kit::DropMenuEntryView>(window.get(), text);
            ASSERT_TRUE(entry) << text.toStdString();
            QTest::mouseClick(entry, Qt::LeftButton);
        }
        // The import view being current does not yet mean that the note's page is destroyed. Going
        // back while it still lived would not test a page built anew.
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<DesktopImportView *>(current()) != nullptr; }));
        ASSERT_TRUE(gone(left));
    }
    void clickModule(const QString &name)
    {
        DesktopPageWrapper *wrapper = frame();
        ASSERT_TRUE(wrapper);
        QAbstractButton *tab = named(wrapper, name);
        ASSERT_TRUE(tab) << name.toStdString();
        QTest::mouseClick(tab, Qt::LeftButton);
    }
    ZoltRichContentView *shownView()
    {
        // The page is looked up once and its view is polled, because the surface and the title can
        // become visible later than the page. With no page for `id` the view stays null.
        NoteDetailPage *shown = pageShowing(id);
        ZoltRichContentView *view = nullptr;
        waitUntil([&] {
            view = shown && shown->currentHost() ? shown->currentHost()->view() : nullptr;
            return view && view->surface() && view->surface()->isVisible() && view->titleField()
                   && view->titleField()->isVisible();
        });
        return view;
    }
};

// In the body case "start" grows to "start one" before leaving and to "start one two" after. In
// the title case 周会 grows to "周会 one two" and the body keeps "start".
TEST_P(NoteWayBackKeysTest, KeysGoOnWhereThePersonWasAndNowhereElse)
{
    const bool inTitle = std::get<1>(GetParam());
    id = makeNote(QStringLiteral("周会"), doc({para(QStringLiteral("start"))})).uuid.toString();
    openTabs({id}, id);
    // No `go` is needed here: the history's navigator is the router, so the push brings the note
    // up and also leaves an entry to return to.
    GlobalRouteHistoryService::instance().push(
        nullptr, NavigationHelper::createPageItem(QStringLiteral("/note/detail/") + id, QVariantMap{{"noteId", id}}));
    window->show();
    window->activateWindow();
    // Qt reports keyboard focus only in the active window, so the focus checks below depend on
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 5000));
    ZoltRichContentView *view = shownView();
    ASSERT_TRUE(view);
    // The note just opened gives its title the keyboard; the person types there, or
    // clicks at the end of the body and types there.
    ASSERT_TRUE(waitUntil([&] { return view->titleField()->hasFocus(); }));
    QWidget *typedIn = view->titleField();
    if (!inTitle) {
        typedIn = view->surface();
        QTest::mouseClick(typedIn, Qt::LeftButton, {}, QPoint(typedIn->width() - 20, 80));
    }
    // End puts the caret behind the existing text wherever the click or the first focus left it,
    // so " one" is appended.
    pressAtFocus(Qt::Key_End);
    typeAtFocus(QStringLiteral(" one"));
    ASSERT_TRUE(typedIn->hasFocus());

    const QPointer<ZoltRichContentView> before(view);
    std::get<0>(GetParam()).leaveAndReturn(*this);
    // An ASSERT that fails inside the callback ends only that function; this check ends the test
    // as well.
    ASSERT_FALSE(HasFailure());
    ZoltRichContentView *again = shownView();
    ASSERT_TRUE(again);
    // The guard is null only if the old view was destroyed. Had it lived on, its focus would say
    // nothing about restoring.
    ASSERT_FALSE(before) << "the page was built anew";
    QWidget *expected = inTitle ? static_cast<QWidget *>(again->titleField()) : again->surface();
    ASSERT_TRUE(waitUntil([&] { return expected->hasFocus(); }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    // No End key is pressed this time: " two" lands behind " one" only if the caret itself was
    // restored.
    typeAtFocus(QStringLiteral(" two"));
    // Static, so it lasts over the parameter runs of one process and each way is pictured once,
    // for title or body, whichever runs first.
    static std::set<std::string> pictured;
    if (pictured.insert(std::get<0>(GetParam()).name).second)
        savePicture(*window, QStringLiteral("note-way-back-") + QString::fromLatin1(std::get<0>(GetParam()).name));

    // What is stored once the page is left.
    ASSERT_TRUE(waitUntil([&] { return again->controller().isCache(); }));
    // The save goes with the page, so the row is read only after the page is gone, the detached
    // work has ended and the space has settled.
    QPointer<QWidget> left(current());
    Routes::webRouter().goTo(QStringLiteral("/task"));
    ASSERT_TRUE(gone(left));
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
    settle();
    const auto row = stored(id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->title, inTitle ? QStringLiteral("周会 one two") : QStringLiteral("周会"));
    if (inTitle) {
        // The raw content is searched, so a stray word shows wherever in the body it went.
        const QString body = row->noteContent.value_or(QString());
        EXPECT_TRUE(body.contains(QStringLiteral("start")) && !body.contains(QStringLiteral("one"))
                    && !body.contains(QStringLiteral("two")))
            << body.toStdString();
    } else {
        EXPECT_EQ(row->textContent.value_or(QString()).trimmed(), QStringLiteral("start one two"));
    }
}

// Three ways combined with two fields give six runs; `false` types in the body, `true` in the
// title.
INSTANTIATE_TEST_SUITE_P(Ways, NoteWayBackKeysTest,
                         ::testing::Combine(::testing::Values(WayBack{"ImportClosedByEscape",
                                                                      [](NoteWayBackKeysTest &t) {
    t.openImport();
    pressAtFocus(Qt::Key_Escape);
                                                                      }},
                                                              WayBack{"ImportClosedByBack",
                                                                      [](NoteWayBackKeysTest &t) {
    t.openImport();
    QAbstractButton *back = NoteWayBackKeysTest::named(t.current(), ZoltAppBar::kBackTip);
    ASSERT_TRUE(back);
    QTest::mouseClick(back, Qt::LeftButton);
                                                                      }},
                                            WayBack{"DocumentsThenNotes",
                                                    [](NoteWayBackKeysTest &t) {
    // This way does not pass through `openImport`, so it waits for the old page's end itself
    // before it clicks 笔记.
    const QPointer<QWidget> left(t.current());
    t.clickModule(QStringLiteral("文档"));
    ASSERT_TRUE(waitUntil([&] { return !qobject_cast<NoteDetailPage *>(t.current()); }));
    ASSERT_TRUE(NoteWayBackKeysTest::gone(left));
    t.clickModule(QStringLiteral("笔记"));
                                                    }}),
                         ::testing::Bool()),
    [](const auto &info) {
    // Gives names such as DocumentsThenNotesInTitle.
    return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "InTitle" : "InBody");
    });

} // namespace
} // namespace tavrio::test
