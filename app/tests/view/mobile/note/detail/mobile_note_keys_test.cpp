/*
 * Sends key presses through the active window of a phone's note page to check that typing goes on
 * in the body after a sheet or the search has closed. A sheet that kept the focus would swallow
 * the key, and the body text would then differ from what is expected. One table says how to open
 * and close each sheet, and a loop runs its entries in turn, typing a letter and a Space after
 * each. The expected string grows over the whole run, so the order of the entries matters. At the
 * end the page is left and the stored row is compared with the same string.
 */
#include "app/service/nav/navigation_helper.h"
#include "app/tests/view/mobile/note/detail/mobile_note_detail_fixture.h"
#include "app/view/desktop/note/mobile_note_info_panel.h"
#include "app/view/mobile/note/detail/mobile_note_detail_texts.h"
#include "app/view/mobile/search/mobile_search_page.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/tag_picker_sheet.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>

#include <functional>

namespace tavrio::test {
namespace {

using T = MobileNoteDetailTexts;

// A phone's note open with the keyboard at the end of its body. Keys go
// where the window sends them: to the active window's focused widget.
class MobileNoteKeysTest : public MobileNoteDetailTest
{
protected:
    // The active window is looked up again for each character, because the key before it may have
    // moved the focus. Only Latin-1 characters can be sent this way. A failed ASSERT returns from
    // this helper alone, so the calling test runs on unless it checks for the failure.
    static void type(const QString &keys)
    {
        for (const QChar c : keys) {
            QWidget *active = QApplication::activeWindow();
            ASSERT_TRUE(active) << "no window has the keyboard for " << c.toLatin1();
            QTest::keyClick(active->focusWidget() ? active->focusWidget() : active, c.toLatin1());
        }
    }
    // For keys that have no character, such as Escape and End. When no child widget has the focus
    // the window itself gets the key, so an Escape still reaches a sheet in which nothing is
    // focused.
    static void press(Qt::Key key)
    {
        QWidget *active = QApplication::activeWindow();
        ASSERT_TRUE(active) << "no window has the keyboard";
        QTest::keyClick(active->focusWidget() ? active->focusWidget() : active, key);
    }
    // Only for failure messages: the class and accessible name of the widget that has the focus,
    // which tells a key lost to a button from one lost to another page.
    static std::string keyboardPlace()
    {
        QWidget *focus = QApplication::focusWidget();
        return focus ? focus->metaObject()->className() + std::string(" ") + focus->accessibleName().toStdString()
                     : std::string("none");
    }
    // Reads the open editor, not the stored row. The blocks are joined without a separator, so a
    // key that split the paragraph would go unnoticed here. Before the page has an edit controller
    // the result is empty, which lets callers poll it.
    QString bodyText() const
    {
        QString text;
        if (auto *c = controller(); c && c->editController())
            for (const auto &block : c->editController()->blockManager().blocks)
                text += block->element()->getText();
        return text;
    }
    // A sheet or dialog of the page, once it has the keyboard.
    static DesktopDialogHost *shownHost()
    {
        // Stays null when the wait runs out, so callers assert on the result. Being visible is not
        // enough: a key pressed before the host is the active window would go to the note page
        // instead.
        DesktopDialogHost *found = nullptr;
        waitUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *host = qobject_cast<DesktopDialogHost *>(w);
                    host && host->isVisible() && host->isActiveWindow())
                    found = host;
            return found != nullptr;
        });
        return found;
    }
    // Matches the accessible name, so a button that shows only an icon can be found too. Hidden
    // buttons are passed over, and null means there is no such button yet.
    static QAbstractButton *named(QWidget *in, const QString &name)
    {
        for (auto *b : in->findChildren<QAbstractButton *>())
            if (const QAccessibleInterface *a = QAccessible::queryAccessibleInterface(b);
                b->isVisible() && a && a->text(QAccessible::Name) == name)
                return b;
        return nullptr;
    }
    // Null while the router shows some other page, so it also tells whether the search has been
    // reached.
    MobileSearchPage *searchPage() const
    {
        return qobject_cast<MobileSearchPage *>(Routes::webRouter().view()->currentWidget());
    }
};

// One way to open something over the note and close it again. The name goes into the failure
// trace. The function may return while the closing is still under way, since the text is polled
// afterwards.
struct Door
{
    const char *name;
    std::function<void()> openAndClose;
};

