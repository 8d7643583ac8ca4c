#include "app/service/content/content_support.h"
#include "app/tests/view/desktop/note_workspace/note_workspace_fixture.h"
#include "app/view/desktop/note/note_card.h"
#include "app/view/desktop/note/note_card_controller.h"
#include "app/view/desktop/note/note_metadata_row.h"
#include "app/view/desktop/note/note_sidebar_view.h"
#include "app/view/desktop/note/tag_popup_widget.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "editor/widget/edit_surface.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace tavrio::test {
namespace {

using base::test::wait;

// Thirteen notes in the note page's list, as the shell shows it: more than
// the pane holds, so the list scrolls; the seventh is a mind map.
class NoteListPlaceTest : public NoteWorkspaceTest
{
protected:
    void SetUp() override
    {
        NoteWorkspaceTest::SetUp();
        for (int i = 0; i < 13; ++i) {
            const QString title = QStringLiteral("笔记 %1").arg(i + 1, 2, 10, QLatin1Char('0'));
            if (i == 6) {
                cloud_client::ZoltNote map;
                map.title = QStringLiteral("旅行导图");
                map.noteType = NoteTypes::kMindMap;
                map.noteContent = QStringLiteral(
                    R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"旅行"},)"
                    R"({"uuid":"a","parentId":"r","content":"交通"},{"uuid":"b","parentId":"r","content":"住宿"}]})");
                ids << wait(NoteServiceImpl::getInstance(spaceId).createNote(map))->uuid.toString();
            } else {
                ids << makeNote(title, doc({para(title + QStringLiteral(" 的正文"))})).uuid.toString();
            }
        }
    }

    NoteSidebarView *list() const { return page() ? page()->sidebarView() : nullptr; }
    static QScrollBar *bar(NoteSidebarView *view) { return view->scrollArea()->verticalScrollBar(); }
    static NoteCard *cardOf(NoteSidebarView *view, const QString &id)
    {
        for (NoteCard *card : view->cards())
            if (card->controller().note && card->controller().note->uuid.toString() == id)
                return card;
        return nullptr;
    }
    // The card lies wholly inside the list's visible part.
    static bool inSight(NoteSidebarView *view, NoteCard *card)
    {
        QWidget *viewport = view->scrollArea()->viewport();
        const QRect box(card->mapTo(viewport, QPoint(0, 0)), card->size());
        return card->isVisible() && viewport->rect().contains(box);
    }
    // Turns the wheel over the list until it has scrolled at least to `target`.
    static void wheelTo(NoteSidebarView *view, int target)
    {
        QWidget *viewport = view->scrollArea()->viewport();
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        for (int notch = 0; notch < 40 && bar(view)->value() < target; ++notch) {
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(viewport, &wheel);
            QCoreApplication::processEvents();
        }
    }
    // The page on show for `id`, its list marking that note's card.
    NoteSidebarView *listShowing(const QString &id)
    {
        if (!pageShowing(id))
            return nullptr;
        const bool marked = waitUntil([&] {
            NoteCard *card = list() ? cardOf(list(), id) : nullptr;
            return card && card->isSelected() && card->isVisible();
        });
        return marked ? list() : nullptr;
    }

    QStringList ids;
};

