/*
 * Checks the tag manager from its controller up to clicks and key presses: listing, searching,
 * sorting, creating, renaming and deleting tags, and the places that open it. The fixture writes
 * notes and tasks through the real services of the test space, opens the page, and reads results
 * back from those services as well as from the cards. Both sides matter, since a rename or delete
 * must also reach the tag text of notes and tasks. Loading is asynchronous, so tests wait for the
 * expected cards before they use them.
 */
#include "app/route/page_registry.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/tag/tag_service_impl.h"
#include "app/service/task/task_service_impl.h"
#include "app/tests/view/desktop/space_view_fixture.h"
#include "app/view/desktop/doc/doc_form_field.h"
#include "app/view/desktop/shell_pages.h"
#include "app/view/desktop/tag/tag_card.h"
#include "app/view/desktop/tag/tag_color.h"
#include "app/view/desktop/tag/tag_edit_dialog.h"
#include "app/view/desktop/tag/tag_manage_page_desktop.h"
#include "app/view/desktop/task/list/task_controller.h"
#include "app/view/desktop/task/list/task_sidebar.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_empty_state.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/desktop/desktop_toolbar.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/nav/zolt_drawer_controller.h"
#include "app/widgets/nav/zolt_drawer_view.h"
#include "base/clock.h"
#include "ui_kit/utils/delay_scheduler.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using base::test::wait;
using local_store::ZoltTag;

// Helpers that read the services show what was stored, and helpers that read `page` show what the
// user sees; the latter need `page` to be set first.
class TagManageTest : public SpaceViewTest
{
protected:
    TagServiceImpl &tags() { return TagServiceImpl::getInstance(spaceId); }

    QString addNote(const QString &title, const QString &tagText)
    {
        cloud_client::ZoltNote note;
        note.title = title;
        note.tags = tagText;
        // The id comes from the stored note that the service returns, not from the local object.
        return wait(NoteServiceImpl::getInstance(spaceId).createNote(note))->uuid.toString();
    }
    QString addTask(const QString &name, const QString &tagText)
    {
        cloud_client::ZoltTask task;
        task.name = name;
        task.tags = tagText;
        wait(TaskServiceImpl::getInstance(spaceId).createTask(task));
        // Unlike the note helper, this reads the id from the local task after it has been handed
        // to the service.
        return task.uuid.toString();
    }
    QStringList noteTags(const QString &uuid)
    {
        // Splits the stored text into names, so "工作,学习" gives two entries. The uuid must belong to
        // an existing note, because the answer is dereferenced without a check.
        return content::readTagNames(wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(uuid))->tags);
    }
    QStringList taskTags(const QString &uuid)
    {
        return content::readTagNames(wait(TaskServiceImpl::getInstance(spaceId).queryTask(uuid))->tags);
    }
    QStringList liveNames()
    {
        QStringList names;
        for (const auto &tag : wait(tags().queryAllTags()))
            names << tag.name;
        return names;
    }
    std::optional<ZoltTag> liveTag(const QString &name)
    {
        // The comparison is exact, with no trimming or case folding. An empty result doubles as
        // the check that a tag is gone.
        for (const auto &tag : wait(tags().queryAllTags()))
            if (tag.name == name)
                return tag;
        return std::nullopt;
    }
    // Three tags: 工作 on two notes and a task, 学习 on one note, 灵感 on nothing.
    void seedTags()
    {
        // The first two tags are never created directly: the tests count on saving a note or task
        // to register the names in its tag text. The usage totals are 3, 1 and 0, so the order by
        // usage has no ties.
        note1 = addNote(QStringLiteral("周会"), QStringLiteral("工作"));
        note2 = addNote(QStringLiteral("读书"), QStringLiteral("工作,学习"));
        task1 = addTask(QStringLiteral("发版"), QStringLiteral("工作"));
        // No note or task carries this name, so it has to be registered by itself.
        wait(tags().ensureTagExists(QStringLiteral("灵感")));
    }
    TagManagePageDesktop *openPage(TagManageController *controller = nullptr)
    {
        // Without a controller from the caller the page gets a new one. The pointer kept in `page`
        // is not owning; the window deletes the page.
        page = show(new TagManagePageDesktop(controller ? controller : new TagManageController), QSize(1000, 640));
        idle();
        return page;
    }
    TagManageController *c() const { return page->controller(); }
    QStringList shownNames() const
    {
        // Keeps the order of the cards on the page, so it can be used to check sorting.
        QStringList names;
        for (auto *card : page->cards())
            names << card->tag().name;
        return names;
    }
    TagCard *card(const QString &name) const
    {
        // Null when no shown card has the name, which includes tags hidden by the search.
        for (auto *card : page->cards())
            if (card->tag().name == name)
                return card;
        return nullptr;
    }
    // Says yes or no to the delete question the page shows.
    void answerDelete(bool yes)
    {
        auto *ask = shownDialog<DesktopConfirmDialog>();
        // A failed ASSERT leaves only this helper, not the calling test, so the caller goes on to
        // its own checks.
        ASSERT_TRUE(ask);
        auto *question = qobject_cast<DesktopConfirmDialog *>(ask->dialog());
        EXPECT_EQ(question->titleLabel()->text(), TagManagePageDesktop::kConfirmTitle);
        (yes ? question->confirmButton() : question->cancelButton())->click();
        // The deletion continues after the click, so callers may read the stores only once this
        // wait has ended.
        idle();
    }

    // Set by openPage(), or by the route test itself after it has shown the page it built.
    TagManagePageDesktop *page = nullptr;
    QString note1, note2, task1;
};

