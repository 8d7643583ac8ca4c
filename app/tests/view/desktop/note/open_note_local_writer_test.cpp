/*
 * Opens a note, a mind map or a document in a real page widget, lets a second writer in the same
 * process change or delete the stored row, and checks what the page shows, what the save stores
 * and what the user is told. The shared fixture starts the writer, opens the page and reads its
 * state; its accessors choose the desktop or the phone objects from the page kind that openNote
 * sets, so openNote has to run first. Writes, saves and notices finish asynchronously, so the
 * tests poll a condition before each step that depends on it. Messages of the conflict notices
 * collect in one list, which stays empty until a save replaces or restores something.
 */
#include "app/service/ai/chat_functions.h"
#include "app/service/ai/doc_functions.h"
#include "app/service/ai/markdown_converter.h"
#include "app/service/ai/note_functions.h"
#include "app/service/ai/permission_service.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/mcp/mcp_manager.h"
#include "app/service/note/note_sidebar_service_impl.h"
#include "app/service/note/note_tab_service_impl.h"
#include "app/service/sync/sync_conflict_notices.h"
#include "app/tests/service/mcp/mcp_test_fixture.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/doc/duvu_zir_doc_tab_content.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/duvu_zir_note_provider.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/note_detail_controller.h"
#include "app/view/desktop/note/note_detail_page.h"
#include "app/view/desktop/note/zolt_mind_content_controller.h"
#include "app/view/desktop/note/zolt_note_provider.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "app/view/mobile/note/detail/mobile_note_detail_controller.h"
#include "app/view/mobile/note/detail/mobile_note_detail_texts.h"
#include "app/view/mobile/note/detail/mobile_note_detail_view.h"
#include "app/view/mobile/note/detail/mobile_note_rich_body.h"
#include "app/widgets/ai/editor_markdown_converter.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "editor/block/zolt_block.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/edit_surface.h"
#include "local_store/src/services/instance_map.h"
#include "mindmap/data/mind_node.h"

#include <QApplication>
#include <QTest>

#include <memory>

namespace tavrio::test {
namespace {

using base::test::wait;

// Both texts are compared whole, title included: 周会 is the title createNote gives and 周报 the one
// the document from createDocument carries. Changing either title breaks these comparisons.
const QString kNoteKept = QStringLiteral("笔记「周会」在本机的其他地方也被修改，那个版本已保存到它的历史记录");
const QString kDocKept = QStringLiteral("文档「周报」在本机的其他地方也被修改，那个版本已保存到它的「历史版本」");

// Another writer on this device: an outside agent on the npm SDK client over HTTP to
// the in-app MCP server, or the AI chat's own tools through their dispatcher.
enum class Writer { mcp, aiTool };
// Where the note is open: the desktop note page or the phone's note page.
enum class Page { desktop, phone };

// Holds one open page at a time, either desktop or phone with phoneView. Tests that build another
// widget themselves, such as the mind map and document tests, leave those pointers null and use
// their own lambdas in place of host(), lines() and unsaved().
class LocalWriterTest : public NotePageTest
{
protected:
    void SetUp() override
    {
        NotePageTest::SetUp();
        EditorMarkdownConverter::install();
        // The permission service and the function registry are shared by the whole process, so
        // what an earlier test left there is dropped before this one subscribes and registers its
        // tools.
        PermissionService::resetForTesting();
        ChatFunctions::clearForTesting();
        // Nothing here should reach the user: an unexpected question is refused at once.
        PermissionService::instance().subscribe(
            [](std::shared_ptr<PermissionRequest> r) { PermissionService::instance().denyPermission(r->id); });
        // executeFunction finds a tool by its name, so update_note, delete_note and
        // set_doc_node_content have to be registered before an aiTool writer can run.
        NoteFunctions::registerTools();
        DocFunctions::registerTools();
        // The four keys are per space, for example global_permission_, the space id, then
        // _note_write. The pattern .* matches every target, so a tool call here needs no question;
        // a question that does come up is denied by the subscriber above, and the writer's answer
        // then differs from the success text the tests compare with.
        for (const char *code : {"note_read", "note_write", "document_read", "document_write"})
            ConfigServiceImpl::instance().writeConfig(QStringLiteral("global_permission_%1_%2").arg(spaceId, code),
                                                      QStringLiteral(R"({"enabled":true,"rules":[{"pattern":".*"}]})"));
        // Both signals feed the same list, so a test sees the messages in the order they were
        // sent, whichever kind they are. The owner object is the connection context, which ends
        // both connections with the fixture.
        QObject::connect(&SyncConflictNotices::instance(), &SyncConflictNotices::receivedVersionKept, &owner,
                         [this](const QString &, const QString &, const QString &message) { toasts << message; });
        QObject::connect(&SyncConflictNotices::instance(), &SyncConflictNotices::localVersionsKept, &owner,
                         [this](const QString &, const QStringList &, const QString &message) { toasts << message; });
    }
    void TearDown() override
    {
        // startMcp fills url as its last step, so an empty url means that no server was started
        // and there is nothing to stop.
        if (!url.isEmpty())
            wait(MCPManager::instance().stopServer());
        // The window goes now, not with the fixture's members, because its page may still have
        // work running that uses the services and tools taken down below. The wait for detached
        // jobs comes after it, to include work that closing the page sets off.
        window.reset();
        waitUntil([] { return content::runningDetached() == 0; }, 20000);
        ChatFunctions::clearForTesting();
        PermissionService::resetForTesting();
        MarkdownConverter::install(nullptr);
        NotePageTest::TearDown();
    }

