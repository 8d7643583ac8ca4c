/*
 * Drives the app's window with synthetic clicks and keys, and checks that letters typed straight
 * after a dialog, menu or panel closes, or after a choice opens or makes a note, arrive in the
 * right note. The fixture opens one window on a note's route, looks the page, view and editor up
 * again through the router on each call, and sends keys to the widget the active window reports as
 * focused. Two tests walk tables of named lambdas, one per way of closing or opening; the third
 * makes a new note. The lambdas wait for what they need before their last click or key, not after
 * it, so the letters meet the focus that step left.
 */
#include "app/route/app_router.h"
#include "app/service/content/content_support.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/tests/view/desktop/search/global_search_fixture.h"
#include "app/view/desktop/note/note_card.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/note_detail_controller.h"
#include "app/view/desktop/note/note_detail_page.h"
#include "app/view/desktop/note/note_sidebar_view.h"
#include "app/view/desktop/note/tag_filter_panel.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "app/view/desktop/search/global_search_result_card.h"
#include "app/view/desktop/terminal/list/terminal_list_page.h"
#include "app/widgets/app/app_widget.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "app/widgets/pinned_view/pinned_view.h"
#include "app/widgets/status_bar/global_status_bar.h"
#include "editor/block/element/pryx_element.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/edit_surface.h"
#include "ui_kit/popup/drop_menu.h"
#include "ui_kit/popup/drop_menu_entry_view.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace tavrio::test {
namespace {

// The app's window on the note page, a note open with the keyboard in its
// body. Keys go where the window sends them: to its focused widget, and only
// while the window has the keyboard; a closed dialog or menu must have given
// it back by the time the next key comes, with no turn of the event loop.
class KeysAfterCloseTest : public GlobalSearchTest
{
public:
    // Closes the window before the base fixture takes its own state down. A test may already have
    // called closeApp itself; a second call finds root null, and resetting it again does nothing.
    void TearDown() override
    {
        closeApp();
        GlobalSearchTest::TearDown();
    }

    // The history gets its starting route and the router its space before the window is built, so
    // the note's detail page is what the window first shows. Returns void because the ASSERT_
    // macros leave a function by a plain return.
    void openApp(const QString &noteId)
    {
        GlobalRouteHistoryService::resetForTesting();
        // The lambda reads spaceId through the fixture whenever it is called, so it must not
        // outlive the test; closeApp resets the routes at the end.
        Routes::webRouter().setSpaceProvider([this] { return spaceId; });
        GlobalRouteHistoryService::instance().initializeWithRoute(QStringLiteral("/note/detail/") + noteId);
        root = std::make_unique<AppWidget>([](QWidget *) -> QCoro::Task<void> { co_return; });
        root->setRouter(&Routes::webRouter(), false);
        root->resize(1600, 1000);
        root->show();
        root->activateWindow();
        // type() and key() go by the active window, so nothing can be typed until this one really
        // is active, which comes some time after activateWindow() returns.
        ASSERT_TRUE(QTest::qWaitForWindowActive(root.get(), 5000));
        ASSERT_TRUE(waitUntil([&] { return root->isInitialised(); }));
        // body() stays null while the page is still loading or shows another note, so this waits
        // for the load as well as for the widget to be visible.
        ASSERT_TRUE(waitUntil([&] { return body(noteId) && body(noteId)->isVisible(); }));
        // The title takes the keyboard as the note shows: after it, a click
        // in the body keeps it.
        ASSERT_TRUE(waitUntil([&] { return view(noteId)->titleField()->hasFocus(); })) << keyboardPlace();
    }
    // A note whose body reads `text`, findable by it.
    cloud_client::ZoltNote addRichNote(const QString &title, const QString &text, const QString &tags = {})
    {
        // The text is stored as a block document, which the editor shows, and twice as plain text.
        // Callers must use the returned copy, whose uuid is the one the service answered with; the
        // answer is dereferenced at once, so the creation has to succeed.
        cloud_client::ZoltNote note;
        note.title = title;
        note.noteType = NoteTypes::kRichText;
        note.noteContent = doc({para(text)});
        note.textContent = text;
        note.previewContent = text;
        // Without tags the field stays unset, which is not the same as set to an empty string.
        if (!tags.isEmpty())
            note.tags = tags;
        return *base::test::wait(NoteServiceImpl::getInstance(spaceId).createNote(note));
    }
    // Ends the app's window, so the next round opens one afresh.
    void closeApp()
    {
        // The history service is a singleton and lives on after the window, so its navigator is
        // cleared before the window is destroyed. Detached work is then given time to end before
        // the routes it may still use are reset.
        GlobalRouteHistoryService::instance().setNavigator(nullptr);
        root.reset();
        waitUntil([] { return content::runningDetached() == 0; });
        Routes::resetForTesting();
    }
    // Null when the current page is of another kind. Callers that go straight through page()->
    // rely on the note page being shown.
    NoteDetailPage *page() const { return qobject_cast<NoteDetailPage *>(Routes::webRouter().currentPage()); }
    // Null unless the page's host shows this very note and its controller has no steps running, so
    // a result also tells that a switch of notes has finished. The same id can give null again
    // later, which is why tests poll it or keep the pointer they got.
    ZoltRichContentView *view(const QString &noteId) const
    {
        NoteDetailPage *p = page();
        if (!p || !p->currentHost() || p->currentHost()->noteId() != noteId || p->controller().runningSteps() != 0)
            return nullptr;
        return p->currentHost()->view();
    }
    editor::EditSurface *body(const QString &noteId) const
    {
        ZoltRichContentView *v = view(noteId);
        return v ? v->surface() : nullptr;
    }
    // Joins the blocks with nothing between them: two paragraphs "ab" and "cd" read "abcd". Unlike
    // view() it does not ask for the running steps to be over. An empty result can mean an empty
    // body, another note on the page or an editor not there yet.
    QString bodyText(const QString &noteId) const
    {
        NoteDetailPage *p = page();
        if (!p || !p->currentHost() || p->currentHost()->noteId() != noteId || !p->currentHost()->controller())
            return {};
        editor::YsEditController *editor = p->currentHost()->controller()->editController();
        if (!editor)
            return {};
        QString text;
        for (const auto &block : editor->blockManager().blocks)
            text += block->element()->getText();
        return text;
    }