TEST(TagColourText, SixOrEightDigitsElseTheDefaultBlue)
{
    EXPECT_EQ(tagColor(QStringLiteral("#388E3C")), QColor(0x38, 0x8E, 0x3C));
    // With eight digits the first pair is the opacity, so "#80388E3C" has alpha 0x80, or 128 of
    // 255.
    EXPECT_EQ(tagColor(QStringLiteral("#80388E3C")).alpha(), 0x80);
    // An unset value, a colour name, five digits and non-hex digits all fall back. "red" matters
    // because QColor by itself would accept that name.
    for (const auto &text :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral("red")),
          std::optional<QString>(QStringLiteral("#12345")), std::optional<QString>(QStringLiteral("#GG0000"))})
        EXPECT_EQ(tagColor(text), QColor(0x19, 0x76, 0xD2));
}

TEST_F(TagManageTest, CountsSortOrdersAndSearch)
{
    seedTags();
    openPage();
    // The cards arrive after an asynchronous load, so reading them straight after opening could
    // find none.
    ASSERT_TRUE(waitUntil([&] { return page->cards().size() == 3; }));
    // By usage: 工作 (3 uses) first.
    EXPECT_EQ(shownNames().first(), QStringLiteral("工作"));
    EXPECT_EQ(card(QStringLiteral("工作"))->taskText(), QStringLiteral("任务 1"));
    EXPECT_EQ(card(QStringLiteral("工作"))->noteText(), QStringLiteral("笔记 2"));
    EXPECT_EQ(card(QStringLiteral("灵感"))->noteText(), QStringLiteral("笔记 0"));
    EXPECT_EQ(page->sortButton()->toolTip(), TagManagePageDesktop::kSortByUsage);
    EXPECT_EQ(page->toolbar()->subtitleText()->text(), QStringLiteral("3 个标签"));
    // The pictures are taken from a second page inside its own dialog, so `page` keeps its state
    // for the steps after the loop.
    for (const bool dark : {false, true}) {
        useTheme(dark);
        auto *host = TagManagePageDesktop::createHost(window.get());
        host->show();
        idle();
        auto *shown = host->dialog()->findChild<TagManagePageDesktop *>();
        ASSERT_TRUE(waitUntil([&] { return shown->cards().size() == 3; }));
        snap(host->dialog(), QStringLiteral("tag_manage_page"), dark);
        host->dismiss();
        // `shown` lives inside this host and is dead from here on; the next turn builds a fresh
        // one for the other theme.
        delete host;
    }
    useTheme(false);

    page->sortButton()->click();
    // The tooltip names the active order, so its change tells that the click has taken effect.
    ASSERT_TRUE(waitUntil([&] { return page->sortButton()->toolTip() == TagManagePageDesktop::kSortByName; }));
    idle();
    QStringList byName = shownNames();
    QStringList sorted = byName;
    // QString's `<` compares UTF-16 units, not a locale's order. 学 (5B66) comes before 工 (5DE5)
    // and 灵 (7075), so by name the list starts with 学习, while by usage it started with 工作. The two
    // orders can't be mistaken for each other.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(byName, sorted);

    // Capitals find small letters; only the shown tags are counted; no reload.
    wait(tags().ensureTagExists(QStringLiteral("review")));
    typeText(page->searchField()->controller(), QStringLiteral("REV"));
    idle();
    // "review" was added straight through the service, and typing filters only what the page has
    // loaded. None of its three tags contains "REV", so the no-match text appears.
    EXPECT_EQ(shownNames(), QStringList());
    EXPECT_EQ(page->emptyState()->titleText()->text(), TagManagePageDesktop::kNoMatch);
    EXPECT_EQ(page->emptyState()->subtitleText()->text(), TagManagePageDesktop::kNoMatchHint);
    page->searchField()->controller()->setText(QStringLiteral("工"));
    idle();
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("工作")});
    // The subtitle follows the filter: one tag is shown, though three are loaded.
    EXPECT_EQ(page->toolbar()->subtitleText()->text(), QStringLiteral("1 个标签"));
    page->searchField()->controller()->clear();
    idle();
    // Three and not four: clearing the search brings back the loaded list, still without "review".
    EXPECT_EQ(page->cards().size(), 3);
}

