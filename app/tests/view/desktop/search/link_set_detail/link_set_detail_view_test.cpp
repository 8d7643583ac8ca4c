/*
 * Drives the link set panel and its dialogs as a user would, then checks the cards on screen
 * against what the store holds. The tests share a pattern: fill the store through the fixture,
 * open the panel, act through buttons, menu entries or input events, and wait for the result.
 * Waiting is needed because cards, dialogs and saves finish through the event loop. The last test
 * runs once per theme and takes pictures of the panel, a card's menu and the quick note dialog.
 */
#include "app/tests/view/desktop/search/link_set_detail/link_panel_fixture.h"
#include "app/view/desktop/note/small_note_edit_controller.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/desktop/search/link_card/zolt_link_card.h"
#include "app/view/desktop/search/link_card/zolt_link_card_controller.h"
#include "app/view/desktop/search/link_card/zolt_link_card_frame.h"
#include "app/view/desktop/search/link_set_detail/link_outlined_button.h"
#include "app/view/desktop/search/link_set_detail/quick_create_note_controller.h"
#include "app/view/desktop/search/link_set_detail/quick_create_note_view.h"
#include "app/view/desktop/task/dialog/task_estimate_fields.h"
#include "app/view/desktop/task/dialog/task_text_field.h"
#include "app/view/desktop/task/dialog/zolt_task_create_controller.h"
#include "app/view/desktop/task/dialog/zolt_task_create_view.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "editor/crdt/ys_edit_controller.h"
#include "ui_kit/popup/popup_window.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using C = ZoltLinkSetDetailController;

QStringList cardTitles(ZoltLinkSetDetailView *view)
{
    QStringList out;
    // A card may have no frame yet; "?" keeps its place in the list instead of dereferencing null.
    for (auto *card : view->cards())
        out << (card->frame() ? card->frame()->accessibleName() : QStringLiteral("?"));
    return out;
}

// The panel lists `count` links and the last toast says `message`. The toast alone
// could be an earlier test's, since the last message outlives a test.
bool linkedAndSaid(ZoltLinkSetDetailView *view, int count, const QString &message)
{
    // shownLinks is the filtered list, so the count only means "links in the set" while no filter
    // is on, as in the tests that use this.
    return view->controller()->shownLinks.size() == count && Toast::lastMessage() == message;
}

// Runs the card's "删除链接" entry as the menu would.
void tapDelete(ZoltLinkCard *card)
{
    // Without a matching entry nothing runs and no dialog opens, so callers check that
    // shownDialog() returned one.
    for (auto &entry : card->frame()->menuEntries())
        if (entry.text == ZoltLinkCardFrame::kDelete)
            entry.onTap(card->frame()->menuButton());
}

