#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/note/note_tab_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/data_change_hub.h"
#include "app/service/sync/data_change_notifier.h"
#include "app/service/sync/space_receivers.h"
#include "app/service/sync/sync_conflict_notices.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/tests/view/desktop/note/two_homes_fixture.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/note_detail_controller.h"
#include "app/view/desktop/note/note_detail_page.h"
#include "app/view/desktop/note/note_tab_view.h"
#include "app/view/desktop/note/note_types.h"
#include "app/view/desktop/note/received_version_follower.h"
#include "app/view/desktop/note/zolt_mind_content_controller.h"
#include "app/view/desktop/note/zolt_mind_content_view.h"
#include "app/view/desktop/note/zolt_note_provider.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "app/view/mobile/note/detail/mobile_note_detail_controller.h"
#include "app/view/mobile/note/detail/mobile_note_detail_view.h"
#include "app/view/mobile/note/detail/mobile_note_rich_body.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "backup/src/service/storage/webdav_storage_client.h"
#include "backup/tests/remote_peers.h"
#include "base/next_signal.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "editor/block/zolt_block.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/edit_surface.h"
#include "local_store/src/services/instance_map.h"
#include "local_store/src/services/local_zolt_note_service.h"
#include "mindmap/data/mind_node.h"
#include "mindmap/widgets/mind_map_widget.h"

#include <QApplication>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <QCoro/QCoroSignal>

#include <memory>

namespace tavrio::test {
namespace {

using base::test::wait;

// Two devices of one person over one WebDAV folder on loopback; A shows the note
// in its editor, B writes it.
class OpenNoteSyncTest : public TwoHomesTest
{
protected:
    QString storedBody(const QString &space, const QString &id)
    {
        const auto note = wait(NoteServiceImpl::getInstance(space).queryNoteByUuid(id));
        return note ? note->noteContent.value_or(QString()) : QString();
    }
    QStringList keptBodies(const QString &space, const QString &id)
    {
        const QString path = wait(SpaceUtil::getDatabasePath(space));
        QStringList bodies;
        for (const auto &row : wait(local_store::queryRows(
                 path, "SELECT noteContent FROM zolt_note_record WHERE noteId = ? AND createBy = 'sync-conflict'",
                 {id})))
            bodies << std::get<QString>(row.entries().first().second);
        return bodies;
    }
    void writeOnB(const QString &id, const QString &body)
    {
        auto note = wait(NoteServiceImpl::getInstance(b).queryNoteByUuid(id));
        ASSERT_TRUE(note);
        note->noteContent = body;
        wait(NoteServiceImpl::getInstance(b).updateNote(*note));
    }
    QStringList shownLines() const
    {
        return linesOf(host && host->controller() ? host->controller()->editController() : nullptr);
    }
    QString createOnA(const QString &type, const QString &body)
    {
        cloud_client::ZoltNote note;
        note.title = QStringLiteral("周会");
        note.noteType = type;
        note.noteContent = body;
        const auto created = wait(NoteServiceImpl::getInstance(a).createNote(note));
        return created ? created->uuid.toString() : QString();
    }
    std::optional<std::pair<int, qint64>> caret() const { return caretOf(host->controller()->editController()); }

    QPointer<NoteContentHost> host;
};

// B adds a line while A shows the note: A's editor, holding nothing unsaved, shows it
// at once with the caret where it was. Then A types and B writes again before A saves:
// A's save keeps B's version in A's history and says so, B is told its version lost,
// and B's line stays in both histories.
TEST_F(OpenNoteSyncTest, AnOpenNoteFollowsAnotherDevicesLineAndKeepsItWhenItsOwnEditIsSavedOverIt)
{
    cloud_client::ZoltNote note;
    note.title = QStringLiteral("周会");
    note.noteType = NoteTypes::kRichText;
    note.noteContent = doc({para(QStringLiteral("第一行"))});
    const auto created = wait(NoteServiceImpl::getInstance(a).createNote(note));
    ASSERT_TRUE(created);
    const QString id = created->uuid.toString();
    ASSERT_TRUE(syncUntil(a, b, [&] { return storedBody(b, id).contains(QStringLiteral("第一行")); }));

    window = std::make_unique<QWidget>();
    window->resize(900, 640);
    host = new NoteContentHost(id, window.get());
    host->resize(900, 640);
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 5000));
    ASSERT_TRUE(waitUntil([&] { return host->view() && host->view()->surface() && shownLines().size() == 1; }));
    auto *editor = host->controller()->editController();
    auto &first = *editor->blockManager().blocks.front();
    auto at = first.getCursorPosition(editor::TextPosition{2});
    at.blockIndex = 0;
    editor->updateCursor(at, false, true);
    ASSERT_EQ(caret(), std::make_pair(0, qint64(2)));