TEST_F(TagManageTest, AnEmptySpaceSaysSo)
{
    openPage();
    ASSERT_TRUE(waitUntil([&] { return page->emptyState()->isVisible(); }));
    // A space without tags has its own text, different from the one for a search that finds
    // nothing.
    EXPECT_EQ(page->emptyState()->titleText()->text(), TagManagePageDesktop::kEmpty);
    EXPECT_EQ(page->emptyState()->subtitleText()->text(), TagManagePageDesktop::kEmptyHint);
}

TEST_F(TagManageTest, CreateAndCreateUnderATakenNameUpdatesThatTag)
{
    seedTags();
    openPage();
    // Remembered so the end of the test can tell an updated tag from one deleted and created again
    // under the same name.
    const QString before = liveTag(QStringLiteral("学习"))->uuid;
    // The first turn uses a new name with blanks around it, the second a name already taken. Both
    // must end with the same toast and the same stored fields.
    for (const auto &[name, colour] : {std::pair{QStringLiteral("  新标签 "), QStringLiteral("#388E3C")},
                                       std::pair{QStringLiteral("学习"), QStringLiteral("#D32F2F")}}) {
        c()->beginCreate();
        c()->nameText = name;
        c()->descriptionText = QStringLiteral(" 说明 ");
        c()->onSelectColor(colour);
        c()->onSelectIcon(QStringLiteral("star"));
        wait(c()->onCreateTag());
        EXPECT_EQ(Toast::lastMessage(), TagManageController::kCreated);
        // The fields go back to their defaults.
        EXPECT_EQ(c()->nameText, QString());
        EXPECT_EQ(c()->selectedColor(), TagManageController::kDefaultColor);
        EXPECT_EQ(c()->selectedIcon(), TagManageController::kDefaultIcon);
        // The lookup uses the trimmed name, so "  新标签 " has to be stored as "新标签".
        const auto stored = liveTag(name.trimmed());
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->color, colour);
        EXPECT_EQ(stored->icon, QStringLiteral("star"));
        EXPECT_EQ(stored->description, QStringLiteral("说明"));
    }
    EXPECT_EQ(liveTag(QStringLiteral("学习"))->uuid, before);
    // Exactly one 学习 shows that the second turn added no duplicate.
    EXPECT_EQ(liveNames().count(QStringLiteral("学习")), 1);
    idle();
    // Three seeded tags plus one new; the taken name adds no card.
    EXPECT_EQ(page->cards().size(), 4);
}

