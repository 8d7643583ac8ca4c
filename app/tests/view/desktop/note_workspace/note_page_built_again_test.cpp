#include "app/service/content/content_support.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/service/sync/sync_conflict_notices.h"
#include "app/tests/view/desktop/note_workspace/note_workspace_fixture.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/zolt_mind_content_controller.h"
#include "app/view/desktop/note/zolt_mind_content_view.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/status_bar/breadcrumb_trail.h"
#include "app/widgets/status_bar/global_status_bar.h"
#include "base/next_signal.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/edit_surface.h"
#include "mindmap/widgets/mind_map_widget.h"

#include <QPointer>
#include <QTest>
#include <QTimer>

#include <QCoro/QCoroSignal>

namespace tavrio::test {
namespace {

enum class Kind { richText, mindMap };
// When the keys before the click on the path were typed: long enough before for
// the working copy to hold them, or just before, while it still waits for a pause.
enum class Typed { pausedBefore, rightBefore };

struct Case
{
    Kind kind;
    Typed typed;
};

class NotePageBuiltAgainTest : public NoteWorkspaceTest, public ::testing::WithParamInterface<Case>
{
protected:
    bool isMap() const { return GetParam().kind == Kind::mindMap; }
    QString makeItem()
    {
        if (!isMap())
            return makeNote(QStringLiteral("周会"), doc({para(QStringLiteral("start"))})).uuid.toString();
        cloud_client::ZoltNote note;
        note.title = QStringLiteral("周会");
        note.noteType = NoteTypes::kMindMap;
        note.noteContent = QStringLiteral(R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"周会"}]})");
        return base::test::wait(NoteServiceImpl::getInstance(spaceId).createNote(note))->uuid.toString();
    }
    // The path in the page's status bar.
    BreadcrumbTrailView *trail() const
    {
        for (auto *frame : page() ? page()->findChildren<DesktopPageWrapper *>() : QList<DesktopPageWrapper *>())
            if (frame->statusBar())
                return frame->statusBar()->breadcrumbs();
        DesktopPageWrapper *frame = page() ? DesktopPageWrapper::of(page()) : nullptr;
        return frame && frame->statusBar() ? frame->statusBar()->breadcrumbs() : nullptr;
    }
    static ZoltRichContentView *richView(NoteDetailPage *shown) { return shown->currentHost()->view(); }
    static ZoltMindContentView *mapView(NoteDetailPage *shown) { return shown->currentHost()->mindView(); }
    NoteItemProvider *provider(NoteDetailPage *shown) const
    {
        NoteContentHost *host = shown->currentHost();
        if (isMap())
            return host->mindController() ? &host->mindController()->noteProvider() : nullptr;
        return host->controller() ? &host->controller()->noteProvider() : nullptr;
    }
    // Types `word` as a person does: at the end of the note's text, or as a new branch of the map's root.
    bool type(NoteDetailPage *shown, const QString &word)
    {
        if (!isMap()) {
            ZoltRichContentView *view = nullptr;
            if (!waitUntil([&] { return (view = richView(shown)) && view->surface() && view->surface()->isVisible(); }))
                return false;
            editor::EditSurface *surface = view->surface();
            QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(surface->width() - 20, 80));
            QTest::keyClick(surface, Qt::Key_End);
            QTest::keyClicks(surface, QLatin1Char(' ') + word);
            return true;
        }
        ZoltMindContentView *view = nullptr;
        if (!waitUntil([&] {
                return (view = mapView(shown)) && view->canvas() && view->canvas()->isVisible()
                       && view->controller().mindMapController();
            }))
            return false;
        auto *map = view->controller().mindMapController();
        mindmap::MindMap *canvas = view->canvas();
        map->selectState().setSelectNode(map->root());
        canvas->setFocus();
        if (!waitUntil([&] { return canvas->hasFocus(); }))
            return false;
        QTest::keyClick(canvas, Qt::Key_Tab);
        if (!waitUntil([&] { return canvas->editor() && canvas->editor()->hasFocus(); }))
            return false;
        QTest::keyClicks(QApplication::focusWidget(), word);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        return true;
    }
    // What the page shows: the note's text, or the root's branches one a line.
    QString shownText(NoteDetailPage *shown) const
    {
        if (!isMap()) {
            ZoltRichContentController *controller = shown->currentHost()->controller();
            return controller && controller->editController() ? controller->editController()->getMarkdown().trimmed()
                                                              : QString();
        }
        ZoltMindContentController *controller = shown->currentHost()->mindController();
        DMindMapController *map = controller ? controller->mindMapController() : nullptr;
        QStringList branches;
        for (const auto &child : map ? map->root()->children : decltype(map->root()->children){})
            branches << child->info->content.value_or(QString());
        return branches.join(QLatin1Char('\n'));
    }
    // The stored row's search text, a line for each line with words.
    QString storedText(const QString &id)
    {
        const auto row = stored(id);
        QStringList lines;
        for (const QString &line : row ? row->textContent.value_or(QString()).split(QLatin1Char('\n')) : QStringList())
            if (!line.trimmed().isEmpty())
                lines << line.trimmed();
        return lines.join(QLatin1Char('\n'));
    }
    // A page left goes on the next turn of the event loop, as it does in the running app.
    static bool gone(const QPointer<NoteDetailPage> &left)
    {
        return waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !left;
        });
    }
};