    writeOnB(id, doc({para(QStringLiteral("第一行")), para(QStringLiteral("B 加的一行"))}));
    ASSERT_TRUE(syncUntil(b, a, [&] { return storedBody(a, id).contains(QStringLiteral("B 加的一行")); }));
    ASSERT_TRUE(waitUntil([&] { return shownLines().size() == 2; })) << shownLines().join(u'|').toStdString();
    EXPECT_EQ(shownLines(), QStringList({QStringLiteral("第一行"), QStringLiteral("B 加的一行")}));
    ASSERT_TRUE(waitUntil([&] { return caret() == std::make_pair(0, qint64(2)); }));
    EXPECT_FALSE(host->controller()->isCache());
    EXPECT_FALSE(host->view()->saveButton()->isEnabled());
    savePicture(*window, QStringLiteral("open_note_followed_other_device"));

    // A types at the end of B's line, and B writes a line of its own before A saves.
    editor = host->controller()->editController();
    auto &last = *editor->blockManager().blocks.back();
    auto end = last.getCursorPosition(editor::TextPosition{last.length()});
    end.blockIndex = 1;
    host->view()->surface()->setFocus();
    editor->updateCursor(end, false, true);
    QTest::keyClicks(host->view()->surface(), QStringLiteral("A1"));
    ASSERT_TRUE(waitUntil([&] { return host->view()->saveButton()->isEnabled(); }));
    writeOnB(id, doc({para(QStringLiteral("第一行")), para(QStringLiteral("B 加的一行")),
                      para(QStringLiteral("B 的第二行"))}));
    ASSERT_TRUE(syncUntil(b, a, [&] { return storedBody(a, id).contains(QStringLiteral("B 的第二行")); }));
    // The person's unsaved line stays on screen; the next save is to keep B's version.
    auto &provider = dynamic_cast<ZoltNoteProvider &>(host->controller()->noteProvider());
    ASSERT_TRUE(waitUntil([&] { return provider.keepsReceivedOnSave(); }));
    EXPECT_EQ(shownLines().value(1), QStringLiteral("B 加的一行A1"));
    EXPECT_TRUE(toasts.isEmpty()) << toasts.value(0).second.toStdString();