TEST_F(NoteListPlaceTest, OpeningAndEditingANoteFromTheMiddleOfTheListKeepsTheListWhereItWas)
{
    go(QStringLiteral("/note"));
    ASSERT_TRUE(waitUntil([&] { return list() && list()->cards().size() == 13 && bar(list())->maximum() > 0; }));
    NoteSidebarView *view = list();
    wheelTo(view, bar(view)->maximum() / 2);
    const int place = bar(view)->value();
    ASSERT_GT(place, 0);
    ASSERT_LT(place, bar(view)->maximum());

    // Newest first: the map sits in the middle, a text note just above it.
    const QString text = ids[7];
    const QString map = ids[6];
    ASSERT_TRUE(inSight(view, cardOf(view, text)));
    ASSERT_TRUE(inSight(view, cardOf(view, map)));
    savePicture(*window, QStringLiteral("note-list-place-before"));

    QTest::mouseClick(cardOf(view, text), Qt::LeftButton, {}, QPoint(40, 20));
    view = listShowing(text);
    ASSERT_TRUE(view);
    savePicture(*window, QStringLiteral("note-list-place-opened"));
    EXPECT_EQ(bar(view)->value(), place);
    EXPECT_TRUE(inSight(view, cardOf(view, text))) << "the clicked card went off screen";

    // Typing into the opened note redraws its card; the list stays put.
    NoteDetailPage *shown = page();
    ASSERT_TRUE(waitUntil([&] { return shown->currentHost()->view() && shown->currentHost()->view()->surface(); }));
    editor::EditSurface *surface = shown->currentHost()->view()->surface();
    surface->setFocus();
    QTest::keyClicks(surface, QStringLiteral("edit"));
    ASSERT_TRUE(waitUntil([&] {
        NoteCard *card = cardOf(list(), text);
        return card && card->controller().note->previewContent.value_or(QString()).contains(QStringLiteral("edit"));
    }));
    savePicture(*window, QStringLiteral("note-list-place-edited"));
    EXPECT_EQ(bar(list())->value(), place);

    // The map card opens its note the same way.
    QTest::mouseClick(cardOf(list(), map), Qt::LeftButton, {}, QPoint(40, 20));
    view = listShowing(map);
    ASSERT_TRUE(view);
    savePicture(*window, QStringLiteral("note-list-place-map-opened"));
    EXPECT_EQ(bar(view)->value(), place);
    EXPECT_TRUE(inSight(view, cardOf(view, map)));
}

// The oldest note, opened, typed into and saved, is the newest stored: it heads 最近更新.
// Tagging it then (a change its editor announces with the copy it opened) leaves it there,
// as the store orders it.
TEST_F(NoteListPlaceTest, TaggingTheOpenNoteLeavesItWhereTheStoreOrdersIt)
{
    const QString oldest = ids.first();
    go(QStringLiteral("/note/detail/") + oldest);
    ASSERT_TRUE(listShowing(oldest));
    const auto listOrder = [&] {
        QStringList order;
        for (NoteCard *card : list()->cards())
            if (card->controller().note)
                order << card->controller().note->uuid.toString();
        return order;
    };
    const auto storedOrder = [&] {
        QStringList order;
        for (const auto &note : wait(NoteServiceImpl::getInstance(spaceId).queryNoteList(
                 QString(), {}, QString(), std::nullopt, local_store::NoteListOrder::updatedDesc)))
            order << note.uuid.toString();
        return order;
    };
    ASSERT_EQ(listOrder().value(12), oldest);

    NoteDetailPage *shown = page();
    ASSERT_TRUE(waitUntil([&] { return shown->currentHost()->view() && shown->currentHost()->view()->surface(); }));
    ZoltRichContentView *view = shown->currentHost()->view();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 5000));
    // The title takes the keyboard as the note opens; the body gets it back.
    ASSERT_TRUE(waitUntil([&] { return view->titleField()->hasFocus(); }));
    view->surface()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return view->surface()->hasFocus(); }));
    QTest::keyClicks(view->surface(), QStringLiteral("edit"));
    ASSERT_TRUE(waitUntil([&] { return view->saveButton()->isEnabled(); }));
    QTest::mouseClick(view->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return storedOrder().value(0) == oldest && listOrder().value(0) == oldest; }));

    QTest::mouseClick(view->metadataRow()->tagButton(), Qt::LeftButton);
    TagPopupWidget *popup = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (popup = window->findChild<TagPopupWidget *>()) != nullptr; }));
    QTest::keyClicks(popup->searchField()->controller(), QStringLiteral("plan"));
    QTest::keyClick(popup->searchField()->controller(), Qt::Key_Return);
    // The card has taken the tag from the editor's copy.
    ASSERT_TRUE(waitUntil([&] {
        NoteCard *card = cardOf(list(), oldest);
        return card && card->controller().note->tags == QStringLiteral("plan") && content::runningDetached() == 0;
    }));
    savePicture(*window, QStringLiteral("note-list-tagged-open-note"));
    EXPECT_EQ(listOrder().value(0), oldest);
    EXPECT_EQ(listOrder(), storedOrder().mid(0, listOrder().size()));
}

} // namespace
} // namespace tavrio::test
