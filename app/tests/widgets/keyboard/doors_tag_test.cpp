/*
 * Drives the ways into the tag screens and checks where the keyboard goes after each is closed.
 * Each entry of the door table holds a function that finds its control at the moment of the press,
 * clicks it and returns it. The tests open a page, describe the field or note body that holds the
 * keys, and pass both to runDoors. The tag stored in SetUp ties them together: it is the card in
 * the manager, the chip on the note and the text the searches match. Doors inside the manager
 * don't open it, so it must be open first.
 */
#include "app/route/app_router.h"
#include "app/service/tag/tag_service_impl.h"
#include "app/tests/widgets/keyboard/app_doors_fixture.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/note_detail_page.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "app/view/desktop/tag/tag_card.h"
#include "app/view/desktop/tag/tag_manage_page_desktop.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/edit_surface.h"

#include <QLineEdit>
#include <QTest>

namespace tavrio::test::doors {

namespace {

// The keys typed after the doors spell the alphabet into a search, which this name keeps matching.
const QString kTag = QStringLiteral("abcdefghijklmnopqrstuvwxyz");

// Searches the application's top-level windows, as the manager sits in a dialog host's window.
// Null means no visible host holds it yet, so the function can be polled.
TagManagePageDesktop *tagManager()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
            if (auto *page = host->findChild<TagManagePageDesktop *>())
                return page;
    return nullptr;
}

TagCard *tagCard()
{
    TagCard *card = nullptr;
    waitUntil([&] {
        TagManagePageDesktop *page = tagManager();
        card = page ? page->findChild<TagCard *>() : nullptr;
        return card && card->isVisible();
    });
    // If the wait ran out, this is what the last look found: null, or a card that is not visible.
    return card;
}

// Keeps the name, not a widget, so the static door table can be built before any manager exists.
std::function<QWidget *(AppDoorsTest &)> pressInManager(const QString &name)
{
    return [name](AppDoorsTest &) {
        // The click can destroy the control; the QPointer then yields null instead of a dangling
        // pointer.
        QPointer<QWidget> control = named(tagManager(), name);
        click(control);
        return control.data();
    };
}

// Without entries the card's menu is itself the door. With {kEdit}, the menu is opened and that
// entry chosen, yet the ⋮ button is still what is returned.
std::function<QWidget *(AppDoorsTest &)> cardMenu(QStringList entries = {})
{
    return [entries](AppDoorsTest &) {
        TagCard *card = tagCard();
        QPointer<QWidget> more = card ? card->menuButton() : nullptr;
        click(more);
        if (!entries.isEmpty())
            choose(entries);
        return more.data();
    };
}

QWidget *rightClickOnCard(AppDoorsTest &)
{
    QPointer<TagCard> card = tagCard();
    // Near the left edge at half height: a card 48 high is pressed at (30, 24).
    click(card, QPoint(30, card ? card->height() / 2 : 0), Qt::RightButton);
    return card.data();
}

// A search field as the place of the keys: they go in empty, and each typed after a close joins them.
KeysPlace searchKeys(QLineEdit *field)
{
    QPointer<QLineEdit> guard(field);
    click(field);
    return {[guard] { return guard.data(); }, [guard] { return guard ? guard->text() : QString(); }, QString(),
            QString(), [guard](const QString &typed) {
        click(guard);
        // Checked after the click, which may have removed the field. The click leaves the caret
        // where it landed, so it is moved to the end: after "abc" it goes to 3, and "d" makes
        // "abcd", still a prefix of the tag.
        if (guard)
            guard->setCursorPosition(int(typed.size()));
            }};
}

ZoltRichContentView *noteView()
{
    auto *page = qobject_cast<NoteDetailPage *>(Routes::webRouter().currentPage());
    return page && page->currentHost() ? page->currentHost()->view() : nullptr;
}

// Null unless a note page is current and its host already has a controller.
editor::YsEditController *noteEditor()
{
    auto *page = qobject_cast<NoteDetailPage *>(Routes::webRouter().currentPage());
    return page && page->currentHost() && page->currentHost()->controller()
               ? page->currentHost()->controller()->editController()
               : nullptr;
}

} // namespace