    QTest::mouseClick(host->view()->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return storedBody(a, id).contains(QStringLiteral("A1")); }));
    ASSERT_TRUE(waitUntil([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(
        toasts.value(0),
        std::make_pair(a, QStringLiteral("笔记「周会」在其他设备上也被修改，其他设备的版本已保存到它的历史记录")));
    const QStringList keptOnA = keptBodies(a, id);
    ASSERT_EQ(keptOnA.size(), 1);
    EXPECT_TRUE(keptOnA[0].contains(QStringLiteral("B 的第二行")));
    EXPECT_TRUE(waitUntil([&] { return !host->controller()->isCache(); }));

    // A's save reaches B: it replaced B's second edit without having seen it, so B says so too.
    ASSERT_TRUE(syncUntil(a, b, [&] { return storedBody(b, id).contains(QStringLiteral("A1")); }));
    ASSERT_TRUE(waitUntil([&] { return toasts.size() == 2; }));
    EXPECT_EQ(toasts.value(1),
              std::make_pair(b, QStringLiteral("笔记「周会」在其他设备上也被修改，本机的版本已保存到它的历史记录")));
    const QStringList keptOnB = keptBodies(b, id);
    ASSERT_EQ(keptOnB.size(), 1);
    EXPECT_TRUE(keptOnB[0].contains(QStringLiteral("B 的第二行")));
}

// The phone's note page follows the same way, and its save keeps B's version.
TEST_F(OpenNoteSyncTest, ThePhoneNotePageFollowsAnotherDevicesLineAndKeepsIt)
{
    const QString id = createOnA(NoteTypes::kRichText, doc({para(QStringLiteral("第一行"))}));
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(syncUntil(a, b, [&] { return storedBody(b, id).contains(QStringLiteral("第一行")); }));
    openWindow();
    window->resize(390, 844);
    auto *controller = new MobileNoteDetailController(id);
    auto *page = new MobileNoteDetailView(controller, window.get());
    page->resize(390, 844);
    showWindow();
    ASSERT_TRUE(
        waitUntil([&] { return !controller->isLoading() && linesOf(controller->editController()).size() == 1; }));
    putCaret(controller->editController(), 0, 1);

    // The followed version takes the text's place: neither the page nor its body shows a
    // progress view meanwhile.
    int progressShown = 0;
    for (auto *stack : page->findChildren<QStackedWidget *>())
        QObject::connect(stack, &QStackedWidget::currentChanged, &owner, [&progressShown](int index) {
            if (index == 0)
                ++progressShown;
        });
    writeOnB(id, doc({para(QStringLiteral("第一行")), para(QStringLiteral("B 加的一行"))}));
    ASSERT_TRUE(syncUntil(b, a, [&] { return storedBody(a, id).contains(QStringLiteral("B 加的一行")); }));
    ASSERT_TRUE(
        waitUntil([&] { return !controller->isLoading() && linesOf(controller->editController()).size() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return caretOf(controller->editController()) == std::make_pair(0, qint64(1)); }));
    EXPECT_FALSE(controller->hasUnsavedChanges);
    EXPECT_EQ(progressShown, 0);
    savePicture(*window, QStringLiteral("phone_note_followed_other_device"));

    auto *editor = controller->editController();
    auto *surface = page->richBody()->surface();
    surface->setFocus();
    putCaret(editor, 1, editor->blockManager().blocks[1]->length());
    QTest::keyClicks(surface, QStringLiteral("A1"));
    ASSERT_TRUE(waitUntil([&] { return controller->hasUnsavedChanges; }));
    writeOnB(id, doc({para(QStringLiteral("第一行")), para(QStringLiteral("B 的第二行"))}));
    ASSERT_TRUE(syncUntil(b, a, [&] { return storedBody(a, id).contains(QStringLiteral("B 的第二行")); }));
    ASSERT_TRUE(waitUntil([&] { return controller->noteProvider()->keepsReceivedOnSave(); }));
    EXPECT_EQ(linesOf(controller->editController()).value(1), QStringLiteral("B 加的一行A1"));
    wait(controller->saveNote());
    ASSERT_TRUE(waitUntil([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(
        toasts.value(0),
        std::make_pair(a, QStringLiteral("笔记「周会」在其他设备上也被修改，其他设备的版本已保存到它的历史记录")));
    EXPECT_TRUE(storedBody(a, id).contains(QStringLiteral("A1")));
    ASSERT_EQ(keptBodies(a, id).size(), 1);
    EXPECT_TRUE(keptBodies(a, id)[0].contains(QStringLiteral("B 的第二行")));
}

// A version that arrives while the phone page is still loading is on screen once it
// has loaded. The load is held at the note's lock (taken by another provider of the
// same note, whose change notice waits) until B's line has been received here.
TEST_F(OpenNoteSyncTest, ThePhonePageShowsAVersionReceivedWhileItLoads)
{
    const QString id = createOnA(NoteTypes::kRichText, doc({para(QStringLiteral("第一行"))}));
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(syncUntil(a, b, [&] { return storedBody(b, id).contains(QStringLiteral("第一行")); }));
    QTimer gate;
    gate.setSingleShot(true);
    bool holding = true;
    EditServiceImpl::getInstance(a).addListener(&owner, [&, id](const EditEvent &event) -> QCoro::Task<void> {
        if (event.type != EditEventType::noteUpdated || event.id != id || !holding)
            co_return;
        holding = false;
        ConfigServiceImpl::instance().writeConfig(QStringLiteral("note.cache.") + id, QVariant());
        co_await base::nextSignal(&gate, &QTimer::timeout);
    });
    ZoltNoteProvider holder(wait(NoteServiceImpl::getInstance(a).queryNoteByUuid(id)), a);
    holder.content = holder.info;
    auto held = holder.saveCache();
    ASSERT_FALSE(holding);

    openWindow();
    window->resize(390, 844);
    auto *controller = new MobileNoteDetailController(id);
    auto *page = new MobileNoteDetailView(controller, window.get());
    page->resize(390, 844);
    showWindow();
    ASSERT_TRUE(waitUntil([&] { return controller->noteProvider() != nullptr; }));
    ASSERT_TRUE(controller->isLoading());

    writeOnB(id, doc({para(QStringLiteral("第一行")), para(QStringLiteral("B 加的一行"))}));
    ASSERT_TRUE(syncUntil(b, a, [&] { return storedBody(a, id).contains(QStringLiteral("B 加的一行")); }));
    ASSERT_TRUE(controller->isLoading());
    gate.start(0);
    wait(std::move(held));
    ASSERT_TRUE(waitUntil([&] {
        return !controller->isLoading() && linesOf(controller->editController()).size() == 2;
    })) << linesOf(controller->editController()).join(u'|').toStdString();
    EXPECT_EQ(linesOf(controller->editController()).value(1), QStringLiteral("B 加的一行"));
    EXPECT_FALSE(controller->hasUnsavedChanges);
}

// A key typed a moment before B's row arrives, not cached yet, is an unsaved edit: A's
// next save keeps B's version in A's history and says so. The key is typed as the row
// is merged here, before the page hears of it.
TEST_F(OpenNoteSyncTest, AKeyNotYetCachedWhenAVersionArrivesKeepsThatVersionAtTheNextSave)
{
    const QString id = createOnA(NoteTypes::kRichText, doc({para(QStringLiteral("第一行"))}));
    ASSERT_TRUE(syncUntil(a, b, [&] { return storedBody(b, id).contains(QStringLiteral("第一行")); }));
    openWindow();
    host = new NoteContentHost(id, window.get());
    host->resize(900, 640);
    showWindow();
    ASSERT_TRUE(waitUntil([&] { return host->view() && host->view()->surface() && shownLines().size() == 1; }));
    // The bus carries no space: B's own write announces the same row before it leaves B,
    // so the key waits for the first announcement after that one, A's merge.
    bool armed = false;
    bool typed = false;
    DataChangeNotifier::instance().addListener(&owner, [&, id](const DataChangeEvent &event) -> QCoro::Task<void> {
        // A late row after the test's end finds no page.
        if (armed && !typed && host && event.dataType == ZoltbakDataType::note && event.dataUuids.contains(id)
            && base::jsonToString(event.data.front()).contains(QStringLiteral("B 的一行"))) {
            typed = true;
            // The title field takes the keyboard once the note opens: the body gets it back.
            host->view()->surface()->setFocus();
            putCaretAtEnd(host->controller()->editController());
            QTest::keyClick(host->view()->surface(), Qt::Key_X);
        }
        co_return;
    });
    writeOnB(id, doc({para(QStringLiteral("第一行")), para(QStringLiteral("B 的一行"))}));
    armed = true;
    ASSERT_TRUE(syncUntil(b, a, [&] { return typed; }));
    ASSERT_TRUE(storedBody(a, id).contains(QStringLiteral("B 的一行")));
    EXPECT_EQ(shownLines(), QStringList{QStringLiteral("第一行x")});
    auto &provider = dynamic_cast<ZoltNoteProvider &>(host->controller()->noteProvider());
    ASSERT_TRUE(waitUntil([&] { return provider.keepsReceivedOnSave(); }));
    EXPECT_EQ(shownLines(), QStringList{QStringLiteral("第一行x")});

    QTest::mouseClick(host->view()->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return storedBody(a, id).contains(QStringLiteral("第一行x")); }));
    ASSERT_TRUE(waitUntil([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(
        toasts.value(0),
        std::make_pair(a, QStringLiteral("笔记「周会」在其他设备上也被修改，其他设备的版本已保存到它的历史记录")));
    ASSERT_EQ(keptBodies(a, id).size(), 1);
    EXPECT_TRUE(keptBodies(a, id)[0].contains(QStringLiteral("B 的一行")));
}

// A row received between A's save and anything that save reads afterwards is another
// version: A, holding nothing unsaved, shows it instead of taking it for its own. The
// row lands as the save announces itself, which is before the save has returned.
TEST_F(OpenNoteSyncTest, ARowReceivedRightAfterASaveIsFollowedNotTakenForTheSavedVersion)
{
    const QString id = createOnA(NoteTypes::kRichText, doc({para(QStringLiteral("第一行"))}));
    openWindow();
    host = new NoteContentHost(id, window.get());
    host->resize(900, 640);
    showWindow();
    ASSERT_TRUE(waitUntil([&] { return host->view() && host->view()->surface() && shownLines().size() == 1; }));
    const QString path = wait(SpaceUtil::getDatabasePath(a));
    bool landed = false;
    DataChangeNotifier::instance().addListener(
        &owner, [&, id, path](const DataChangeEvent &event) -> QCoro::Task<void> {
            if (landed || event.dataType != ZoltbakDataType::note || !event.dataUuids.contains(id)
                || !base::jsonToString(event.data.front()).contains(QStringLiteral("第一行a")))
                co_return;
            landed = true;
            // Another device's later version, merged into the table as the receivers do.
            auto other = cloud_client::ZoltNote::fromJson(event.data.front());
            other.noteContent = doc({para(QStringLiteral("B 的新版本"))});
            other.updateTime = base::DateTime::fromMs(other.updateTime->ms() + 1);
            auto merged = local_store::LocalZoltNoteService::getInstance(path).batchInsertNotes({other});
            DataChangeHub::markReceived(ZoltbakDataType::note);
            DataChangeHub::noteLocalWrite(ZoltbakDataType::note, {id}, DataChangeFlag::updated);
            co_await std::move(merged);
        });
    auto *surface = host->view()->surface();
    surface->setFocus();
    putCaretAtEnd(host->controller()->editController());
    QTest::keyClick(surface, Qt::Key_A);
    QTest::mouseClick(host->view()->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return landed; }));
    ASSERT_TRUE(waitUntil([&] { return shownLines() == QStringList{QStringLiteral("B 的新版本")}; }))
        << shownLines().join(u'|').toStdString();
    EXPECT_FALSE(host->controller()->isCache());
}

// Keys A types while it takes B's version land where A's caret was, in the order typed:
// typed as the new version is first shown (before the next frame), they go into it;
// typed while it is read, they keep A's editor, and A's save keeps B's version.
TEST_F(OpenNoteSyncTest, KeysTypedDuringAFollowLandWhereTheCaretWasInOrder)
{
    enum class Moment { asShown, whileRead };
    struct Case
    {
        const char *name;
        Moment moment;
        QStringList lines;
        bool keepsReceived;
    };
    const Case cases[] = {
        {"as shown", Moment::asShown, {QStringLiteral("第一段 ar1x"), QStringLiteral("第二段 B")}, false},
        {"while read", Moment::whileRead, {QStringLiteral("第一段 ar1x"), QStringLiteral("第二段")}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = createOnA(NoteTypes::kRichText,
                                     doc({para(QStringLiteral("第一段")), para(QStringLiteral("第二段"))}));
        ASSERT_TRUE(syncUntil(a, b, [&] { return storedBody(b, id).contains(QStringLiteral("第二段")); }));
        openWindow();
        host = new NoteContentHost(id, window.get());
        host->resize(900, 640);
        showWindow();
        ASSERT_TRUE(waitUntil([&] { return host->view() && host->view()->surface() && shownLines().size() == 2; }));
        auto *rich = host->controller();
        // The title takes the keyboard as the note opens; the body gets it back.
        ASSERT_TRUE(waitUntil([&] { return host->view()->titleField()->hasFocus(); }));
        host->view()->surface()->setFocus();
        ASSERT_TRUE(waitUntil([&] { return host->view()->surface()->hasFocus(); }));
        // At the end of the first paragraph.
        putCaret(rich->editController(), 0, 3);
        const editor::YsEditController *before = rich->editController();

        QObject typer;
        bool typed = false;
        const auto type = [&] {
            typed = true;
            QTest::keyClicks(host->view()->surface(), QStringLiteral(" ar1"));
        };
        if (c.moment == Moment::asShown) {
            // Keys that reach the event queue as the new editor is built, before it is shown.
            QObject::connect(rich, &ZoltRichContentController::editorAboutToChange, &typer, [&] {
                if (!typed && rich->editController() == before) {
                    typed = true;
                    QMetaObject::invokeMethod(
                        &typer, [&] { QTest::keyClicks(host->view()->surface(), QStringLiteral(" ar1")); },
                        Qt::QueuedConnection);
                }
            });
        } else {
            // After the follower: its follow has started and waits on the stored row.
            QObject::connect(&DataChangeHub::instance(), &DataChangeHub::dataChanged, &typer,
                             [&, id](const DataKindChange &change) {
                if (!typed && change.kind == ZoltbakDataType::note && change.ids.contains(id))
                    type();
            });
        }
        writeOnB(id, doc({para(QStringLiteral("第一段")), para(QStringLiteral("第二段 B"))}));
        ASSERT_TRUE(syncUntil(b, a, [&] { return storedBody(a, id).contains(QStringLiteral("第二段 B")); }));
        ASSERT_TRUE(
            waitUntil([&] { return typed && !rich->follower().isFollowing() && content::runningDetached() == 0; }));
        // The frame after the follow has passed: the caret stays where the keys left it.
        QCoreApplication::processEvents();
        QTest::keyClick(host->view()->surface(), Qt::Key_X);
        EXPECT_EQ(shownLines(), c.lines) << shownLines().join(u'|').toStdString();
        EXPECT_EQ(caret(), std::make_pair(0, qint64(c.lines[0].size())));
        if (c.moment == Moment::asShown)
            savePicture(*window, QStringLiteral("open_note_keys_typed_during_follow"));

        // Keys typed over the version shown replace nothing unseen; keys typed over the
        // old one do, and B's version goes to the history, told.
        toasts.clear();
        QTest::mouseClick(host->view()->saveButton(), Qt::LeftButton);
        ASSERT_TRUE(
            waitUntil([&] { return storedBody(a, id).contains(QStringLiteral("第一段 ar1x")) && !rich->isCache(); }));
        ASSERT_TRUE(waitUntil([&] { return content::runningDetached() == 0; }));
        const QStringList kept = keptBodies(a, id);
        EXPECT_EQ(kept.size(), c.keepsReceived ? 1 : 0);
        EXPECT_EQ(toasts.size(), c.keepsReceived ? 1 : 0);
        if (c.keepsReceived && !kept.isEmpty())
            EXPECT_TRUE(kept[0].contains(QStringLiteral("第二段 B")));
    }
}

// A deletes the note B is typing in: B's tab and editor stay as they are, with what was
// typed, and B's save brings the note back on both devices and says so.
TEST_F(OpenNoteSyncTest, ANoteDeletedOnAnotherDeviceKeepsItsTabAndWhatIsTypedIntoIt)
{
    const QString id = createOnA(NoteTypes::kRichText, doc({para(QStringLiteral("第一行"))}));
    ASSERT_TRUE(syncUntil(a, b, [&] { return storedBody(b, id).contains(QStringLiteral("第一行")); }));
    wait(SpaceConfigService::instance().updateCurrentSpace(b));
    auto &tabs = NoteTabServiceImpl::getInstance(b);
    wait(tabs.addTab(NoteTab{id, QStringLiteral("周会"), 0, false}));
    wait(tabs.switchTab(id));
    openWindow();
    auto *page = new NoteDetailPage(id, window.get());
    page->resize(1100, 700);
    window->resize(1100, 700);
    showWindow();
    const auto shown = [&] { return page->currentHost() && page->currentHost()->noteId() == id; };
    ASSERT_TRUE(waitUntil([&] {
        return shown() && page->currentHost()->view() && page->currentHost()->view()->surface()
               && linesOf(page->currentHost()->controller()->editController()).size() == 1;
    }));
    auto *rich = page->currentHost()->controller();
    auto *surface = page->currentHost()->view()->surface();
    surface->setFocus();
    putCaretAtEnd(rich->editController());
    QTest::keyClicks(surface, QStringLiteral(" typed on B"));
    ASSERT_TRUE(waitUntil([&] { return rich->isCache(); }));

    wait(NoteServiceImpl::getInstance(a).deleteNote({id}));
    ASSERT_TRUE(syncUntil(a, b, [&] { return !wait(NoteServiceImpl::getInstance(b).queryNoteByUuid(id)); }));
    ASSERT_TRUE(waitUntil([&] {
        return rich->noteProvider().isDeletedElsewhere() && page->controller().runningSteps() == 0
               && content::runningDetached() == 0;
    }));
    ASSERT_TRUE(shown());
    EXPECT_TRUE(tabs.contains(id));
    EXPECT_EQ(linesOf(rich->editController()), QStringList{QStringLiteral("第一行 typed on B")});
    EXPECT_FALSE(rich->isReadOnly());
    EXPECT_TRUE(page->currentHost()->view()->saveButton()->isEnabled());
    savePicture(*window, QStringLiteral("note_deleted_elsewhere_kept_open"));

    QTest::mouseClick(page->currentHost()->view()->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return storedBody(b, id).contains(QStringLiteral("typed on B")); }));
    ASSERT_TRUE(waitUntil([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(toasts.value(0), std::make_pair(b, QStringLiteral("笔记「周会」已在其他设备上删除，保存时已将它恢复")));
    ASSERT_TRUE(syncUntil(b, a, [&] { return storedBody(a, id).contains(QStringLiteral("typed on B")); }));
}

// A deletes the map B has open with a node typed into it and not saved. B closes the
// tab without saving: the map stays deleted on B, no revived row reaches A, and B keeps
// the typed node in the map's history.
TEST_F(OpenNoteSyncTest, AMapDeletedOnAnotherDeviceStaysDeletedOnBothWhenItsTabCloses)
{
    const QString id = createOnA(NoteTypes::kMindMap,
                                 QStringLiteral(R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"周会"}]})"));
    ASSERT_TRUE(syncUntil(a, b, [&] { return storedBody(b, id).contains(QStringLiteral("周会")); }));
    wait(SpaceConfigService::instance().updateCurrentSpace(b));
    auto &tabs = NoteTabServiceImpl::getInstance(b);
    wait(tabs.addTab(NoteTab{id, QStringLiteral("周会"), 0, false}));
    wait(tabs.switchTab(id));
    openWindow();
    auto *page = new NoteDetailPage(id, window.get());
    page->resize(1100, 700);
    window->resize(1100, 700);
    showWindow();
    ZoltMindContentController *mind = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        host = page->currentHost();
        mind = host && host->noteId() == id ? host->mindController() : nullptr;
        return mind && mind->mindMapController() && host->mindView() && host->mindView()->canvas();
    }));
    auto *map = mind->mindMapController();
    auto *canvas = host->mindView()->canvas();
    map->selectState().setSelectNode(map->root());
    canvas->setFocus();
    ASSERT_TRUE(waitUntil([&] { return canvas->hasFocus(); }));
    QTest::keyClick(canvas, Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return canvas->editor() && canvas->editor()->hasFocus(); }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Bnode"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return mind->isCache(); }));

    wait(NoteServiceImpl::getInstance(a).deleteNote({id}));
    ASSERT_TRUE(syncUntil(a, b, [&] { return !wait(NoteServiceImpl::getInstance(b).queryNoteByUuid(id)); }));
    ASSERT_TRUE(
        waitUntil([&] { return mind->noteProvider().isDeletedElsewhere() && content::runningDetached() == 0; }));

    NoteTabView *strip = page->tabView();
    QWidget *frame = strip->tabFrame(id);
    ASSERT_TRUE(frame);
    QTest::mouseClick(frame, Qt::LeftButton, {}, strip->closeButtonRect(id).center());
    // The host goes by deferred deletion, and its save with it.
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return host.isNull() && content::runningDetached() == 0;
    }));
    // A full round each way: whatever B wrote reaches A.
    for (const auto &[from, to] : {std::pair{b, a}, std::pair{a, b}}) {
        wait(ZoltbakServiceImpl::getInstance(from).uploadAllData(false));
        wait(ZoltbakServiceImpl::getInstance(to).downloadAllData());
    }
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));

    for (const QString &space : {a, b}) {
        const auto rows = wait(local_store::queryRows(wait(SpaceUtil::getDatabasePath(space)),
                                                      QStringLiteral("SELECT deleted FROM zolt_note WHERE uuid = ?"),
                                                      {id}));
        ASSERT_EQ(rows.size(), 1) << space.toStdString();
        EXPECT_EQ(rows.first().optInt(QStringLiteral("deleted")), 1) << space.toStdString();
    }
    const auto versions = wait(NoteServiceImpl::getInstance(b).queryNoteRecords(id));
    EXPECT_TRUE(std::any_of(versions.begin(), versions.end(), [](const auto &record) {
        return record.noteContent.value_or(QString()).contains(QStringLiteral("Bnode"));
    }));
    EXPECT_TRUE(toasts.isEmpty()) << toasts.value(0).second.toStdString();
}

