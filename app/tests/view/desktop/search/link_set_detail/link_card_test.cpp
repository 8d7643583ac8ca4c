/*
 * Checks the cards that a link set's panel shows for notes and tasks: which parts a note card
 * draws for its type, how tag changes and edit notices reach it, and what a tap does. Some cards
 * are built alone from a note in memory, others come from a panel opened over stored links by the
 * LinkPanelTest fixture. For the latter, records and links must exist before open(), which loads
 * them. The last suite runs once per theme and saves pictures of the popups that a note card and a
 * task card open.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/tests/view/desktop/search/link_set_detail/link_panel_fixture.h"
#include "app/theme/theme_transition.h"
#include "app/view/desktop/note/mind_map_card.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/desktop/search/link_card/link_tag_row.h"
#include "app/view/desktop/search/link_card/zolt_link_card.h"
#include "app/view/desktop/search/link_card/zolt_link_card_controller.h"
#include "app/view/desktop/search/link_card/zolt_link_card_frame.h"
#include "app/view/desktop/search/link_card/zolt_link_note_card.h"
#include "app/view/desktop/search/link_card/zolt_link_note_card_controller.h"
#include "app/view/desktop/task/tree/task_node_list_controller.h"
#include "app/view/desktop/task/tree/task_node_list_page.h"
#include "app/widgets/app/toast.h"
#include "ui_kit/popup/popup_window.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using C = ZoltLinkSetDetailController;

TEST_F(LinkPanelTest, NoteCardsPreviewByTypeStoreTagsAndFollowEdits)
{
    // `text` expects a label with the preview, `mind` expects a drawn map, and either one expects
    // a tag row. "table" has both false, so its card must show none of the three.
    struct Case
    {
        QString type;
        bool text;
        bool mind;
    };
    for (const auto &c : std::vector<Case>{{"rich", true, false},
                                           {"richtext", true, false},
                                           {"mindmap", false, true},
                                           {"mind", false, true},
                                           {"table", false, false}}) {
        cloud_client::ZoltNote note;
        note.title = QStringLiteral("标题");
        note.noteType = c.type;
        note.previewContent = QStringLiteral("预览");
        ZoltLinkNoteCard card(new ZoltLinkNoteCardController(note), {}, {});
        EXPECT_EQ(card.findChild<LinkTagRow *>() != nullptr, c.text || c.mind) << c.type.toStdString();
        EXPECT_EQ(card.findChild<MindMapCard *>() != nullptr, c.mind) << c.type.toStdString();
        // The label is recognised by its accessible name, and |= keeps a match once any label has
        // given one.
        bool preview = false;
        for (auto *label : card.findChildren<QLabel *>())
            preview |= label->accessibleName() == QStringLiteral("预览");
        EXPECT_EQ(preview, c.text) << c.type.toStdString();
    }
    {
        // A mind map without a preview still draws its one node.
        cloud_client::ZoltNote note;
        // The note has only a title and a type, so the root's text can come from nothing but the
        // title.
        note.title = QStringLiteral("空导图");
        note.noteType = QStringLiteral("mindmap");
        ZoltLinkNoteCard card(new ZoltLinkNoteCardController(note), {}, {});
        ASSERT_TRUE(card.findChild<MindMapCard *>());
        EXPECT_EQ(card.findChild<MindMapCard *>()->rootTitle(), QStringLiteral("空导图"));
    }

    const auto note = addNote(QStringLiteral("读书"), QStringLiteral("第一版"), QStringLiteral("rich"),
                              QStringLiteral("阅读"));
    // Never linked to the set; it serves further down as the note whose edits must not touch the
    // card.
    const auto other = addNote(QStringLiteral("别的"), QStringLiteral("x"));
    link(C::kNote, note.uuid.toString(), QStringLiteral("读书"));
    auto *view = open();
    ASSERT_EQ(view->cards().size(), 1);
    auto *card = view->cards().first()->findChild<ZoltLinkNoteCard *>();
    ASSERT_TRUE(card);
    auto &controller = card->controller();
    // Asks the service again on each call, so it can be polled. Tags that are unset and tags that
    // are empty read the same here.
    const auto storedTags = [&] {
        return base::test::wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(note.uuid.toString()))
            ->tags.value_or(QString());
    };
    // Fills in the popup's selection by hand, as if the tags had been picked, and saves it. The
    // list is stored as one string with commas between: "阅读,效率".
    controller.tagPopupController().selectTags = {QStringLiteral("阅读"), QStringLiteral("效率")};
    controller.updateTags();
    ASSERT_TRUE(waitUntil([&] { return storedTags() == QStringLiteral("阅读,效率"); }, 5000));
    // The chips redraw after the store answers.
    ASSERT_TRUE(card->findChild<LinkTagRow *>());
    // The card rebuilds its frame; the old one waits for its deferred delete,
    // so the current row is the last one found.
    const auto currentChips = [&] { return card->findChildren<LinkTagRow *>().last()->chipTags(); };
    EXPECT_TRUE(waitUntil(
        [&] {
        return currentChips() == QStringList{QStringLiteral("阅读"), QStringLiteral("效率")};
        },
        5000));
    controller.tagPopupController().selectTags.clear();
    controller.updateTags();
    ASSERT_TRUE(waitUntil([&] { return storedTags().isEmpty(); }, 5000));

    // An edit of another note leaves the card; one of its own shows the unsaved copy.
    cloud_client::ZoltNote copy = note;
    // The unsaved copy is written before either notice is sent. A card that reacted to any note's
    // notice would then show the new preview after the first one, so the check between the two
    // proves that it goes by the uuid.
    copy.previewContent = QStringLiteral("未保存的新版");
    ConfigServiceImpl::instance().writeConfig(QStringLiteral("note.cache.") + note.uuid.toString(),
                                              QString::fromStdString(copy.toJson().dump()));
    // finishWithin() sees the notice through, so the preview can be compared directly afterwards,
    // without polling.
    finishWithin(EditServiceImpl::getInstance(spaceId).notifyNoteUpdated(other.uuid.toString()));
    EXPECT_EQ(controller.note.previewContent, QStringLiteral("第一版"));
    finishWithin(EditServiceImpl::getInstance(spaceId).notifyNoteUpdated(note.uuid.toString()));
    EXPECT_EQ(controller.note.previewContent, QStringLiteral("未保存的新版"));
}

TEST_F(LinkPanelTest, ATaskGoneSinceItsCardLoadedToastsOnTap)
{
    // The task still exists while the panel loads, so its card is an ordinary one and not an error
    // card. It is deleted only then, and the tap has to find out for itself that the task is gone.
    const auto task = addTask(QStringLiteral("写周报"), QString());
    link(C::kTask, task.uuid.toString(), QStringLiteral("写周报"));
    auto *view = open();
    ASSERT_EQ(view->cards().size(), 1);
    auto *card = view->cards().first();
    EXPECT_FALSE(card->isErrorCard());
    EXPECT_EQ(card->frame()->menuTexts(), (QStringList{ZoltLinkCardFrame::kOpen, ZoltLinkCardFrame::kDelete}));
    base::test::wait(TaskServiceImpl::getInstance(spaceId).deleteTask({task.uuid.toString()}));
    card->onItemSelect();
    // The message is polled because the lookup behind the tap ends some time after onItemSelect()
    // returns.
    EXPECT_TRUE(waitUntil([] { return Toast::lastMessage() == QStringLiteral("任务不存在"); }, 3000));
}

} // namespace
} // namespace tavrio::test

namespace tavrio::test {
namespace {

// The parameter is true for the dark theme and false for the light one.
class LinkPopupPictures : public LinkPanelTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(LinkPopupPictures, TappedNoteAndTaskCardsOpenTheirPopups)
{
    const bool dark = GetParam();
    useTheme(dark);
    // A picture taken while the theme is still changing would show colours between the two.
    waitUntil([] { return !ThemeTransition::instance().isRunning(); }, 2000);
    cloud_client::ZoltNote rich;
    rich.title = QStringLiteral("会议纪要");
    rich.noteType = QStringLiteral("richtext");
    rich.noteContent = QStringLiteral(R"([{"type":"text","level":0,"text":"下周一前完成接口评审"}])");
    // Replaced by the service's answer, so that the link below is made with the stored note's
    // uuid.
    rich = *base::test::wait(NoteServiceImpl::getInstance(spaceId).createNote(rich));
    const auto task = addTask(QStringLiteral("接口评审"), QStringLiteral("两位同事参加"));
    // Gives the task one node, without which the wait for a row in the task's popup could not end.
    cloud_client::ZoltTaskNode item;
    item.taskId = task.uuid.toString();
    item.name = QStringLiteral("准备评审清单");
    item.isCompleted = false;
    base::test::wait(TaskServiceImpl::getInstance(spaceId).createTaskNode(item));
    link(C::kNote, rich.uuid.toString(), QStringLiteral("会议纪要"));
    link(C::kTask, task.uuid.toString(), QStringLiteral("接口评审"));

    // Wider than the fixture's default of 420 by 760. The popups are looked up as children of this
    // window and are drawn in its picture.
    auto *view = open({1100, 720});
    ASSERT_EQ(view->cards().size(), 2);
    ZoltLinkCard *noteCard = nullptr, *taskCard = nullptr;
    // The cards are told apart by type and not by their place in the panel. Whatever is not a note
    // is taken for the task, which holds because just these two links were made.
    for (auto *card : view->cards())
        (card->controller()->type() == C::kNote ? noteCard : taskCard) = card;
    ASSERT_TRUE(noteCard && taskCard);

    noteCard->onItemSelect();
    NoteContentHost *host = nullptr;
    // Searched again on each poll, since the host appears only after the tap. The title is checked
    // too, because a visible host may not have its note yet.
    ASSERT_TRUE(waitUntil(
        [&] {
        host = window->findChild<NoteContentHost *>();
        return host && host->isVisible() && host->noteTitle() == QStringLiteral("会议纪要");
        },
        5000));
    QTest::qWait(50);
    snap(window.get(), QStringLiteral("link_note_popup"), dark);
    ui_kit::hideDropMenu(host);
    // The note's popup must be gone before the task's opens, or it could show in the second
    // picture.
    waitUntil([&] { return !window->findChild<NoteContentHost *>(); }, 3000);

    taskCard->onItemSelect();
    TaskNodeListPage *page = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
        page = window->findChild<TaskNodeListPage *>();
        return page && page->isVisible() && !page->rows().isEmpty();
        },
        5000));
    // The task list shown in a popup has no refresh button in its header.
    EXPECT_FALSE(page->headerButton(QStringLiteral("刷新")));
    QTest::qWait(50);
    snap(window.get(), QStringLiteral("link_task_popup"), dark);
    ui_kit::hideDropMenu(page);
    waitUntil([] { return content::runningDetached() == 0; }, 5000);
}

// The names end the test's full name, as in TappedNoteAndTaskCardsOpenTheirPopups/dark. googletest
// wants them unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Themes, LinkPopupPictures, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test
