/*
 * Creates a mind map from the note list and works on it with the keyboard alone, then reads the
 * stored note back. The fixture's helper clicks through the list and its menu and hands over the
 * view; the test sends keys to whatever has the focus, so it fails if the canvas or the node
 * editor does not take it. At the end the page is left and background work is awaited before the
 * content is compared.
 */
#include "app/service/content/content_support.h"
#include "app/tests/view/desktop/note_workspace/note_workspace_fixture.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/note_sidebar_view.h"
#include "app/view/desktop/note/zolt_mind_content_controller.h"
#include "app/view/desktop/note/zolt_mind_content_view.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "mindmap/widgets/mind_map_widget.h"
#include "ui_kit/popup/drop_menu_entry_view.h"

#include <QInputMethodEvent>
#include <QLineEdit>

namespace tavrio::test {
namespace {

class NewMindMapKeysTest : public NoteWorkspaceTest
{
protected:
    // Matches on the accessible name and skips hidden entries; null means the menu is not showing
    // the entry yet, which lets callers poll.
    ui_kit::DropMenuEntryView *menuEntry(const QString &text) const
    {
        for (auto *entry : window->findChildren<ui_kit::DropMenuEntryView *>())
            if (entry->isVisible() && entry->accessibleName() == text)
                return entry;
        return nullptr;
    }

    // + then "思维导图" in the note list, as a person does; the new note's page once its map shows.
    ZoltMindContentView *createMindMapFromTheList()
    {
        go(QStringLiteral("/note"));
        // Focus belongs to the active window, so without this step the later focus checks could
        // not hold.
        QApplication::setActiveWindow(window.get());
        if (!QTest::qWaitForWindowActive(window.get(), 5000))
            return nullptr;
        NoteSidebarView *list = nullptr;
        if (!waitUntil([&] { return page() && (list = page()->sidebarView()) && list->isVisible(); }))
            return nullptr;
        QTest::mouseClick(list->createButton(), Qt::LeftButton);
        ui_kit::DropMenuEntryView *entry = nullptr;
        if (!waitUntil([&] { return (entry = menuEntry(NoteSidebarView::kMindMap)) != nullptr; }))
            return nullptr;
        QTest::mouseClick(entry, Qt::LeftButton);
        // The view is returned even if this wait runs out, and is null if no map host appeared.
        ZoltMindContentView *view = nullptr;
        waitUntil([&] {
            auto *host = page() ? page()->currentHost() : nullptr;
            view = host ? host->mindView() : nullptr;
            return view && view->canvas() && view->canvas()->isVisible() && page()->controller().runningSteps() == 0;
        });
        return view;
    }
};

TEST_F(NewMindMapKeysTest, ANewMapTakesTabAndTypingWithoutAClick)
{
    auto *view = createMindMapFromTheList();
    ASSERT_TRUE(view);
    // Taken now because the view goes away with the page, and the id is needed to read the note
    // back.
    const QString id = view->controller().noteId();
    auto *map = view->controller().mindMapController();
    auto *canvas = view->canvas();
    // Tab adds a child to the selected node, so the root has to be selected from the start.
    ASSERT_TRUE(map->selectState().selectNode());
    EXPECT_TRUE(map->selectState().selectNode()->sameAs(*map->root()));
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == canvas; }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "no focus");

    savePicture(*window, QStringLiteral("mind-new-map-opened"));

    // Keys go where the focus is, with no click anywhere on the map.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Typing has to wait for the editor: until it has the focus, the keys would go to the canvas.
    ASSERT_TRUE(waitUntil([&] { return canvas->editor() && canvas->editor()->hasFocus(); }, 5000));
    ASSERT_EQ(map->root()->children.size(), 1u);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("day1"));
    // Text from an input method arrives as a commit event and not as key presses, so both ways are
    // used on the same node and must join to "day1行程".
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("行程"));
    QApplication::sendEvent(QApplication::focusWidget(), &commit);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(map->root()->children.front()->info->content, QStringLiteral("day1行程"));
    savePicture(*window, QStringLiteral("mind-new-map-typed"));

    // Leaving the page saves what was typed.
    Routes::webRouter().goTo(QStringLiteral("/task"));
    // The order matters: first the page closes, which starts the save, then the detached work runs
    // out, and only then is the store read.
    ASSERT_TRUE(waitUntil([&] { return page() == nullptr; }));
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
    settle();
    ASSERT_TRUE(waitUntil([&] {
        const auto saved = stored(id);
        return saved && saved->noteContent && saved->noteContent->contains(QStringLiteral("day1行程"));
    })) << stored(id)->noteContent.value_or(QString()).toStdString();
}

} // namespace
} // namespace tavrio::test