    // As the window hands a typed key on: no window with the keyboard, no key.
    static void type(const QString &keys)
    {
        // The window and its focused widget are looked up again for each letter, so if the focus
        // moves halfway through a word the rest goes to the new place, as with real typing. A
        // window without a focused widget gets the key itself. toLatin1() gives 0 for characters
        // outside Latin-1, so keep the typed texts to plain letters.
        for (const QChar c : keys) {
            QWidget *window = QApplication::activeWindow();
            ASSERT_TRUE(window) << "no window has the keyboard for " << c.toLatin1();
            QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, c.toLatin1());
        }
    }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget *window = QApplication::activeWindow();
        ASSERT_TRUE(window) << "no window has the keyboard";
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, k, m);
    }
    // Where the keys go now, for a failure's message.
    static std::string keyboardPlace()
    {
        // Either pointer can be null, and then reads "none": "window none, widget none" means the
        // application has no active window at all.
        QWidget *window = QApplication::activeWindow();
        QWidget *focus = QApplication::focusWidget();
        return std::string("window ") + (window ? window->metaObject()->className() : "none") + ", widget "
               + (focus ? focus->metaObject()->className() : "none");
    }
    // Through the window, as a person's click: what lies on top there takes
    // it, and the widgets it lands in take the keyboard as their policies say.
    static void click(QWidget *w, QPoint at = {})
    {
        // The event goes to the native window, so the point is mapped from the widget to the
        // window first, and the window must have been shown to have a handle. With no point given
        // the centre is used, (99, 19) in a widget of 200 by 40. QPoint(0, 0) counts as null too,
        // so the exact top left corner cannot be asked for.
        QWidget *window = w->window();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          w->mapTo(window, at.isNull() ? w->rect().center() : at));
    }
    // The dialog or popup a person sees open, with the keyboard in it.
    template <typename T>
    static T *shown()
    {
        // Being visible is not enough: the next key goes by the active window, so a dialog that is
        // drawn but not yet active would miss it.
        T *found = nullptr;
        waitUntil([&] {
            found = visible<T>();
            return found && found->isActiveWindow();
        });
        return found;
    }
    static ui_kit::PopupWindowWidget *openPopup()
    {
        // Looks through all widgets of the application, because a popup need not be a child of the
        // page. One that is closed but still visible is passed over. With several open, which one
        // is returned depends on an order Qt does not promise, so keep one open at a time.
        ui_kit::PopupWindowWidget *found = nullptr;
        waitUntil([&] {
            for (QWidget *w : QApplication::allWidgets())
                if (auto *p = qobject_cast<ui_kit::PopupWindowWidget *>(w); p && p->isVisible() && !p->isClosed())
                    found = p;
            return found != nullptr;
        });
        return found;
    }
    template <typename T = QAbstractButton>
    static T *named(QWidget *in, const QString &name)
    {
        // Matches the accessible name, so a button that shows only an icon can be found too. It
        // polls because the widget may be built or shown a turn later, and gives null when the
        // wait runs out. `in` is used at once and must not be null.
        T *found = nullptr;
        waitUntil([&] {
            for (T *w : in->findChildren<T *>()) {
                QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
                if (a && a->text(QAccessible::Name) == name && w->isVisible())
                    found = w;
            }
            return found != nullptr;
        });
        return found;
    }
    // The list's filter row is built again as filters change; its buttons
    // show on the turn after.
    QWidget *shownSidebarButton(QWidget *(NoteSidebarView::*button)() const) const
    {
        // The getter is passed in, not the button, so each poll asks for the current one; a
        // pointer taken before a rebuild of the row could name a button that is gone.
        QWidget *found = nullptr;
        waitUntil([&] {
            found = (page()->sidebarView()->*button)();
            return found && found->isVisible();
        });
        return found;
    }
    static ui_kit::DropMenuEntryView *entry(ui_kit::PopupWindowWidget *popup, const QString &text)
    {
        return named<ui_kit::DropMenuEntryView>(popup, text);
    }
    // The card in the note list of the note the page shows.
    NoteCard *card(const QString &noteId) const
    {
        // Cards carry the note's uuid as their object name. Null while the list has no card for
        // the note, which is why a test looking for a note just added polls this.
        for (NoteCard *c : page()->sidebarView()->cards())
            if (c->objectName() == noteId)
                return c;
        return nullptr;
    }
    GlobalSearchView *openSearch()
    {
        // The shortcut goes through the focused widget like any other key, so this also needs the
        // keyboard to be back in the app. It then waits for the keyword field to have the focus,
        // so that a following Escape or Tab starts from a known place. Null if the dialog never
        // shows.
        key(Qt::Key_H, Qt::ControlModifier);
        GlobalSearchView *search = shown<GlobalSearchView>();
        if (search)
            waitUntil([&] { return QApplication::focusWidget() == search->keywordField()->controller(); });
        return search;
    }

    // The one app window of a round, null before openApp and after closeApp. Do not keep pointers
    // from page(), view(), body() or card() past a closeApp.
    std::unique_ptr<AppWidget> root;
};