TEST_F(TagManageTest, RenameCarriesTheNameAndATakenNameFails)
{
    seedTags();
    openPage();
    ASSERT_TRUE(waitUntil([&] { return page->cards().size() == 3; }));
    c()->beginEdit(*liveTag(QStringLiteral("工作")));
    // 学习 belongs to another tag, so this update has to be refused as a whole, with neither the tag
    // nor any note changed.
    c()->nameText = QStringLiteral("学习");
    wait(c()->onUpdateTag());
    // Only the start of the message is compared, since the text after the prefix depends on the
    // error.
    EXPECT_TRUE(Toast::lastMessage().startsWith(TagManageController::kFailedPrefix))
        << Toast::lastMessage().toStdString();
    EXPECT_TRUE(liveTag(QStringLiteral("工作")));
    EXPECT_EQ(noteTags(note1), QStringList{QStringLiteral("工作")});
    // note2 carries both names, so a rename that went halfway would show up here as a lost or
    // doubled name.
    EXPECT_EQ(noteTags(note2), (QStringList{QStringLiteral("工作"), QStringLiteral("学习")}));

    // Editing starts again from the stored tag, so nothing is left over from the refused attempt.
    c()->beginEdit(*liveTag(QStringLiteral("工作")));
    c()->nameText = QStringLiteral(" 事务 ");
    c()->onSelectColor(QStringLiteral("#7B1FA2"));
    wait(c()->onUpdateTag());
    EXPECT_EQ(Toast::lastMessage(), TagManageController::kUpdated);
    // A successful update ends the editing state; a tag still set here would be the target of a
    // later edit.
    EXPECT_FALSE(c()->editingTag());
    EXPECT_FALSE(liveTag(QStringLiteral("工作")));
    EXPECT_EQ(liveTag(QStringLiteral("事务"))->color, QStringLiteral("#7B1FA2"));
    // Notes and tasks hold tag names as text, so the rename has to rewrite that text, and without
    // the typed blanks.
    EXPECT_EQ(noteTags(note1), QStringList{QStringLiteral("事务")});
    EXPECT_EQ(taskTags(task1), QStringList{QStringLiteral("事务")});
    idle();
    EXPECT_TRUE(card(QStringLiteral("事务")));
}

TEST_F(TagManageTest, DeleteAsksAndTakesTheNameOutOfNotesAndTasks)
{
    seedTags();
    openPage();
    ASSERT_TRUE(waitUntil([&] { return page->cards().size() == 3; }));
    EXPECT_EQ(TagManagePageDesktop::deleteMessage(QStringLiteral("工作")),
              QStringLiteral("确定要删除标签\"工作\"吗？\n\n删除后，该标签将从所有关联的任务和笔记中移除。"));
    // Closing the edit dialog unsaved leaves the tag marked as being edited. That sets up the
    // later check that deleting the tag clears the mark.
    page->openEdit(*liveTag(QStringLiteral("工作")));
    auto *editHost = shownDialog<TagEditDialog>();
    ASSERT_TRUE(editHost);
    editHost->dismiss();
    idle();
    ASSERT_TRUE(c()->editingTag());

    // choose() runs the card's action directly, without opening its menu on screen.
    card(QStringLiteral("工作"))->choose(QStringLiteral("delete"));
    answerDelete(false);
    EXPECT_TRUE(liveTag(QStringLiteral("工作")));
    // Answering no must leave both the stored tag and the list as they were.
    EXPECT_EQ(page->cards().size(), 3);

    card(QStringLiteral("工作"))->choose(QStringLiteral("delete"));
    answerDelete(true);
    EXPECT_EQ(Toast::lastMessage(), TagManageController::kDeleted);
    // The controller must not keep a deleted tag as the one being edited.
    EXPECT_FALSE(c()->editingTag());
    EXPECT_FALSE(liveTag(QStringLiteral("工作")));
    EXPECT_EQ(noteTags(note1), QStringList());
    // Only the deleted name goes: "工作,学习" becomes 学习, while note1 and the task, which had nothing
    // else, end with no tags.
    EXPECT_EQ(noteTags(note2), QStringList{QStringLiteral("学习")});
    EXPECT_EQ(taskTags(task1), QStringList());
    EXPECT_EQ(shownNames().size(), 2);
}