    // False when node or the npm MCP packages are missing.
    bool startMcp()
    {
        // The path is kept in the fixture because writeNote and deleteNote run the SDK client with
        // it later.
        node = nodeProgram();
        if (node.isEmpty())
            return false;
        MCPConfig config;
        config.host = QStringLiteral("127.0.0.1");
        // A port that is free right now is asked for, so the test does not depend on a fixed port
        // being unused on the machine.
        config.port = freeLoopbackPort();
        wait(MCPManager::instance().restart(config));
        url = QStringLiteral("http://127.0.0.1:%1/mcp").arg(config.port);
        return true;
    }
    // Replaces the note's content with the Markdown; the writer's answer.
    QString writeNote(Writer writer, const QString &id, const QString &markdown)
    {
        // The tool's result carries a success flag, so the sentence the MCP server answers with is
        // built here and a test can compare one text for both writers. A failure gives the error
        // text, or an empty string if there is none. The argument is noteId here and note_id over
        // MCP.
        if (writer == Writer::aiTool) {
            const FunctionResult r = wait(ChatFunctions::executeFunction(
                QStringLiteral("update_note"), {{"noteId", base::toStd(id)}, {"content", base::toStd(markdown)}},
                std::nullopt, std::nullopt, spaceId));
            return r.isSuccess ? QStringLiteral("笔记更新成功: ") + id : r.error.value_or(QString());
        }
        // The plan is a list with a single call, an object with a name and its arguments. The
        // counter is raised before use, so two writes in one test go to plan1.json and plan2.json
        // and the second does not reuse the first one's file.
        const base::Json calls = base::Json::array(
            {{{"name", "update_note"}, {"arguments", {{"note_id", base::toStd(id)}, {"content", base::toStd(markdown)}}}}});
        const base::Json report = runSdkClient(node, url, base::Json{{"calls", calls}},
                                               home.file(QStringLiteral("plan%1.json").arg(++_plans)));
        // A report without results gives an empty string, which fails the caller's comparison with
        // the success text instead of reading past the end of the list.
        const auto results = report.value("results", base::Json::array());
        return results.empty() ? QString() : base::fromStd(results[0]["content"][0].value("text", std::string()));
    }

    // Deletes the note as the writer does; the writer's answer.
    QString deleteNote(Writer writer, const QString &id)
    {
        // Works as writeNote does for both writers, with the deletion's own success text. Nothing
        // here waits for the open page to hear of the delete; the tests poll for that.
        if (writer == Writer::aiTool) {
            const FunctionResult r = wait(ChatFunctions::executeFunction(
                QStringLiteral("delete_note"), {{"noteId", base::toStd(id)}}, std::nullopt, std::nullopt, spaceId));
            return r.isSuccess ? QStringLiteral("笔记删除成功: ") + id : r.error.value_or(QString());
        }
        const base::Json calls = base::Json::array(
            {{{"name", "delete_note"}, {"arguments", {{"note_id", base::toStd(id)}}}}});
        const base::Json report = runSdkClient(node, url, base::Json{{"calls", calls}},
                                               home.file(QStringLiteral("plan%1.json").arg(++_plans)));
        const auto results = report.value("results", base::Json::array());
        return results.empty() ? QString() : base::fromStd(results[0]["content"][0].value("text", std::string()));
    }

