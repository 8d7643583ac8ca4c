#include "app/service/content/content_support.h"
#include "app/tests/view/desktop/note_workspace/note_workspace_fixture.h"
#include "app/view/desktop/note/note_card.h"
#include "app/view/desktop/note/note_card_controller.h"
#include "app/view/desktop/note/note_sidebar_controller.h"
#include "app/view/desktop/note/note_sidebar_view.h"
#include "app/view/desktop/note/note_tab_view.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "app/view/desktop/search/global_search_view.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "base/pending_work.h"
#include "editor/widget/edit_surface.h"

#include <QAccessible>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

namespace tavrio::test {
namespace {

using base::test::wait;

// One key as a person types it: Latin letters as key presses, Chinese as the input
// method's committed text.
void typeChar(QWidget *widget, QChar c)
{
    if (c.unicode() < 128) {
        QTest::keyClick(widget, c.toLatin1());
        return;
    }
    QInputMethodEvent event;
    event.setCommitString(QString(c));
    QCoreApplication::sendEvent(widget, &event);
}

enum class Leave { switchNote, closeTab, closePage, closeWindow, quit };

class NoteLeaveTest : public NoteWorkspaceTest, public ::testing::WithParamInterface<Leave>
{
};

// A new note from the list's create button, its title typed at once while the created
// note's events still arrive, then a body; the person leaves it one way or another
// without saving. After a restart the note is stored whole and the search finds it
// by its title and by its body.
TEST_P(NoteLeaveTest, ANoteTypedAndLeftIsStoredWholeAndFound)
{
    go(QStringLiteral("/note"));
    ASSERT_TRUE(page());
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 5000));
    NoteSidebarView *sidebar = page()->sidebarView();
    content::startDetached(sidebar->controller().createRichTextNote(sidebar), QStringLiteral("新建失败"));

    // The title field the moment it is there, focused as the page focuses it.
    QLineEdit *title = nullptr;
    NoteContentHost *host = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
        host = page() ? page()->currentHost() : nullptr;
        title = host && host->view() ? host->view()->titleField() : nullptr;
        return title && title->hasFocus();
        },
        5000));
    const QString id = host->noteId();
    const QString typed = QStringLiteral("旅程笔记9050");
    for (const QChar c : typed) {
        QPointer<NoteContentHost> current = page()->currentHost();
        ASSERT_TRUE(current && current->view() && current->view()->titleField());
        typeChar(current->view()->titleField(), c);
        // No wait between keys beyond one pass of the loop: the creation's events come in between.
        QCoreApplication::processEvents();
    }
    host = page()->currentHost();
    ASSERT_EQ(host->noteId(), id);
    EXPECT_EQ(host->view()->titleField()->text(), typed);
    QTest::keyClick(host->view()->titleField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return host->view()->surface()->hasFocus(); }, 3000));
    QTest::keyClicks(host->view()->surface(), QStringLiteral("walking west"));
    ASSERT_TRUE(waitUntil([&] { return host->controller()->isCache(); }));

    switch (GetParam()) {
    case Leave::switchNote: {
        NoteSidebarView *list = page()->sidebarView();
        wait(list->controller().createRichTextNote(list));
        ASSERT_TRUE(waitUntil([&] { return tabIds().size() == 2; }));
        ASSERT_TRUE(pageShowing(tabIds().last()));
        break;
    }
    case Leave::closeTab: {
        NoteTabView *strip = page()->tabView();
        QWidget *frame = strip->tabFrame(id);
        ASSERT_TRUE(frame);
        QTest::mouseClick(frame, Qt::LeftButton, {}, strip->closeButtonRect(id).center());
        ASSERT_TRUE(waitUntil([&] { return tabIds().isEmpty(); }));
        break;
    }
    case Leave::closePage:
        // Another section replaces the note page, which goes.
        Routes::webRouter().goTo(QStringLiteral("/task"));
        ASSERT_TRUE(waitUntil([&] { return page() == nullptr; }));
        break;
    case Leave::closeWindow: window.reset(); break;
    case Leave::quit:
        // Quitting takes the pages down in one go; the exit then drains the pending work,
        // the saves among it, before the services go.
        window.reset();
        Routes::resetForTesting();
        EXPECT_EQ(base::PendingWork::drain(std::chrono::milliseconds(5000)), QStringList());
        break;
    }
    if (GetParam() != Leave::quit) {
        ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
        settle();
    }

    // The restart: the services start again from the files on disk.
    window.reset();
    Routes::resetForTesting();
    resetAppSingletonsForTesting();
    wait(ConfigServiceImpl::instance().init(home.file(QStringLiteral("config"))));
    wait(SpaceConfigService::instance().updateCurrentSpace(spaceId));
    const auto saved = stored(id);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->title, typed);
    EXPECT_TRUE(saved->textContent.value_or(QString()).contains(QStringLiteral("walking west")))
        << saved->textContent.value_or(QString()).toStdString();
    EXPECT_TRUE(ConfigServiceImpl::instance().readValue(QStringLiteral("note.cache.") + id).isNull());
    for (const QString &keyword : {QStringLiteral("旅程笔记9050"), QStringLiteral("walking west")}) {
        const auto found = wait(
            NoteServiceImpl::getInstance(spaceId).queryNoteList(keyword, {}, QString(), std::nullopt));
        EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const auto &n) { return n.uuid.toString() == id; }))
            << keyword.toStdString();
    }
}