struct Door
{
    // Goes to SCOPED_TRACE, so a failure deep in a helper still tells which row was running.
    const char *name;
    // Opens the dialog or menu as a person would and closes it; the keys come right after.
    std::function<void(KeysAfterCloseTest &, const QString &noteId)> openAndClose;
};

// All doors run in one window on one note, so each starts from the focus the one before it left.
// Each adds one letter at the end of the body: after the first three it reads "body 01abc".
// Comparing the whole text finds a letter that is lost, doubled or put in the wrong place.
TEST_F(KeysAfterCloseTest, KeysTypedRightAfterEachCloseLandInTheNote)
{
    const auto note = addRichNote(QStringLiteral("起点"), QStringLiteral("body 01"), QStringLiteral("工作"));
    addRichNote(QStringLiteral("别的"), QStringLiteral("body 02"), QStringLiteral("生活"));
    openApp(note.uuid.toString());
    const QString id = note.uuid.toString();
    // A person clicks at the end of the body and types.
    editor::EditSurface *surface = body(id);
    // The click lands 40 pixels from the right edge, and End then puts the caret behind the last
    // letter of the line, so the letters are appended and do not split the text.
    click(surface, QPoint(surface->width() - 40, 100));
    key(Qt::Key_End);
    ASSERT_TRUE(waitUntil([&] { return surface->hasFocus(); })) << keyboardPlace();
    const QString start = bodyText(id);

    const std::vector<Door> doors{
        {"the search closed by Escape",
         [](KeysAfterCloseTest &t, const QString &) {
        ASSERT_TRUE(t.openSearch());
        key(Qt::Key_Escape);
         }},
        {"the search closed by 关闭",
         [](KeysAfterCloseTest &t, const QString &) {
        GlobalSearchView *search = t.openSearch();
        ASSERT_TRUE(search);
        click(search->closeButton());
         }},
        {"the search closed by a click beside it",
         [](KeysAfterCloseTest &t, const QString &) {
        ASSERT_TRUE(t.openSearch());
        // The host reaches beyond the search it holds, so a point 5 pixels in from its lower left
        // corner, (5, 995) in a host 1000 high, is beside the search.
        DesktopDialogHost *host = visible<DesktopDialogHost>();
        ASSERT_TRUE(host);
        click(host, QPoint(5, host->height() - 5));
         }},
        {"a search hit's menu closed by Escape, then the search",
         [](KeysAfterCloseTest &t, const QString &) {
        GlobalSearchView *search = t.openSearch();
        ASSERT_TRUE(search);
        // first() must not be called on an empty list, and the hits come some time after the
        // dialog does.
        ASSERT_TRUE(waitUntil([&] { return !search->cards().isEmpty(); }));
        click(search->cards().first()->moreButton());
        ASSERT_TRUE(openPopup());
        key(Qt::Key_Escape);
        // The second Escape is meant for the search, so the keyboard must be back inside it first.
        // While no widget has the focus isAncestorOf() gets null and answers false, and the wait
        // goes on.
        ASSERT_TRUE(waitUntil([&] { return search->isAncestorOf(QApplication::focusWidget()); }));
        key(Qt::Key_Escape);
         }},
        {"the note card's menu closed by Escape",
         [](KeysAfterCloseTest &t, const QString &noteId) {
        click(named(t.card(noteId), NoteCard::kMore));
        ASSERT_TRUE(openPopup());
        key(Qt::Key_Escape);
         }},
        {"the note card's menu closed by a click beside it",
         [](KeysAfterCloseTest &t, const QString &noteId) {
        click(named(t.card(noteId), NoteCard::kMore));
        ASSERT_TRUE(openPopup());
        // The gap in the filter row, which takes no keyboard.
        QWidget *tag = t.page()->sidebarView()->tagButton();
        QWidget *row = tag->parentWidget();
        // Halfway between the two buttons, in the coordinates of the row they share: with the tag
        // button ending at 100 and the sort button starting at 108, x is 104. The check that no
        // child lies there matters, since a click on a control could rightly move the keyboard and
        // the door would then test something else.
        const QPoint gap((tag->geometry().right() + t.page()->sidebarView()->sortButton()->geometry().left()) / 2,
                         tag->geometry().center().y());
        ASSERT_EQ(row->childAt(gap), nullptr);
        click(row, gap);
         }},
        {"the note card's 详情 closed by 确定",
         [](KeysAfterCloseTest &t, const QString &noteId) {
        click(named(t.card(noteId), NoteCard::kMore));
        ui_kit::PopupWindowWidget *menu = openPopup();
        ASSERT_TRUE(menu);
        click(entry(menu, QStringLiteral("详情")));
        // The menu closes and a dialog opens from the same click, so the keyboard has to find its
        // way back to the note past both. shown() waits until the dialog is the active window
        // before it is closed.
        DesktopDialogHost *host = shown<DesktopDialogHost>();
        ASSERT_TRUE(host);
        click(named(host, QStringLiteral("确定")));
         }},
        {"the note card's tag picker closed by Escape",
         [](KeysAfterCloseTest &t, const QString &noteId) {
        click(named(t.card(noteId), NoteCard::kEditTags));
        ASSERT_TRUE(openPopup());
        // The picker puts the keyboard in a line edit; waiting for it makes sure the Escape is
        // pressed from inside a text field.
        ASSERT_TRUE(waitUntil([] { return qobject_cast<QLineEdit *>(QApplication::focusWidget()); }));
        key(Qt::Key_Escape);
         }},
        {"the sort menu's 最近创建",
         [](KeysAfterCloseTest &t, const QString &) {
        click(t.shownSidebarButton(&NoteSidebarView::sortButton));
        ui_kit::PopupWindowWidget *menu = openPopup();
        ASSERT_TRUE(menu);
        // Here the menu closes because an entry was chosen, not because it was dismissed.
        click(entry(menu, QStringLiteral("最近创建")));
         }},
        {"the tag filter's 取消",
         [](KeysAfterCloseTest &t, const QString &) {
        click(t.shownSidebarButton(&NoteSidebarView::tagButton));
        ui_kit::PopupWindowWidget *menu = openPopup();
        ASSERT_TRUE(menu);
        click(named(menu, QStringLiteral("取消")));
         }},
        {"the date menu's 选择日期... closed by 取消",
         [](KeysAfterCloseTest &t, const QString &) {
        click(t.shownSidebarButton(&NoteSidebarView::dateButton));
        ui_kit::PopupWindowWidget *menu = openPopup();
        ASSERT_TRUE(menu);
        click(entry(menu, QStringLiteral("选择日期...")));
        DesktopDialogHost *host = shown<DesktopDialogHost>();
        ASSERT_TRUE(host);
        click(named(host, QStringLiteral("取消")));
         }},
        {"the create menu closed by Escape",
         [](KeysAfterCloseTest &t, const QString &) {
        click(named(t.page()->sidebarView(), NoteSidebarView::kCreateTip));
        ASSERT_TRUE(openPopup());
        key(Qt::Key_Escape);
         }},
        {"the note's 更多 menu closed by Escape",
         [](KeysAfterCloseTest &t, const QString &noteId) {
        click(named(t.view(noteId), QStringLiteral("更多")));
        ASSERT_TRUE(openPopup());
        key(Qt::Key_Escape);
         }},
        // A click beside the panel that meets no button closes it, as a
        // click beside any popup does; the panel reads as what it shows.
        {"the 终端列表 panel closed by a click beside it",
         [](KeysAfterCloseTest &t, const QString &) {
        auto *bar = t.root->findChild<GlobalStatusBar *>();
        ASSERT_TRUE(bar);
        click(named(bar, GlobalStatusBar::kTerminalTip));
        PinnedView *panel = nullptr;
        // Waits until the focus is inside the panel, since closing a panel that never had the
        // keyboard would not show that it gives it back. The assignment inside the condition keeps
        // the panel found by the last poll.
        ASSERT_TRUE(waitUntil([&] {
            return (panel = visible<PinnedView>()) && panel->isAncestorOf(QApplication::focusWidget());
        })) << keyboardPlace();
        EXPECT_EQ(panel->accessibleName(), TerminalListPage::kTitle);
        savePicture(*t.root, QStringLiteral("keys-after-terminal-list"));
        // A point of the bar no control covers.
        QPoint empty;
        // Tries a point every 8 pixels at half height, from a third of the width on: 533, 541 and
        // so on in a bar 1600 wide. A null point stands for "none found yet", which works because
        // a found point's y is half the bar's height and not 0.
        for (int x = bar->width() / 3; x < bar->width() && empty.isNull(); x += 8)
            if (!bar->childAt(x, bar->height() / 2))
                empty = QPoint(x, bar->height() / 2);
        ASSERT_FALSE(empty.isNull());
        click(bar, empty);
        // Checked with no wait, so the panel has to hide while the click itself is being handled.
        EXPECT_FALSE(panel->isVisible());
         }},
        {"the note's 详情 closed by Escape",
         [](KeysAfterCloseTest &t, const QString &noteId) {
        click(named(t.view(noteId), QStringLiteral("更多")));
        ui_kit::PopupWindowWidget *menu = openPopup();
        ASSERT_TRUE(menu);
        click(entry(menu, QStringLiteral("详情")));
        ASSERT_TRUE(shown<DesktopDialogHost>());
        key(Qt::Key_Escape);
         }},
        };
    QString expected = start;
    // A new letter for each door, so the text in a failure's message shows which ones arrived. The
    // fifteen doors use a to o; a table of more than 26 would run past z.
    char letter = 'a';
    for (const Door &door : doors) {
        SCOPED_TRACE(door.name);
        door.openAndClose(*this, id);
        // An ASSERT_ in a door leaves only its lambda, so the loop has to ask whether one failed.
        if (HasFatalFailure())
            return;
        // No wait stands between the door and this key; adding one would hide a focus that comes
        // back a turn too late.
        type(QString(QLatin1Char(letter)));
        expected += QLatin1Char(letter++);
        EXPECT_TRUE(waitUntil([&] { return bodyText(id) == expected; }, 5000)) << bodyText(id).toStdString();
        EXPECT_TRUE(surface->hasFocus()) << keyboardPlace();
        // Stops on failed EXPECT_ checks as well: a missing letter would make the expected text
        // wrong for every door that follows.
        if (HasFailure())
            return;
    }
    savePicture(*root, QStringLiteral("keys-after-close"));
}