// Deletes the three targets through their own services after linking them, so the links outlive
// what they point at. Each must still be listed, as an error card whose only menu entry is the
// delete one, and deleting must empty both panel and store.
TEST_F(LinkPanelTest, TargetsThatAreGoneShowAnErrorCardThatCanDeleteTheLink)
{
    const auto note = addNote(QStringLiteral("旧笔记"), QStringLiteral("x"));
    const auto node = addDoc(QStringLiteral("旧文档"), QStringLiteral("y"));
    const auto task = addTask(QStringLiteral("旧任务"), QStringLiteral("z"));
    link(C::kNote, note.uuid.toString(), QStringLiteral("旧笔记"));
    link(C::kDoc, node.uuid.toString(), QStringLiteral("旧文档"));
    link(C::kTask, task.uuid.toString(), QStringLiteral("旧任务"));
    base::test::wait(NoteServiceImpl::getInstance(spaceId).deleteNote({note.uuid.toString()}));
    base::test::wait(DocServiceImpl::getInstance(spaceId).deleteDocNode(node));
    base::test::wait(TaskServiceImpl::getInstance(spaceId).deleteTask({task.uuid.toString()}));

    auto *view = open();
    ASSERT_EQ(view->cards().size(), 3);
    EXPECT_EQ(view->controller()->shownLinks.size(), 3);
    for (auto *card : view->cards()) {
        EXPECT_TRUE(card->isErrorCard());
        EXPECT_EQ(card->frame()->menuTexts(), QStringList{ZoltLinkCardFrame::kDelete});
    }
    // The names are joined with a separator and the text counted, so all three cards must have a
    // frame that announces the failure.
    EXPECT_EQ(cardTitles(view).join(u'|').count(QStringLiteral("加载失败")), 3);

    // Cancelling asks again next time and deletes nothing.
    tapDelete(view->cards().first());
    auto *host = shownDialog();
    ASSERT_TRUE(host);
    auto *question = qobject_cast<DesktopConfirmDialog *>(host->dialog());
    ASSERT_TRUE(question);
    question->cancelButton()->click();
    // The first dialog has to be gone before the loop below asks for the next one.
    waitUntil([&] { return !host->isVisible(); });
    EXPECT_EQ(stored().size(), 3);

    // The cards are fetched anew in each pass, because a confirmed delete removes the card that
    // was tapped. The count goes 3, 2, 1, 0.
    while (!view->cards().isEmpty()) {
        const int before = int(view->cards().size());
        tapDelete(view->cards().first());
        host = shownDialog();
        ASSERT_TRUE(host);
        question = qobject_cast<DesktopConfirmDialog *>(host->dialog());
        ASSERT_TRUE(question);
        question->confirmButton()->click();
        // This has to be an ASSERT: if a delete did not take the card away, the loop's condition
        // would stay true and the test would never end.
        ASSERT_TRUE(waitUntil([&] { return view->cards().size() == before - 1; }, 5000));
    }
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(view->showsEmpty());
    EXPECT_EQ(ZoltLinkSetDetailView::deleteQuestion(QStringLiteral("旧笔记")),
              QStringLiteral("确定要删除链接 \"旧笔记\" 吗？"));
}

// Creates a note and then a task from the panel's buttons and follows each into the store: the
// link's targetUuid must lead to the new object, and the link's title must equal that object's
// name. No search or manual linking happens in between.
TEST_F(LinkPanelTest, QuickNoteAndQuickTaskAreLinkedAtOnce)
{
    auto *view = open();
    view->createNoteButton()->click();
    auto *host = shownDialog();
    ASSERT_TRUE(host);
    auto *noteView = qobject_cast<QuickCreateNoteView *>(host->dialog());
    ASSERT_TRUE(noteView);
    // The editor surface is awaited, since it is null until the dialog has built it.
    ASSERT_TRUE(waitUntil([&] { return noteView->surface() != nullptr; }));
    EXPECT_FALSE(noteView->saveButton()->isEnabled()) << "an empty editor cannot be saved";
    QApplication::setActiveWindow(host);
    ASSERT_TRUE(QTest::qWaitForWindowActive(host, 5000));
    noteView->surface()->setFocus();
    // Window activation and focus both arrive through events; text sent earlier would not test an
    // editor that the user is in.
    ASSERT_TRUE(waitUntil([&] { return noteView->surface()->hasFocus(); }, 3000));
    // Chinese arrives as an input method's commit.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("周末读完三章"));
    QApplication::sendEvent(noteView->surface(), &commit);
    // The button turns enabled some time after the text goes in, and a click on a disabled button
    // does nothing.
    ASSERT_TRUE(waitUntil([&] { return noteView->saveButton()->isEnabled(); }, 3000));
    noteView->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return linkedAndSaid(view, 1, C::kNoteLinked); }, 5000));
    auto links = stored();
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0].type, C::kNote);
    const auto note = base::test::wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(*links[0].targetUuid));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->title, QStringLiteral("周末读完三章"));
    EXPECT_EQ(note->previewContent, QStringLiteral("周末读完三章"));
    // The one typed line gives both title and preview, while the full text also keeps the editor's
    // closing line break.
    EXPECT_EQ(note->textContent, QStringLiteral("周末读完三章\n"));
    EXPECT_EQ(note->noteType, QStringLiteral("rich"));
    EXPECT_EQ(links[0].title, note->title);

    view->createTaskButton()->click();
    host = shownDialog();
    ASSERT_TRUE(host);
    auto *taskView = qobject_cast<ZoltTaskCreateView *>(host->dialog());
    ASSERT_TRUE(taskView);
    taskView->controller()->name = QStringLiteral("买书");
    // Two hours are stored as 2 × 3,600,000 = 7,200,000 ms, checked on the task below.
    taskView->controller()->estimate = {QStringLiteral("2"), TaskEstimate::kHour};
    taskView->createButton()->click();
    ASSERT_TRUE(waitUntil([&] { return linkedAndSaid(view, 2, C::kTaskLinked); }, 5000));
    links = stored();
    ASSERT_EQ(links.size(), 2);
    // Looked up by type, so the test does not depend on the order in which the store returns the
    // links.
    const auto taskLink = std::find_if(links.begin(), links.end(), [](const auto &l) { return l.type == C::kTask; });
    ASSERT_NE(taskLink, links.end());
    const auto task = base::test::wait(TaskServiceImpl::getInstance(spaceId).queryTask(*taskLink->targetUuid));
    ASSERT_TRUE(task);
    EXPECT_EQ(task->name, QStringLiteral("买书"));
    EXPECT_EQ(task->estimatedTime, 7'200'000);
    EXPECT_EQ(taskLink->title, QStringLiteral("买书"));
    // The toast and the list can be ready before the cards, so the panel has to settle before they
    // are counted.
    idle(view);
    EXPECT_EQ(view->cards().size(), 2);
}