// Typing in a note or a map, then a click on 笔记 in the path, which builds the page again
// while the page before it saves what was typed (its save held at its first change notice,
// with the note's lock, until the new page waits for the note): the page built anew shows
// every key. Typing on and leaving stores everything and tells of no other version of the
// note, which there never was.
TEST_P(NotePageBuiltAgainTest, ShowsEveryKeyAndTellsOfNoOtherVersion)
{
    QStringList told;
    QObject owner;
    QObject::connect(&SyncConflictNotices::instance(), &SyncConflictNotices::receivedVersionKept, &owner,
                     [&](const QString &, const QString &, const QString &message) { told << message; });
    const QString id = makeItem();
    openTabs({id}, id);
    go(QStringLiteral("/note/detail/") + id);
    QPointer<NoteDetailPage> before = pageShowing(id);
    ASSERT_TRUE(before);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 5000));
    ASSERT_TRUE(type(before, QStringLiteral("one")));
    const QString first = isMap() ? QStringLiteral("one") : QStringLiteral("start one");
    ASSERT_EQ(shownText(before), first);
    if (GetParam().typed == Typed::pausedBefore)
        ASSERT_TRUE(waitUntil([&] { return provider(before)->isCache(); }));

    QTimer gate;
    gate.setSingleShot(true);
    bool holding = true;
    EditServiceImpl::getInstance(spaceId).addListener(&owner, [&, id](const EditEvent &event) -> QCoro::Task<void> {
        if (event.type != EditEventType::noteUpdated || event.id != id || !holding)
            co_return;
        holding = false;
        co_await base::nextSignal(&gate, &QTimer::timeout);
    });
    BreadcrumbTrailView *path = trail();
    ASSERT_TRUE(path);
    ASSERT_EQ(path->trail().value(0), QStringLiteral("笔记"));
    QTest::mouseClick(path, Qt::LeftButton, {}, path->itemRects().value(0).center());
    ASSERT_TRUE(gone(before));
    ASSERT_TRUE(waitUntil([&] {
        NoteDetailPage *built = page();
        return !holding && built && built->currentHost() && provider(built);
    }));
    gate.start(0);
    NoteDetailPage *again = pageShowing(id);
    ASSERT_TRUE(again) << Routes::currentPath().toStdString();
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
    ASSERT_TRUE(waitUntil([&] { return shownText(again) == first; })) << shownText(again).toStdString();
    savePicture(*window, isMap() ? QStringLiteral("mind-page-built-again") : QStringLiteral("note-page-built-again"));

    ASSERT_TRUE(type(again, QStringLiteral("two")));
    ASSERT_TRUE(waitUntil([&] { return provider(again)->isCache(); }));
    QPointer<NoteDetailPage> left(again);
    Routes::webRouter().goTo(QStringLiteral("/task"));
    ASSERT_TRUE(gone(left));
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
    settle();

    EXPECT_EQ(storedText(id), isMap() ? QStringLiteral("周会\none\ntwo") : QStringLiteral("start one two"));
    EXPECT_EQ(told, QStringList());
}

INSTANTIATE_TEST_SUITE_P(Keys, NotePageBuiltAgainTest,
                         ::testing::Values(Case{Kind::richText, Typed::pausedBefore},
                                           Case{Kind::richText, Typed::rightBefore},
                                           Case{Kind::mindMap, Typed::pausedBefore},
                                           Case{Kind::mindMap, Typed::rightBefore}),
                         [](const auto &info) {
    return std::string(info.param.kind == Kind::mindMap ? "Map" : "Note")
           + (info.param.typed == Typed::pausedBefore ? "PausedBefore" : "RightBefore");
});

} // namespace
} // namespace tavrio::test