struct NoteOpener
{
    const char *name;
    // Makes the choice that opens `target`, with its last key; the keys come right after.
    std::function<void(KeysAfterCloseTest &, const QString &target)> choose;
};

// A choice that opens another note, then keys at once: they all go into the
// note it opened, where its title takes them, none lost on the way and none
// in the note left behind.
TEST_F(KeysAfterCloseTest, KeysTypedAtOnceAfterAChoiceOpensANoteLandInIt)
{
    const std::vector<NoteOpener> openers{
        // Ctrl+H, a keyword, Tab to the hit, Enter.
        {"a search hit",
         [](KeysAfterCloseTest &t, const QString &target) {
        GlobalSearchView *search = t.openSearch();
        ASSERT_TRUE(search);
        QTest::keyClicks(search->keywordField()->controller(), QStringLiteral("body 07"));
        // This row has to stay first. Each round adds another note with the body "body 07" and
        // none is deleted, so exactly one hit can be expected only in the first round.
        ASSERT_TRUE(waitUntil([&] {
            return !search->controller()->isLoading() && search->cards().size() == 1
                   && search->cards()[0]->hit()->uuid == target && search->cards()[0]->isVisible();
        }));
        // Stops at the first result card that gets the focus. The limit of 40 keeps a tab order
        // that never reaches one from looping for ever, and the check after it reports that case.
        for (int i = 0; i < 40 && !qobject_cast<GlobalSearchResultCard *>(QApplication::focusWidget()); ++i)
            key(Qt::Key_Tab);
        ASSERT_TRUE(qobject_cast<GlobalSearchResultCard *>(QApplication::focusWidget())) << keyboardPlace();
        key(Qt::Key_Return);
         }},
        // A click on the other note's card in the list.
        {"a click on a note card",
         [](KeysAfterCloseTest &t, const QString &target) {
        NoteCard *card = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (card = t.card(target)) != nullptr && card->isVisible(); }));
        click(card, QPoint(card->width() / 3, card->height() - 8));
         }},
        // Tab to the other note's card, Enter.
        {"Enter on a note card",
         [](KeysAfterCloseTest &t, const QString &target) {
        NoteCard *card = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (card = t.card(target)) != nullptr && card->isVisible(); }));
        // The focus is set directly, with the reason a Tab would carry, so the row does not depend
        // on how many stops come before the card.
        card->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(card->hasFocus()) << keyboardPlace();
        key(Qt::Key_Return);
         }},
        // The other note's card in the list: ⋮, then 编辑笔记 by the keyboard.
        {"编辑笔记 in a note card's menu",
         [](KeysAfterCloseTest &t, const QString &target) {
        NoteCard *card = nullptr;
        // Only the card's existence is awaited here, as named() does its own waiting for a visible
        // button.
        ASSERT_TRUE(waitUntil([&] { return (card = t.card(target)) != nullptr; }));
        click(named(card, NoteCard::kMore));
        ASSERT_TRUE(openPopup());
        key(Qt::Key_Down);
        // Down must have reached the expected entry. Checking its text makes a reordered menu fail
        // here, before Enter sets off some other action.
        auto *entry = qobject_cast<ui_kit::DropMenuEntryView *>(QApplication::focusWidget());
        ASSERT_TRUE(entry && entry->entry()->text == QStringLiteral("编辑笔记")) << keyboardPlace();
        key(Qt::Key_Return);
         }},
        };
    for (const NoteOpener &opener : openers) {
        SCOPED_TRACE(opener.name);
        // Every round gets its own pair of notes and its own window, so the target's title is
        // still "目标" when the letters are added to it.
        const auto start = addRichNote(QStringLiteral("起点"), QStringLiteral("body 01"));
        const auto target = addRichNote(QStringLiteral("目标"), QStringLiteral("body 07"));
        openApp(start.uuid.toString());
        // Puts the keyboard in the note about to be left, which is where letters would go if the
        // switch did not take the focus along.
        click(body(start.uuid.toString()));
        ASSERT_TRUE(waitUntil([&] { return body(start.uuid.toString())->hasFocus(); })) << keyboardPlace();

        const QString id = target.uuid.toString();
        opener.choose(*this, id);
        if (HasFatalFailure())
            return;
        type(QStringLiteral("KLMNOP"));

        // The view is awaited only after all six letters are typed, so they are sent while the
        // note may still be opening.
        ASSERT_TRUE(waitUntil([&] { return view(id) && view(id)->titleField(); }));
        QLineEdit *title = view(id)->titleField();
        // The letters must follow the old title whole and in order. A title that was selected when
        // the typing began would read only "KLMNOP".
        EXPECT_TRUE(waitUntil([&] { return title->text() == QStringLiteral("目标KLMNOP"); }, 10000))
            << title->text().toStdString();
        EXPECT_EQ(bodyText(id), QStringLiteral("body 07"));
        EXPECT_EQ(stored(start.uuid.toString())->title, QStringLiteral("起点"));
        // The row's place in the table names the picture, 0 for the search hit and 3 for the
        // card's menu. The subtraction needs `opener` to be a reference into the vector; a copy
        // would have an unrelated address.
        savePicture(*root, QStringLiteral("keys-after-opening-%1").arg(int(&opener - &openers.front())));
        closeApp();
    }
}