const DoorTable &tagDoors()
{
    static const DoorTable doors{
        {"manager",
         {QStringLiteral(
             "app/view/desktop/tag/tag_manage_page_desktop.cpp TagManagePageDesktop::show › showDesktopDialog")},
         [](AppDoorsTest &t) {
        QPointer<QWidget> title = t.root->findChild<QWidget *>(QStringLiteral("taskTagTitle"));
        click(title);
        return title.data();
         }},
        {"new_tag",
         {QStringLiteral("app/view/desktop/tag/tag_edit_dialog.cpp TagEditDialog::show › showDesktopDialog")},
         pressInManager(TagManagePageDesktop::kNewTag)},
        {"card_menu",
         {QStringLiteral("app/view/desktop/tag/tag_card.cpp TagCard::openMenu › showDropMenu")},
         cardMenu()},
        {"card_right_click",
         {QStringLiteral("app/view/desktop/tag/tag_card.cpp TagCard::openMenu › showMouseDropMenu")},
         rightClickOnCard,
         {},
         {},
         false,
         true},
        {"edit_tag", {}, cardMenu({TagCard::kEdit})},
        {"note_tag_search",
         {QStringLiteral("app/view/desktop/search/tag_link_dialog.cpp TagLinkDialog::show › showDesktopDialog")},
         [](AppDoorsTest &) {
        QPointer<QWidget> chip = named(noteView(), kTag);
        click(chip);
        return chip.data();
         }},
    };
    return doors;
}

namespace {

class TagDoorsTest : public AppDoorsTest
{
protected:
    void SetUp() override
    {
        AppDoorsTest::SetUp();
        base::test::wait(TagServiceImpl::getInstance(spaceId).ensureTagExists(kTag));
    }

    // Keeps the table's order, not that of the ids: {"edit_tag", "new_tag"} runs new_tag first. An
    // id that matches no door is dropped silently, so a misspelt one shortens the run.
    DoorTable only(std::initializer_list<const char *> ids)
    {
        DoorTable picked;
        for (const Door &door : tagDoors())
            for (const char *id : ids)
                if (QString::fromLatin1(door.id) == QString::fromLatin1(id))
                    picked.push_back(door);
        return picked;
    }
};

// The task page's 标签 opens the tag manager over the page, which, closed
// any way, gives the keys back to the page's search.
TEST_F(TagDoorsTest, TheTaskPagesTagsGiveTheKeysBackToItsSearch)
{
    addTask(kTag, kTag);
    openApp(QStringLiteral("/task"));
    QPointer<QLineEdit> search;
    // Waits for the title too, because the manager door looks for it just once.
    ASSERT_TRUE(waitUntil([&] {
        search = qobject_cast<QLineEdit *>(named(root.get(), QStringLiteral("搜索任务..."), 0));
        return search && root->findChild<QWidget *>(QStringLiteral("taskTagTitle"));
    }));
    runDoors(only({"manager"}), searchKeys(search), QStringLiteral("tags"));
}

// In the tag manager, the keys in its search: 新建标签, a card's ⋮ and its
// 编辑, and a right click on the card, closed every way, give them back.
TEST_F(TagDoorsTest, TheTagManagersDoorsGiveTheKeysBackToItsSearch)
{
    openApp(QStringLiteral("/task"));
    QPointer<QWidget> title;
    // The assignment is intended: its result is the condition.
    ASSERT_TRUE(waitUntil([&] { return (title = root->findChild<QWidget *>(QStringLiteral("taskTagTitle"))); }));
    click(title);
    // Only the active window can hold keyboard focus, so the search is not clicked before this.
    ASSERT_TRUE(waitUntil([] { return tagManager() && tagManager()->window()->isActiveWindow(); }));
    ASSERT_TRUE(tagCard());
    auto *search = qobject_cast<QLineEdit *>(named(tagManager(), TagManagePageDesktop::kSearchHint));
    ASSERT_TRUE(search);
    runDoors(only({"new_tag", "card_menu", "card_right_click", "edit_tag"}), searchKeys(search),
             QStringLiteral("tags"));
}

// A note's tag chip opens the search of its tag, which, closed any way,
// gives the keys back to the body at its caret.
TEST_F(TagDoorsTest, ANotesTagChipGivesTheKeysBackToTheBody)
{
    const auto note = createRichNote(spaceId, QStringLiteral("标签笔记"), doc({para(QStringLiteral("第一行"))}), kTag);
    ASSERT_TRUE(note);
    openApp(QStringLiteral("/note/detail/") + note->uuid.toString());
    ASSERT_TRUE(waitUntil([] { return noteView() && noteView()->surface() && noteView()->surface()->isVisible(); }));
    // Opening the note focuses its title. Taking the body earlier would let that late focus pull
    // the keys away again.
    ASSERT_TRUE(waitUntil([] { return noteView()->titleField()->hasFocus(); })) << keyboardPlace();
    // View and controller are looked up at each call, so no pointer to them is kept across doors.
    const KeysPlace keys = editorKeys([] { return noteView()->surface(); }, [] { return noteEditor(); });
    ASSERT_TRUE(keys.widget);
    runDoors(only({"note_tag_search"}), keys, QStringLiteral("tags"));
}

} // namespace
} // namespace tavrio::test::doors