// A blank name is refused before the dialog closes: it stays open with the input.
TEST_F(TagManageTest, ABlankNameKeepsTheDialogOpen)
{
    openPage();
    page->newButton()->click();
    auto *host = shownDialog<TagEditDialog>();
    ASSERT_TRUE(host);
    auto *dialog = qobject_cast<TagEditDialog *>(host->dialog());
    EXPECT_EQ(dialog->titleLabel()->text(), TagEditDialog::kCreateTitle);
    typeText(dialog->nameField()->lineEdit(), QStringLiteral("   "));
    dialog->confirmButton()->click();
    // idle() doesn't fit here: the open dialog keeps its opener running, so that wait would last
    // its full ten seconds.
    pause();
    EXPECT_TRUE(host->isVisible());
    EXPECT_EQ(Toast::lastMessage(), TagManageController::kNameEmpty);
    // The text stays exactly as typed, blanks included; trimming serves the check, not the field.
    EXPECT_EQ(dialog->nameField()->lineEdit()->text(), QStringLiteral("   "));
    EXPECT_TRUE(dialog->nameField()->errorLabel()->isVisible());
    // The refusal comes before anything is stored.
    EXPECT_TRUE(liveNames().isEmpty());
    for (const bool dark : {false, true}) {
        useTheme(dark);
        // The picture dialogs share the page's controller, so a colour chosen there shows up as
        // selected in the new dialog.
        c()->onSelectColor(QStringLiteral("#F57C00"));
        auto *shot = TagEditDialog::createHost(window.get(), c(), true);
        shot->show();
        pause();
        snap(shot->dialog(), QStringLiteral("tag_edit_dialog"), dark);
        shot->dismiss();
        delete shot;
    }
    useTheme(false);
    // The first dialog stayed open through both pictures and is closed only now.
    host->dismiss();
}

// Driven as a user: create a tag on the page, then rename it, and read both back.
TEST_F(TagManageTest, CreateAndRenameOnThePage)
{
    openPage();
    page->newButton()->click();
    auto *host = shownDialog<TagEditDialog>();
    ASSERT_TRUE(host);
    auto *dialog = qobject_cast<TagEditDialog *>(host->dialog());
    typeText(dialog->nameField()->lineEdit(), QStringLiteral("项目A"));
    // Positions depend on the order of the palettes: the second colour has to be #388E3C and the
    // sixth icon "star", as the stored tag shows further down. Reordering either list breaks this
    // test.
    dialog->colorButtons().at(1)->click();
    dialog->iconButtons().at(5)->click();
    EXPECT_TRUE(dialog->colorButtons().at(1)->isChecked());
    // Choosing one colour has to release the default one, as only one can be active.
    EXPECT_FALSE(dialog->colorButtons().at(0)->isChecked());
    typeText(dialog->descriptionField()->textArea(), QStringLiteral("第一期"));
    dialog->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return page->cards().size() == 1; }));
    // A successful create closes its dialog without further input.
    EXPECT_EQ(visibleHosts(), 0);
    auto created = liveTag(QStringLiteral("项目A"));
    ASSERT_TRUE(created);
    EXPECT_EQ(created->color, QStringLiteral("#388E3C"));
    EXPECT_EQ(created->icon, QStringLiteral("star"));
    EXPECT_EQ(created->description, QStringLiteral("第一期"));

    // A plain click on the card's body opens the edit dialog, with no menu involved. The point
    // lies near the upper left corner.
    QTest::mouseClick(page->cards().first(), Qt::LeftButton, {}, QPoint(40, 30));
    host = shownDialog<TagEditDialog>();
    ASSERT_TRUE(host);
    dialog = qobject_cast<TagEditDialog *>(host->dialog());
    EXPECT_EQ(dialog->titleLabel()->text(), TagEditDialog::kEditTitle);
    EXPECT_EQ(dialog->confirmButton()->text(), TagEditDialog::kSave);
    EXPECT_EQ(dialog->nameField()->lineEdit()->text(), QStringLiteral("项目A"));
    EXPECT_TRUE(dialog->iconButtons().at(5)->isChecked());
    // Selecting everything first makes the typed text replace the old name; otherwise it would be
    // added to it.
    dialog->nameField()->lineEdit()->selectAll();
    typeText(dialog->nameField()->lineEdit(), QStringLiteral("项目B"));
    dialog->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return shownNames() == QStringList{QStringLiteral("项目B")}; }));
    EXPECT_EQ(liveNames(), QStringList{QStringLiteral("项目B")});
    // The same uuid proves a rename, not a new tag beside a removed one. The colour wasn't touched
    // and must survive too.
    EXPECT_EQ(liveTag(QStringLiteral("项目B"))->uuid, created->uuid);
    EXPECT_EQ(liveTag(QStringLiteral("项目B"))->color, QStringLiteral("#388E3C"));
}