// Typing starts the moment the dialog opens: the window system activates it and
// hands the input method's commit and the keys to its focus before anything queued
// has run. Every character ends up in the stored note.
TEST_F(LinkPanelTest, WhatIsTypedAsTheQuickNoteOpensIsKept)
{
    auto *view = open();
    view->createNoteButton()->click();
    auto *host = shownDialog();
    ASSERT_TRUE(host);
    auto *noteView = qobject_cast<QuickCreateNoteView *>(host->dialog());
    ASSERT_TRUE(noteView && host->windowHandle());
    QApplication::setActiveWindow(host);
    // Checked with no wait after activation, unlike the previous test: focus that only arrived
    // through a queued call would fail here.
    EXPECT_TRUE(noteView->surface() && QApplication::focusWidget() == noteView->surface())
        << "the editor is the dialog's focus as soon as it shows";
    // Where the window system delivers the dialog's input.
    QObject *target = host->windowHandle()->focusObject();
    ASSERT_TRUE(target);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("先记下"));
    QApplication::sendEvent(target, &commit);
    // Keys go to the window and not to the editor widget, so Qt's own focus routing decides who
    // gets them.
    for (const char c : {'a', 'b', 'c'})
        QTest::keyClick(host->windowHandle(), c);
    // Three committed characters and three keys make 6. A smaller number means that early input
    // was lost.
    ASSERT_EQ(noteView->controller().small().editController()->textLength(), 6);
    EXPECT_EQ(noteView->controller().small().editController()->scrollOffset(), 0.0) << "the first line stays in view";
    ASSERT_TRUE(waitUntil([&] { return noteView->saveButton()->isEnabled(); }, 3000));
    noteView->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return linkedAndSaid(view, 1, C::kNoteLinked); }, 5000));
    const auto links = stored();
    ASSERT_EQ(links.size(), 1);
    const auto note = base::test::wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(*links[0].targetUuid));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->title, QStringLiteral("先记下abc"));
}