    QString createNote(const QString &body, const QString &tags = {})
    {
        // The title is fixed because the expected notices quote it.
        return createRichNote(spaceId, QStringLiteral("周会"), body, tags)->uuid.toString();
    }
    // A missing row and a row without content both read as an empty string. After a delete, a poll
    // with contains() therefore stays false until a save has written the note again under the same
    // id.
    QString storedBody(const QString &id) { return stored(id).value_or(cloud_client::ZoltNote()).noteContent.value_or(QString()); }
    // The note's versions a save here kept because it replaced them unseen.
    QStringList keptBodies(const QString &id)
    {
        // The createBy condition leaves out history records made for other reasons, so a count of
        // one means that exactly one unseen version was replaced. The query selects a single
        // column, which is why the first entry of a row is the body.
        QStringList bodies;
        for (const auto &row : wait(local_store::queryRows(
                 databasePath(), "SELECT noteContent FROM zolt_note_record WHERE noteId = ? AND createBy = 'sync-conflict'",
                 {id})))
            bodies << std::get<QString>(row.entries().first().second);
        return bodies;
    }

    // Focus and key handling depend on the window being active, so the helper waits for activation
    // before a test types. ASSERT_TRUE needs a function that returns void, and its failure ends
    // this helper, not the test that called it.
    void showWindow(int width, int height)
    {
        window->resize(width, height);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 5000));
    }
    void openNote(Page kind, const QString &id)
    {
        // Set before anything else, since surface(), lines() and loading() in the wait below
        // choose their objects by it.
        page = kind;
        window = std::make_unique<QWidget>();
        if (kind == Page::desktop) {
            auto &tabs = NoteTabServiceImpl::getInstance(spaceId);
            // The tab is added and made current before the page is built, as for a note opened by
            // the person; the delete test later checks that this tab is still there.
            wait(tabs.addTab(NoteTab{id, QStringLiteral("周会"), 0, false}));
            wait(tabs.switchTab(id));
            desktop = new NoteDetailPage(id, window.get());
            desktop->resize(1100, 700);
            showWindow(1100, 700);
        } else {
            phone = new MobileNoteDetailController(id);
            phoneView = new MobileNoteDetailView(phone, window.get());
            phoneView->resize(390, 844);
            showWindow(390, 844);
        }
        // After this wait there is a surface to type into and at least one block, which typeAtEnd
        // and putCaret rely on. An empty note passes too, because a single empty block still gives
        // one entry in lines().
        ASSERT_TRUE(waitUntil([&] { return surface() && !lines().isEmpty() && !loading(); }));
    }

    // Looked up again at each call, as are the editor and the surface, because a reload builds a
    // new editor and a pointer kept from before it would be stale.
    NoteContentHost *host() const { return desktop ? desktop->currentHost() : nullptr; }
    editor::YsEditController *editController() const
    {
        if (page == Page::phone)
            return phone ? phone->editController() : nullptr;
        return host() && host()->controller() ? host()->controller()->editController() : nullptr;
    }
    QWidget *surface() const
    {
        if (page == Page::phone)
            return phoneView && phoneView->richBody() ? phoneView->richBody()->surface() : nullptr;
        return host() && host()->view() ? host()->view()->surface() : nullptr;
    }
    // The desktop page has no such state here and reads as not loading; for it the surface and the
    // lines decide whether the page is ready.
    bool loading() const { return page == Page::phone && phone->isLoading(); }
    NoteItemProvider *provider() const
    {
        if (page == Page::phone)
            return phone->noteProvider();
        return host() && host()->controller() ? &host()->controller()->noteProvider() : nullptr;
    }
    // On the phone a change counts as unsaved while either the flag is set or a snapshot is still
    // pending, so waiting for false also waits for the pending snapshot. Unlike provider(), this
    // does not check for a missing host, so the page has to be open.
    bool unsaved() const
    {
        if (page == Page::phone)
            return phone->hasUnsavedChanges || phone->snapshotPending();
        return host()->controller()->isCache();
    }
    // Saves as the person does: the desktop's save button, the phone page's save command.
    void save()
    {
        // The phone's save is a task that is started and not waited for, and the desktop's click
        // returns in the same way before the body is known to be stored. Callers poll storedBody()
        // or unsaved() afterwards.
        if (page == Page::phone)
            content::startDetached(phone->saveNote(), QStringLiteral("保存失败"));
        else
            QTest::mouseClick(host()->view()->saveButton(), Qt::LeftButton);
    }
    // One entry per block, in document order, and an empty list while there is no editor, so it
    // can be polled during a reload.
    QStringList lines() const
    {
        QStringList texts;
        if (auto *editor = editController())
            for (const auto &block : editor->blockManager().blocks)
                texts << block->element()->getText();
        return texts;
    }
    // Block index and text offset: (0, 2) is after the second character of the first block. A
    // cursor that is unset or lacks either part gives nullopt, which equals no pair, so a poll
    // goes on until the caret is complete. An editor has to exist.
    std::optional<std::pair<int, qint64>> caret() const
    {
        const auto &at = editController()->cursorState().cursorPosition();
        if (!at || !at->blockIndex || !at->textPosition)
            return std::nullopt;
        return std::make_pair(*at->blockIndex, at->textPosition->offset);
    }
    // The position is asked of one block, so its index is filled in here; caret() reads a position
    // without it as no caret. The block number has to be within the block list.
    void putCaret(int block, qint64 offset)
    {
        auto *editor = editController();
        auto position = editor->blockManager().blocks[std::size_t(block)]->getCursorPosition(editor::TextPosition{offset});
        position.blockIndex = block;
        editor->updateCursor(position, false, true);
    }
    // Puts the caret after the last character of the last block, so the block list must not be
    // empty. With the one line 外部写的一行 the caret goes to (0, 6), and typing A1 gives 外部写的一行A1.
    void typeAtEnd(const QString &text)
    {
        surface()->setFocus();
        const int last = int(editController()->blockManager().blocks.size()) - 1;
        putCaret(last, editController()->blockManager().blocks.back()->length());
        QTest::keyClicks(surface(), text);
    }