TEST_F(TagManageTest, TheDrawerAndTheTaskTagBarOpenTheDialog)
{
    QWidget *w = bareWindow();
    // The clock stands still at zero, so a delayed call runs only when the test advances the
    // scheduler, not when real time passes.
    base::FixedClock clock{0};
    ui_kit::ManualDelayScheduler delays{clock};
    // The view keeps a pointer to a local object for all drawers, so it must be set back to null
    // before `delays` goes out of scope.
    ZoltDrawerView::setSchedulerForTesting(&delays);
    // The drawer opens the tag manager through the opener the pages fill in.
    registerKitViewOpeners();
    auto *drawer = new ZoltDrawerView(new ZoltDrawerController(nullptr), w);
    drawer->show();
    drawer->tapEntry(3);
    // The tap only queues the opening; advancing by a second makes it due and runs it.
    delays.advanceMs(1000);
    auto *host = shownDialog<TagManagePageDesktop>();
    ASSERT_TRUE(host);
    EXPECT_EQ(qobject_cast<DesktopDialogFrame *>(host->dialog())->titleLabel()->text(), TagManagePageDesktop::kTitle);
    // The first dialog must be gone before the sidebar part, or the next lookup could find it
    // again.
    host->dismiss();
    idle();
    ZoltDrawerView::setSchedulerForTesting(nullptr);

    auto *sidebar = new TaskSidebar(new TaskController(&TaskServiceImpl::getInstance(spaceId)), w);
    sidebar->resize(300, 700);
    sidebar->show();
    idle();
    // Found by object name, so renaming that object in the sidebar breaks this lookup.
    auto *bar = sidebar->findChild<QAbstractButton *>(QStringLiteral("taskTagTitle"));
    ASSERT_TRUE(bar);
    bar->click();
    // The tag bar leads to the same manager as the drawer, this time without the manual scheduler.
    host = shownDialog<TagManagePageDesktop>();
    ASSERT_TRUE(host);
    host->dismiss();
    idle();
}

TEST_F(TagManageTest, TheRouteBuildsThePageAndARebuildKeepsItsState)
{
    seedTags();
    // Registration comes first, because the route's page name is looked up in the registry below.
    TagManagePageDesktop::registerPage();
    const auto match = RouteTable::match(QStringLiteral("/tags/manage"));
    ASSERT_TRUE(match);
    const RouteEntry &entry = *match->entry;
    EXPECT_EQ(entry.frameTitle, TagManagePageDesktop::kTitle);
    const auto build = PageRegistry::find(entry.pageName);
    ASSERT_TRUE(build);
    RouteState state;
    state.path = QStringLiteral("/tags/manage");
    QWidget *holder = build(state, RouteInputs{}, entry);
    ASSERT_TRUE(holder->findChild<DesktopPageWrapper *>()) << "the route page keeps the desktop frame";
    auto *built = holder->findChild<TagManagePageDesktop *>();
    ASSERT_TRUE(built);
    // The page is taken out of the frame before the frame is deleted, or it would be destroyed as
    // its child. show() then gives it a new parent.
    built->setParent(nullptr);
    delete holder;
    page = show(built);
    ASSERT_TRUE(waitUntil([&] { return page->cards().size() == 3; }));
    page->searchField()->controller()->setText(QStringLiteral("学"));
    idle();
    // The updater gets an empty route state, as a rebuild would pass, and must keep the page's
    // controller and its search.
    PageRegistry::findUpdater(QStringLiteral("TagManagePageDesktop"))(page, RouteState{}, RouteInputs{}, entry);
    idle();
    EXPECT_EQ(c()->searchKeyword(), QStringLiteral("学"));
    // The list is still filtered as well, so it's not only the keyword that survived.
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("学习")});
}

} // namespace
} // namespace tavrio::test