// Into a note's body, then each sheet of the page closed each way a person
// closes it, and the date chip's search left by 取消: the key typed straight
// after goes into the body at its caret, none is lost, and a Space never goes
// back to the list. The stored row has them all.
TEST_F(MobileNoteKeysTest, KeysAfterEachSheetAndTheSearchLandInTheBodyAtItsCaret)
{
    useTheme(false);
    const auto note = seed(QStringLiteral("笔记"), QDateTime::currentMSecsSinceEpoch() - 60'000, QString(),
                           NoteTypes::kRichText, doc({para(QStringLiteral("body"))}));
    // Opened from the list, as a tap on its card does, so 取消 comes back to it.
    go(QStringLiteral("/mobile"));
    NavigationHelper::navigateToMobileNoteDetail(window.get(), note.uuid.toString());
    ASSERT_TRUE(waitUntil([&] { return loaded(); }));
    settleUi();
    // The key helpers ask for the active window, so the test window must be active before the
    // first key.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 5000));
    // The click only has to give the surface the focus. Wherever in the text it puts the caret,
    // the End key then moves it behind "body".
    QTest::mouseClick(surface(), Qt::LeftButton, {}, QPoint(surface()->width() - 20, 160));
    ASSERT_TRUE(waitUntil([&] { return surface()->hasFocus(); }));
    press(Qt::Key_End);

    const std::vector<Door> doors{
        {"笔记操作 by Escape",
         [&] {
        tap(view()->moreButton());
        ASSERT_TRUE(shownHost());
        press(Qt::Key_Escape);
         }},
        {"笔记操作 by a tap above it",
         [&] {
        tap(view()->moreButton());
        DesktopDialogHost *host = shownHost();
        ASSERT_TRUE(host);
        // Sent to the host's native window rather than to a widget, so Qt finds the target under
        // the point as it does for a real tap. The point is near the top left corner, away from
        // the sheet at the bottom.
        QTest::mouseClick(host->windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
         }},
        {"笔记操作 → 详情 → 关闭",
         [&] {
        tap(view()->moreButton());
        ASSERT_TRUE(shownHost());
        tap(row(shownSheet(), T::kDetails));
        DesktopDialogHost *details = nullptr;
        // The actions sheet is a host as well and may still be the active one just after the tap.
        // Asking for the close button too makes the wait go on until the details have come up.
        ASSERT_TRUE(waitUntil([&] {
            details = shownHost();
            return details && named(details, T::kClose);
        }));
        tap(named(details, T::kClose));
         }},
        {"选择标签 closed by its ✕",
         [&] {
        tap(view()->richBody()->infoPanel()->tagButton());
        ASSERT_TRUE(shownHost());
        TagPickerSheet *sheet = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget *w : QApplication::allWidgets())
                if (auto *shown = qobject_cast<TagPickerSheet *>(w); shown && shown->isVisible())
                    sheet = shown;
            return sheet != nullptr;
        }));
        ui_kit::test::saveGallery(shownHost(), QStringLiteral("mobile_note_keys_tag_sheet"));
        tap(sheet->closeButton());
         }},
        {"选择标签 by Escape",
         [&] {
        tap(view()->richBody()->infoPanel()->tagButton());
        ASSERT_TRUE(shownHost());
        press(Qt::Key_Escape);
         }},
        {"the date chip's search left by 取消",
         [&] {
        // This entry changes the route instead of opening a host. It therefore waits until the
        // note is loaded again and its surface has the focus, before the loop types.
        tap(view()->richBody()->infoPanel()->dateChip());
        ASSERT_TRUE(waitUntil([&] { return searchPage() && searchPage()->isVisible(); }));
        tap(searchPage()->cancelButton());
        ASSERT_TRUE(waitUntil([&] { return loaded() && surface() && surface()->hasFocus(); })) << keyboardPlace();
         }},
        };
    // Grows with each entry: "bodya " after the first, "bodya b " after the second, "bodya b c d e
    // f " after the sixth. A key that is lost, doubled or put elsewhere than at the caret breaks
    // the match.
    QString expected = QStringLiteral("body");
    char letter = 'a';
    for (const Door &door : doors) {
        SCOPED_TRACE(door.name);
        door.openAndClose();
        // An ASSERT inside the entry's lambda leaves only that lambda, so the loop has to stop the
        // test itself.
        if (HasFatalFailure())
            return;
        // Taken before the keys are sent, to compare with the page shown after the Space. Should
        // the page be destroyed, the pointer turns null and the comparison fails instead of
        // reading freed memory.
        QPointer<QWidget> page = Routes::webRouter().view()->currentWidget();
        type(QString(QLatin1Char(letter)));
        expected += QLatin1Char(letter++);
        EXPECT_TRUE(waitUntil([&] { return bodyText() == expected; }, 5000))
            << bodyText().toStdString() << " / " << keyboardPlace();
        // A Space goes into the text, not back to the list.
        press(Qt::Key_Space);
        expected += u' ';
        EXPECT_EQ(Routes::webRouter().view()->currentWidget(), page.data());
        EXPECT_TRUE(waitUntil([&] { return bodyText() == expected; }, 5000)) << bodyText().toStdString();
        // The expected text builds on the entries before it, so after one mismatch the later ones
        // would fail as well and hide the cause.
        if (HasFailure())
            return;
    }
    EXPECT_TRUE(ui_kit::test::saveGallery(window.get(), QStringLiteral("mobile_note_keys_after_sheets")));
    leave();
    EXPECT_TRUE(waitUntil([&] {
        // The quotes around the text make this match a whole JSON string, including the Space at
        // its end. A row saved before the last key, or one with more text behind it, does not
        // match.
        const auto row = stored(note.uuid.toString());
        return row && row->noteContent && row->noteContent->contains(QString(u'"') + expected + u'"');
    })) << stored(note.uuid.toString())->noteContent.value_or(QString()).toStdString();
}

} // namespace
} // namespace tavrio::test