    QString node;
    QString url;
    QObject owner;
    // Messages from the two SyncConflictNotices signals, oldest first. What the phone page shows
    // through Toast itself is not in here and is read from Toast::lastMessage().
    QStringList toasts;
    // Editors built again after the page opened.
    int reloads = 0;
    // Owns the page: desktop and phoneView are its Qt children, so those pointers dangle once the
    // window is reset.
    std::unique_ptr<QWidget> window;
    Page page = Page::desktop;
    NoteDetailPage *desktop = nullptr;
    MobileNoteDetailController *phone = nullptr;
    MobileNoteDetailView *phoneView = nullptr;

private:
    int _plans = 0;
};

struct WriterCase
{
    // Serves both as the suffix of the test's name and as part of the saved picture's file name,
    // so it keeps to letters, digits and underscores.
    const char *name;
    Page page;
    Writer writer;
};

class OpenNoteLocalWriterTest : public LocalWriterTest, public ::testing::WithParamInterface<WriterCase>
{
};

// Another writer on this device replaces the note while it is open: the page, holding
// nothing unsaved, shows the new text at once with the caret where it was. Then the
// person types and the writer writes again before the save: the save keeps that version
// in the note's history and says so, naming this device, not another one.
TEST_P(OpenNoteLocalWriterTest, AnOpenNoteFollowsTheWriteAndKeepsItWhenTypedOver)
{
    const WriterCase c = GetParam();
    // Only the MCP writer needs node, so the AI tool case runs on a machine without it. The skip
    // comes before a page is opened.
    if (c.writer == Writer::mcp && !startMcp())
        GTEST_SKIP() << "node or the npm MCP packages are missing (install node and run npm ci)";
    const QString id = createNote(doc({para(QStringLiteral("第一行"))}));
    openNote(c.page, id);
    // Offset 2 lies inside both the old text of three characters and the new one of six, so the
    // caret can come back to exactly the same place without being cut to the line's length.
    putCaret(0, 2);

    ASSERT_EQ(writeNote(c.writer, id, QStringLiteral("外部写的一行")), QStringLiteral("笔记更新成功: ") + id);
    ASSERT_TRUE(waitUntil([&] { return lines() == QStringList{QStringLiteral("外部写的一行")}; }))
        << lines().join(u'|').toStdString();
    // Polled apart from the text, so the check does not require the caret to be back at the moment
    // the new line appears.
    ASSERT_TRUE(waitUntil([&] { return caret() == std::make_pair(0, qint64(2)); }));
    EXPECT_FALSE(unsaved());
    if (c.page == Page::desktop)
        EXPECT_FALSE(host()->view()->saveButton()->isEnabled());
    EXPECT_TRUE(toasts.isEmpty()) << toasts.value(0).toStdString();
    savePicture(*window, QStringLiteral("local_writer_followed_") + QLatin1String(c.name));

    typeAtEnd(QStringLiteral("A1"));
    // The second write has to find the page with unsaved text. Without this wait the page could
    // still count as unchanged and follow the write, replacing A1.
    ASSERT_TRUE(waitUntil([&] { return unsaved(); }));
    ASSERT_EQ(writeNote(c.writer, id, QStringLiteral("外部的第二版")), QStringLiteral("笔记更新成功: ") + id);
    // Shows that the page has heard of the second version while its own text stays on screen.
    // Saving earlier would leave it open whether the save knew what it was replacing.
    ASSERT_TRUE(waitUntil([&] { return provider() && provider()->keepsReceivedOnSave(); }));
    EXPECT_EQ(lines(), QStringList{QStringLiteral("外部写的一行A1")});
    EXPECT_TRUE(toasts.isEmpty()) << toasts.value(0).toStdString();

    save();
    ASSERT_TRUE(waitUntil([&] { return storedBody(id).contains(QStringLiteral("外部写的一行A1")); }));
    ASSERT_TRUE(waitUntil([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(toasts, QStringList{kNoteKept});
    const QStringList kept = keptBodies(id);
    // One version, not two: the writer's first text was shown on the page before the person typed
    // over it, so it is not kept as an unseen one.
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(kept[0].contains(QStringLiteral("外部的第二版")));
    EXPECT_TRUE(waitUntil([&] { return !unsaved(); }));
    EXPECT_EQ(lines(), QStringList{QStringLiteral("外部写的一行A1")});
}

// Three of the four pairings run; the phone with the AI tool is not among them.
INSTANTIATE_TEST_SUITE_P(Writers, OpenNoteLocalWriterTest,
                         ::testing::Values(WriterCase{"desktop_mcp", Page::desktop, Writer::mcp},
                                           WriterCase{"phone_mcp", Page::phone, Writer::mcp},
                                           WriterCase{"desktop_ai_tool", Page::desktop, Writer::aiTool}),
                         [](const auto &info) { return std::string(info.param.name); });

class DeletedHereTest : public LocalWriterTest, public ::testing::WithParamInterface<Writer>
{
};

// The AI chat's tool or an outside agent through the MCP server deletes the note open on
// the page, with keys typed into it and not saved: the tab and the editor stay with what
// was typed, and the list drops the note. A save brings it back with the typing, says so,
// and the list shows it again.
TEST_P(DeletedHereTest, ANoteDeletedHereWhileOpenKeepsItsTabAndWhatIsTyped)
{
    if (GetParam() == Writer::mcp && !startMcp())
        GTEST_SKIP() << "node or the npm MCP packages are missing (install node and run npm ci)";
    const QString id = createNote(doc({para(QStringLiteral("第一行"))}));
    openNote(Page::desktop, id);
    auto &list = NoteSidebarServiceImpl::getInstance(spaceId);
    const auto listed = [&] {
        // The list is held in a local so that both iterators come from the same container.
        const auto notes = list.notes();
        return std::any_of(notes.cbegin(), notes.cend(), [&](const auto &n) { return n.uuid.toString() == id; });
    };
    // The note has to be in the list first, or its absence after the delete would prove nothing.
    ASSERT_TRUE(waitUntil(listed));
    // The title takes the keyboard as the note opens; the body gets it back.
    ASSERT_TRUE(waitUntil([&] { return host()->view()->titleField()->hasFocus(); }));
    typeAtEnd(QStringLiteral(" unsaved"));
    ASSERT_TRUE(waitUntil([&] { return unsaved(); }));

    ASSERT_EQ(deleteNote(GetParam(), id), QStringLiteral("笔记删除成功: ") + id);
    // The checks that follow are mostly about things that must not happen, such as the tab closing
    // or the editor being replaced. They would pass too early if the page were still reacting, so
    // the wait also covers the page controller's steps and the detached jobs.
    ASSERT_TRUE(waitUntil([&] {
        return !stored(id) && provider()->isDeletedElsewhere() && desktop->controller().runningSteps() == 0
               && content::runningDetached() == 0;
    }));
    EXPECT_TRUE(NoteTabServiceImpl::getInstance(spaceId).contains(id));
    ASSERT_TRUE(host() && host()->noteId() == id);
    EXPECT_EQ(lines(), QStringList{QStringLiteral("第一行 unsaved")});
    EXPECT_FALSE(host()->controller()->isReadOnly());
    EXPECT_TRUE(host()->view()->saveButton()->isEnabled());
    EXPECT_FALSE(listed());
    // Keys typed after the delete are kept as well.
    typeAtEnd(QStringLiteral(", more"));
    // The draft is kept in the configuration under the note's id, apart from the note's row, so it
    // can be written while the row is gone. The check after it shows that writing the draft does
    // not put the note back in the list.
    ASSERT_TRUE(waitUntil([&] {
        return ConfigServiceImpl::instance()
            .readValue(QStringLiteral("note.cache.") + id)
            .toString()
            .contains(QStringLiteral("unsaved, more"));
    }));
    EXPECT_FALSE(listed());
    EXPECT_TRUE(toasts.isEmpty()) << toasts.value(0).toStdString();
    // The picture has one name for both writers, so just one of the two cases saves it.
    if (GetParam() == Writer::aiTool)
        savePicture(*window, QStringLiteral("note_deleted_here_kept_open"));

    save();
    ASSERT_TRUE(waitUntil([&] { return storedBody(id).contains(QStringLiteral("第一行 unsaved, more")); }));
    ASSERT_TRUE(waitUntil([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(toasts, QStringList{QStringLiteral("笔记「周会」已被删除，保存时已将它恢复")});
    EXPECT_TRUE(waitUntil(listed));
    EXPECT_TRUE(waitUntil([&] { return !unsaved(); }));
}

INSTANTIATE_TEST_SUITE_P(Deleters, DeletedHereTest, ::testing::Values(Writer::mcp, Writer::aiTool),
                         [](const auto &info) { return std::string(info.param == Writer::mcp ? "mcp" : "ai_tool"); });

// An outside agent deletes, through the MCP server, the note open on the phone with keys
// typed into it: the page says so and keeps the typing; the person's save brings the note
// back with it, and says so.
TEST_F(LocalWriterTest, ThePhonePageHearsAnOutsideDeleteAndItsSaveBringsTheNoteBack)
{
    if (!startMcp())
        GTEST_SKIP() << "node or the npm MCP packages are missing (install node and run npm ci)";
    const QString id = createNote(doc({para(QStringLiteral("第一行"))}));
    openNote(Page::phone, id);
    typeAtEnd(QStringLiteral(" phone"));
    ASSERT_TRUE(waitUntil([&] { return unsaved(); }));

    ASSERT_EQ(deleteNote(Writer::mcp, id), QStringLiteral("笔记删除成功: ") + id);
    ASSERT_TRUE(waitUntil([&] { return !stored(id) && provider()->isDeletedElsewhere(); }));
    // The page's own message about the delete comes through Toast, while the conflict notices stay
    // empty until the save restores the note.
    EXPECT_TRUE(waitUntil([] { return Toast::lastMessage() == MobileNoteDetailTexts::kDeletedWhileOpen; }))
        << Toast::lastMessage().toStdString();
    EXPECT_EQ(lines(), QStringList{QStringLiteral("第一行 phone")});
    EXPECT_TRUE(toasts.isEmpty()) << toasts.value(0).toStdString();

    save();
    ASSERT_TRUE(waitUntil([&] { return storedBody(id).contains(QStringLiteral("第一行 phone")); }));
    ASSERT_TRUE(waitUntil([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(toasts, QStringList{QStringLiteral("笔记「周会」已被删除，保存时已将它恢复")});
    EXPECT_TRUE(waitUntil([&] { return !unsaved(); }));
}

class OwnSavesTest : public LocalWriterTest, public ::testing::WithParamInterface<Page>
{
};

// The page's own saves, one after another while keys keep coming, are no other
// writer's: the text is never reloaded under the caret, nothing is told and nothing
// goes to the history. The note carries a tag, so each save is still finishing its tag
// step when its own change notice goes out.
TEST_P(OwnSavesTest, SavesWhileTypingAtFullSpeedNeitherReloadNorTell)
{
    const QString id = createNote(doc({para(QStringLiteral("开头"))}), QStringLiteral("计划"));
    openNote(GetParam(), id);
    const auto countReloads = [this] { ++reloads; };
    // Connected after openNote has returned, so the editor built while opening is not counted and
    // the expected number is zero.
    if (GetParam() == Page::phone)
        QObject::connect(phone, &MobileNoteDetailController::editorAboutToChange, &owner, countReloads);
    else
        QObject::connect(host()->controller(), &ZoltRichContentController::editorAboutToChange, &owner, countReloads);
    const auto saves = [&] { return int(eventsOf(ZoltbakDataType::note).size()); };
    // Counted from here, since creating and opening the note may already have put note events on
    // the bus.
    const int savesBefore = saves();

    surface()->setFocus();
    putCaret(0, 2);
    // Follows what the editor should hold. The caret starts at offset 2, the end of 开头, and the k
    // gives the first save something to store.
    QString typed = QStringLiteral("开头k");
    QTest::keyClick(surface(), Qt::Key_K);
    // Each save is still running while the next keys come.
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round) {
        // The keys go in right after the save starts, without waiting for it. The wait then asks
        // for one more event per round: round 0 needs at least one since savesBefore, round 19 at
        // least twenty. The remainder by ten keeps each round at two keys, a0 to a9 and then a0
        // again.
        save();
        const QString keys = QStringLiteral("a%1").arg(round % 10);
        QTest::keyClicks(surface(), keys);
        typed += keys;
        ASSERT_TRUE(waitUntil([&] { return saves() > savesBefore + round; }, 20000)) << round;
    }
    // Stores the keys typed after the last round's save began, which is also why more than kRounds
    // events are expected below.
    save();
    ASSERT_TRUE(waitUntil([&] { return !unsaved() && storedBody(id).contains(typed) && content::runningDetached() == 0; }, 30000))
        << storedBody(id).toStdString();
    // Many saves ran, each announced on the bus.
    EXPECT_GT(saves() - savesBefore, kRounds);
    EXPECT_EQ(reloads, 0);
    EXPECT_TRUE(toasts.isEmpty()) << toasts.value(0).toStdString();
    EXPECT_TRUE(keptBodies(id).isEmpty());
    EXPECT_EQ(lines(), QStringList{typed});
    // Three characters before the loop and 20 rounds of two keys make 43, so the caret is expected
    // at (0, 43). A reload that moved it during typing would also have put later keys in the wrong
    // place.
    EXPECT_EQ(caret(), std::make_pair(0, qint64(typed.size())));
}

INSTANTIATE_TEST_SUITE_P(Pages, OwnSavesTest, ::testing::Values(Page::desktop, Page::phone),
                         [](const auto &info) { return std::string(info.param == Page::phone ? "phone" : "desktop"); });

// A mind map takes a node another page of this device stored, with the selection kept;
// a change of its own made before the next such write keeps that write at the save.
TEST_F(LocalWriterTest, AnOpenMindMapFollowsAnotherWriterHereAndKeepsItWhenChangedOver)
{
    // The extra text is spliced in straight after node n1, so it has to start with a comma, and an
    // empty one leaves the root and n1. Each call builds a whole map: the version with n3 does not
    // contain n2.
    const auto map = [](const QString &extra) {
        return QStringLiteral(R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"周会"},)"
                              R"({"uuid":"n1","content":"议题","parentId":"r"}%1]})")
            .arg(extra);
    };
    cloud_client::ZoltNote note;
    note.title = QStringLiteral("周会");
    note.noteType = NoteTypes::kMindMap;
    note.noteContent = map({});
    const QString id = wait(NoteServiceImpl::getInstance(spaceId).createNote(note))->uuid.toString();
    // Starts from the stored row and changes the content alone, then stores it through the service
    // without going through the open page. The row has to exist.
    const auto writeHere = [&](const QString &extra) {
        auto row = *stored(id);
        row.noteContent = map(extra);
        wait(NoteServiceImpl::getInstance(spaceId).updateNote(row));
    };
    window = std::make_unique<QWidget>();
    auto *opened = new NoteContentHost(id, window.get());
    opened->resize(900, 640);
    showWindow(900, 640);
    // Null while the map is not there yet, and fetched again at each use because following a write
    // may replace the controller and its nodes. For the same reason the selection is compared by
    // uuid below and not by pointer.
    const auto shown = [&]() -> DMindMapController * {
        return opened->mindController() ? opened->mindController()->mindMapController() : nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return shown() && shown()->getNodeByUuid(QStringLiteral("n1")); }));
    shown()->selectState().setSelectNode(shown()->getNodeByUuid(QStringLiteral("n1")));

    writeHere(QStringLiteral(R"(,{"uuid":"n2","content":"另一处的节点","parentId":"r"})"));
    ASSERT_TRUE(waitUntil([&] { return shown() && shown()->getNodeByUuid(QStringLiteral("n2")); }));
    ASSERT_TRUE(shown()->selectState().selectNode());
    EXPECT_EQ(shown()->selectState().selectNode()->uuid(), QStringLiteral("n1"));
    EXPECT_FALSE(opened->mindController()->isCache());
    savePicture(*window, QStringLiteral("local_writer_followed_mind_map"));

    // The label change makes the map unsaved before the next write, so n3 must not appear on
    // screen and the save has to keep that version.
    shown()->updateNodeLabel(shown()->getNodeByUuid(QStringLiteral("n1")), QStringLiteral("议题改"));
    ASSERT_TRUE(waitUntil([&] { return opened->mindController()->isCache(); }));
    writeHere(QStringLiteral(R"(,{"uuid":"n3","content":"另一处的第二版","parentId":"r"})"));
    ASSERT_TRUE(waitUntil([&] { return opened->mindController()->noteProvider().keepsReceivedOnSave(); }));
    EXPECT_FALSE(shown()->getNodeByUuid(QStringLiteral("n3")));
    wait(opened->mindController()->saveNote());
    ASSERT_TRUE(waitUntil([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(toasts, QStringList{kNoteKept});
    ASSERT_EQ(keptBodies(id).size(), 1);
    EXPECT_TRUE(keptBodies(id)[0].contains(QStringLiteral("另一处的第二版")));
    EXPECT_TRUE(storedBody(id).contains(QStringLiteral("议题改")));
}

// A document open in its tab follows the AI tool's write at once, caret kept, and a
// save over a second write keeps that one among the document's versions and says so.
TEST_F(LocalWriterTest, AnOpenDocumentFollowsTheAiToolsWriteAndKeepsItWhenTypedOver)
{
    auto &docs = DocServiceImpl::getInstance(spaceId);
    const cloud_client::DuvuZirNode docNode = createDocument(spaceId);
    const QString id = docNode.uuid.toString();
    // A failed tool call is reported but does not stop the test, as EXPECT_TRUE is used; the polls
    // after it then time out.
    const auto setContent = [&](const QString &markdown) {
        const FunctionResult r = wait(ChatFunctions::executeFunction(
            QStringLiteral("set_doc_node_content"), {{"nodeId", base::toStd(id)}, {"content", base::toStd(markdown)}},
            std::nullopt, std::nullopt, spaceId));
        EXPECT_TRUE(r.isSuccess) << r.error.value_or(QString()).toStdString();
    };
    setContent(QStringLiteral("第一行"));

    window = std::make_unique<QWidget>();
    auto *tab = new DuvuZirDocTabContent(*wait(docs.queryNode(id)), std::nullopt, spaceId, window.get());
    tab->resize(900, 640);
    showWindow(900, 640);
    const auto editorOf = [&] { return tab->richController() ? tab->richController()->editController() : nullptr; };
    const auto viewOf = [&] { return qobject_cast<ZoltRichContentView *>(tab->editorView()); };
    const auto docLines = [&] {
        QStringList texts;
        if (auto *editor = editorOf())
            for (const auto &block : editor->blockManager().blocks)
                texts << block->element()->getText();
        return texts;
    };
    ASSERT_TRUE(waitUntil([&] { return viewOf() && viewOf()->surface() && docLines() == QStringList{QStringLiteral("第一行")}; }));

    // Reads the caret as caret() does, but from this tab's editor, which the fixture's accessors
    // do not reach.
    const auto docCaret = [&]() -> std::optional<std::pair<int, qint64>> {
        const auto &at = editorOf()->cursorState().cursorPosition();
        if (!at || !at->blockIndex || !at->textPosition)
            return std::nullopt;
        return std::make_pair(*at->blockIndex, at->textPosition->offset);
    };
    // Offset 1 exists in both 第一行 and the seven characters of AI 写的正文, so the caret can be
    // expected back at exactly (0, 1).
    auto at = editorOf()->blockManager().blocks.front()->getCursorPosition(editor::TextPosition{1});
    at.blockIndex = 0;
    editorOf()->updateCursor(at, false, true);

    setContent(QStringLiteral("AI 写的正文"));
    ASSERT_TRUE(waitUntil([&] { return docLines() == QStringList{QStringLiteral("AI 写的正文")}; }))
        << docLines().join(u'|').toStdString();
    ASSERT_TRUE(waitUntil([&] { return docCaret() == std::make_pair(0, qint64(1)); }));
    EXPECT_FALSE(tab->richController()->isCache());
    EXPECT_TRUE(toasts.isEmpty());
    savePicture(*window, QStringLiteral("local_writer_followed_doc_tab"));

    viewOf()->surface()->setFocus();
    // Taken after the tab has followed the first write, so this is the editor now on screen; the
    // one from before may be gone.
    auto *editor = editorOf();
    auto end = editor->blockManager().blocks.back()->getCursorPosition(
        editor::TextPosition{editor->blockManager().blocks.back()->length()});
    end.blockIndex = int(editor->blockManager().blocks.size()) - 1;
    editor->updateCursor(end, false, true);
    QTest::keyClicks(viewOf()->surface(), QStringLiteral(" typed"));
    ASSERT_TRUE(waitUntil([&] { return tab->richController()->isCache(); }));
    setContent(QStringLiteral("AI 的第二版"));
    ASSERT_TRUE(waitUntil([&] { return tab->richController()->noteProvider().keepsReceivedOnSave(); }));
    EXPECT_EQ(docLines(), QStringList{QStringLiteral("AI 写的正文 typed")});

    QTest::mouseClick(viewOf()->saveButton(), Qt::LeftButton);
    const auto storedDoc = [&] {
        const auto row = wait(docs.queryNodeContent(id));
        return row ? row->docNodeContent.value_or(QString()) : QString();
    };
    ASSERT_TRUE(waitUntil([&] { return storedDoc().contains(QStringLiteral("typed")); }));
    ASSERT_TRUE(waitUntil([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(toasts, QStringList{kDocKept});
    // This query takes all saved versions of the document whatever made them, so the test looks
    // for the replaced text among them and does not count rows.
    QStringList versions;
    for (const auto &row : wait(local_store::queryRows(
             databasePath(), "SELECT docNodeContent FROM zolt_doc_node_content_record WHERE docNodeId = ?", {id})))
        versions << std::get<QString>(row.entries().first().second);
    EXPECT_TRUE(versions.join(u'|').contains(QStringLiteral("AI 的第二版")));
}

} // namespace
} // namespace tavrio::test