// 创建笔记, 图文笔记, then keys at once: they all go into the new note's title
// as it opens, none into the note being left.
TEST_F(KeysAfterCloseTest, KeysTypedAtOnceAfterMakingANoteLandInItsTitle)
{
    const auto start = addRichNote(QStringLiteral("起点"), QStringLiteral("body 01"));
    const QString startId = start.uuid.toString();
    openApp(startId);
    click(body(startId));
    ASSERT_TRUE(waitUntil([&] { return body(startId)->hasFocus(); })) << keyboardPlace();
    click(named(page()->sidebarView(), NoteSidebarView::kCreateTip));
    ui_kit::PopupWindowWidget *menu = openPopup();
    ASSERT_TRUE(menu);
    click(entry(menu, NoteSidebarView::kRichText));
    type(QStringLiteral("KLMNOP"));

    QString made;
    // The test is never told the new note's id, so it takes the first id on the page that is
    // neither empty nor the old note's, and then waits for that note's view.
    ASSERT_TRUE(waitUntil([&] {
        NoteDetailPage *p = page();
        made = p && p->currentHost() ? p->currentHost()->noteId() : QString();
        return !made.isEmpty() && made != startId && view(made) && view(made)->titleField();
    }));
    QLineEdit *title = view(made)->titleField();
    // A new note's title starts empty, so the six letters must be all of it.
    EXPECT_TRUE(waitUntil([&] { return title->text() == QStringLiteral("KLMNOP"); }, 10000))
        << title->text().toStdString();
    EXPECT_TRUE(title->hasFocus()) << keyboardPlace();
    // The page no longer shows the old note, so its title and text are read from the store.
    EXPECT_EQ(stored(startId)->title, QStringLiteral("起点"));
    EXPECT_EQ(stored(startId)->textContent, QStringLiteral("body 01"));
    savePicture(*root, QStringLiteral("keys-after-making-a-note"));
}

} // namespace
} // namespace tavrio::test