// A mind map shown on A takes B's new node at once and keeps the node A had selected.
TEST_F(OpenNoteSyncTest, AnOpenMindMapFollowsAnotherDevicesNodeWithTheSelectionKept)
{
    const auto map = [](bool withB) {
        QString nodes = QStringLiteral(
            R"({"uuid":"r","content":"周会"},{"uuid":"n1","content":"议题","parentId":"r"})");
        if (withB)
            nodes += QStringLiteral(R"(,{"uuid":"n2","content":"B 的节点","parentId":"r"})");
        return QStringLiteral(R"({"primaryRootId":"r","nodes":[%1]})").arg(nodes);
    };
    const QString id = createOnA(NoteTypes::kMindMap, map(false));
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(syncUntil(a, b, [&] { return storedBody(b, id).contains(QStringLiteral("议题")); }));
    openWindow();
    host = new NoteContentHost(id, window.get());
    host->resize(900, 640);
    showWindow();
    const auto shownMap = [&]() -> DMindMapController * {
        return host && host->mindController() ? host->mindController()->mindMapController() : nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return shownMap() && shownMap()->getNodeByUuid(QStringLiteral("n1")); }));
    shownMap()->selectState().setSelectNode(shownMap()->getNodeByUuid(QStringLiteral("n1")));

    writeOnB(id, map(true));
    ASSERT_TRUE(syncUntil(b, a, [&] { return storedBody(a, id).contains(QStringLiteral("B 的节点")); }));
    ASSERT_TRUE(waitUntil([&] { return shownMap() && shownMap()->getNodeByUuid(QStringLiteral("n2")); }));
    ASSERT_TRUE(shownMap()->selectState().selectNode());
    EXPECT_EQ(shownMap()->selectState().selectNode()->uuid(), QStringLiteral("n1"));
    EXPECT_FALSE(host->mindController()->isCache());
    EXPECT_TRUE(toasts.isEmpty());
    savePicture(*window, QStringLiteral("mind_note_followed_other_device"));
}

} // namespace
} // namespace tavrio::test