// The app went before the edit was saved; on the next start the page shows the working
// copy's title in the field, on the tab and on the note's card.
TEST_F(NoteWorkspaceTest, AWorkingCopysTitleIsOnTheFieldTheTabAndTheCard)
{
    auto note = makeNote(QString(), QStringLiteral("[]"));
    const QString id = note.uuid.toString();
    note.title = QStringLiteral("未存的标题");
    note.noteContent = doc({para(QStringLiteral("未存的正文"))});
    ConfigServiceImpl::instance().writeConfig(QStringLiteral("note.cache.") + id, base::jsonToString(note.toJson()));
    openTabs({id}, id);

    go(QStringLiteral("/note/detail/") + id);
    NoteDetailPage *shown = pageShowing(id);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(waitUntil([&] { return shown->currentHost()->view() && shown->currentHost()->view()->titleField(); }));
    EXPECT_EQ(shown->currentHost()->view()->titleField()->text(), QStringLiteral("未存的标题"));
    EXPECT_TRUE(waitUntil([&] {
        const auto tabs = NoteTabServiceImpl::getInstance(spaceId).tabs();
        return !tabs.isEmpty() && tabs.first().title == QStringLiteral("未存的标题");
    })) << NoteTabServiceImpl::getInstance(spaceId).tabs().value(0).title.toStdString();
    EXPECT_TRUE(waitUntil([&] {
        for (NoteCard *c : shown->sidebarView()->cards())
            if (c->controller().note->uuid.toString() == id)
                return c->controller().note->title == QStringLiteral("未存的标题");
        return false;
    }));
    savePicture(*window, QStringLiteral("note-page-working-copy-title"));
}

// The title bar's search opens the desktop's global search over the page, as Ctrl+H does,
// and a folded list leaves the screen and the accessibility tree with its controls.
TEST_F(NoteWorkspaceTest, TheTitleBarSearchAndTheFoldedList)
{
    const auto note = makeNote(QStringLiteral("搜索"), QStringLiteral("[]"));
    const QString id = note.uuid.toString();
    openTabs({id}, id);
    go(QStringLiteral("/note/detail/") + id);
    NoteDetailPage *shown = pageShowing(id);
    ASSERT_TRUE(shown);
    DesktopIconButton *search = nullptr;
    for (auto *button : shown->findChildren<DesktopIconButton *>())
        if (button->accessibleName() == QStringLiteral("全局搜索"))
            search = button;
    ASSERT_TRUE(search);
    QTest::mouseClick(search, Qt::LeftButton);
    GlobalSearchView *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *v = qobject_cast<GlobalSearchView *>(w); v && v->isVisible())
                dialog = v;
        return dialog != nullptr;
    }));
    EXPECT_EQ(Routes::currentPath(), QStringLiteral("/note/detail/") + id);
    EXPECT_EQ(page(), shown);

    NoteSidebarView *list = shown->sidebarView();
    ASSERT_TRUE(list->isVisible());
    shown->toggleNoteListSidebar();
    EXPECT_FALSE(list->isVisible());
    QAccessibleInterface *field = nullptr;
    for (auto *edit : list->findChildren<QLineEdit *>())
        field = QAccessible::queryAccessibleInterface(edit);
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->state().invisible);
    shown->toggleNoteListSidebar();
    EXPECT_TRUE(list->isVisible());
}

INSTANTIATE_TEST_SUITE_P(WaysOfLeaving, NoteLeaveTest,
                         ::testing::Values(Leave::switchNote, Leave::closeTab, Leave::closePage, Leave::closeWindow,
                                           Leave::quit),
                         [](const auto &info) {
    switch (info.param) {
    case Leave::switchNote: return std::string("SwitchNote");
    case Leave::closeTab: return std::string("CloseTab");
    case Leave::closePage: return std::string("ClosePage");
    case Leave::closeWindow: return std::string("CloseWindow");
    case Leave::quit: return std::string("Quit");
    }
    return std::string();
});

} // namespace
} // namespace tavrio::test