// The parameter is the theme: true for dark, false for light.
class LinkPanelPictures : public LinkPanelTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(LinkPanelPictures, EveryCardKindAndAnErrorCard)
{
    const bool dark = GetParam();
    useTheme(dark);
    // A theme change is animated; a picture taken during it would show blended colours.
    waitUntil([] { return !ThemeTransition::instance().isRunning(); }, 2000);
    const auto rich = addNote(QStringLiteral("《深度工作》读书笔记"),
                              QStringLiteral("专注是稀缺资源。\n每天安排两段不被打扰的时间。"), QStringLiteral("rich"),
                              QStringLiteral("阅读,效率"));
    // A mind map note holds its node tree as JSON in the content, here a root with two children,
    // so that its card has a map to draw.
    const auto mind = addNote(
        QStringLiteral("季度规划"),
        QStringLiteral(
            R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"季度规划","children":[{"uuid":"a","content":"招聘"},{"uuid":"b","content":"发布 2.0"}]}]})"),
        QStringLiteral("mindmap"));
    const auto node = addDoc(QStringLiteral("接口设计规范"), QStringLiteral("所有接口返回统一的结果结构。"));
    const auto task = addTask(QStringLiteral("整理书单"), QStringLiteral("挑出本季度要读的五本书"));
    link(C::kNote, rich.uuid.toString(), QStringLiteral("深度工作"));
    link(C::kNote, mind.uuid.toString(), QStringLiteral("季度规划"));
    link(C::kDoc, node.uuid.toString(), QStringLiteral("接口设计规范"));
    link(C::kTask, task.uuid.toString(), QStringLiteral("整理书单"));
    // No document has this uuid, which makes it the one error card among the five.
    link(C::kDoc, QStringLiteral("gone-node"), QStringLiteral("已删除的文档"));

    auto *view = open({420, 1100});
    ASSERT_EQ(view->cards().size(), 5);
    int errors = 0;
    // isErrorCard() is a bool, so each error card adds 1 to the sum.
    for (auto *card : view->cards())
        errors += card->isErrorCard();
    EXPECT_EQ(errors, 1);
    snap(window.get(), QStringLiteral("link_set_detail_panel"), dark);

    view->cards().first()->frame()->showMenu();
    QTest::qWait(50);
    snap(window.get(), QStringLiteral("link_set_detail_card_menu"), dark);
    // The menu is closed before the dialog opens, so it cannot stay above it in the next picture.
    ui_kit::hideDropMenu(view->cards().first()->frame()->menuButton());

    // The quick note dialog with a line typed and two tags chosen.
    view->createNoteButton()->click();
    auto *host = shownDialog();
    ASSERT_TRUE(host);
    auto *noteView = qobject_cast<QuickCreateNoteView *>(host->dialog());
    ASSERT_TRUE(noteView && waitUntil([&] { return noteView->surface() != nullptr; }));
    QApplication::setActiveWindow(host);
    ASSERT_TRUE(QTest::qWaitForWindowActive(host, 5000));
    noteView->surface()->setFocus();
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("Chapter 3 读完第三章，整理摘录"));
    QApplication::sendEvent(noteView->surface(), &commit);
    // Both sides count UTF-16 units, so the mixed Latin and Chinese line compares directly.
    EXPECT_EQ(noteView->controller().small().editController()->textLength(), commit.commitString().size());
    auto &tags = noteView->controller().small().tagPopupController();
    tags.toggleTag(QStringLiteral("阅读"));
    tags.toggleTag(QStringLiteral("摘录"));
    // The tag chips follow the toggles later, and the picture needs both of them.
    ASSERT_TRUE(waitUntil([&] { return noteView->chipTags().size() == 2; }, 10000));
    // The button follows the editor's content.
    EXPECT_TRUE(waitUntil([&] { return noteView->saveButton()->isEnabled(); }, 10000));
    snap(noteView, QStringLiteral("link_quick_note_dialog"), dark);
    // Dismissed without saving; this test is about looks, and the note is not needed.
    host->dismiss();
}

// The generator names the runs "light" and "dark" in place of the indexes 0 and 1.
INSTANTIATE_TEST_SUITE_P(Themes, LinkPanelPictures, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test
