#include "app/service/ai/ai_config_service.h"
#include "app/service/ai/chat_functions.h"
#include "app/service/ai/chat_service.h"
#include "app/service/ai/retry_helper.h"
#include "app/tests/service/ai/llm_transcripts.h"
#include "app/tests/view/desktop/note_workspace/note_workspace_fixture.h"
#include "app/view/desktop/ai/chat/chat_pane_host.h"
#include "app/view/desktop/ai/chat/chat_session_controller.h"
#include "app/view/desktop/ai/chat/chat_session_view.h"
#include "app/view/desktop/ai/chat/desktop_ai_chat_view.h"
#include "app/view/desktop/note/note_card.h"
#include "app/view/desktop/note/note_card_controller.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "app/view/desktop/note/note_sidebar_view.h"
#include "app/view/desktop/note/note_title_field.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "app/widgets/ai/chat_message_bubble/chat_message_bubble.h"
#include "app/widgets/ai/permission/permission_decision_menu.h"
#include "app/widgets/ai/permission/permission_request_card.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/layout/lazy_chat_panel.h"
#include "editor/widget/edit_surface.h"

#include <QAbstractButton>
#include <QKeyEvent>

#include <deque>

namespace tavrio::test {
namespace {

using agent::test::FakeLlmServer;

void typeInto(QWidget *target, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, {}, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, {}, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

void pressEnter(QWidget *target)
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, Qt::Key_Return, {}, QStringLiteral("\r"));
        QApplication::sendEvent(target, &event);
    }
}

// The note pages reached through the router, each in its frame with the AI
// 助手 pane, whose chat service streams from a loopback model server.
class ChatPaneNavigationTest : public NoteWorkspaceTest
{
protected:
    void SetUp() override
    {
        NoteWorkspaceTest::SetUp();
        RetryHelper::setSleepForTesting([](int) -> QCoro::Task<void> { co_return; });
        ChatFunctions::clearForTesting();
        ChatFunctions::install();
        AIConfigInfo config;
        config.uuid = QStringLiteral("cfg");
        config.name = QStringLiteral("测试");
        config.type = AIProviderType::openai;
        config.apiKey = QStringLiteral("sk-test");
        config.baseUrl = server.baseUrl();
        config.model = QStringLiteral("m1");
        config.isSelected = true;
        base::test::wait(AIConfigService::instance(spaceId).saveConfig(config));
    }
    void TearDown() override
    {
        window.reset();
        ChatService::resetForTesting();
        ChatFunctions::clearForTesting();
        RetryHelper::setSleepForTesting({});
        NoteWorkspaceTest::TearDown();
    }

    DesktopPageWrapper *frame() const
    {
        QWidget *current = Routes::webRouter().currentPage();
        return current ? current->findChild<DesktopPageWrapper *>() : nullptr;
    }
    // The chat page the current frame's pane shows.
    DesktopAIChatView *pane() const
    {
        DesktopPageWrapper *f = frame();
        auto *host = f && f->chatPanel() ? qobject_cast<ChatPaneHost *>(f->chatPanel()->page()) : nullptr;
        return host ? host->page() : nullptr;
    }
    // Opens the pane on the current page and puts the keyboard in its input.
    editor::EditSurface *openPaneAndFocus()
    {
        DesktopPageWrapper *f = frame();
        if (!f)
            return nullptr;
        f->toggleChatPanel();
        if (!waitUntil([&] { return pane() && pane()->controller()->loaded() && pane()->sessionView(); }, 10000))
            return nullptr;
        ChatInputEditor *editor = pane()->sessionView()->editor();
        if (!waitUntil([&] { return editor->isReady() && editor->surface()->isVisible(); }, 10000))
            return nullptr;
        editor->surface()->setFocus(Qt::MouseFocusReason);
        waitUntil([&] { return editor->surface()->hasFocus(); }, 5000);
        return editor->surface();
    }
    ChatSessionController *turn() const { return pane()->controller()->getCurrentSessionController(); }
    bool paneShows(const QString &text) const
    {
        ChatSessionView *view = pane() ? pane()->sessionView() : nullptr;
        if (!view)
            return false;
        for (ChatMessageBubble *b : view->bubbles())
            if (b->message().content.contains(text))
                return true;
        return false;
    }
    // The turn has ended in the pane on show: no indicator, no stop button.
    bool turnEnded() const
    {
        DesktopAIChatView *p = pane();
        return p && p->sessionView() && !turn()->isSending && !turn()->currentSession()->isStreaming
               && !p->sessionView()->typingIndicator();
    }
    bool keyboardInPane() const
    {
        DesktopAIChatView *p = pane();
        ChatInputEditor *editor = p && p->sessionView() ? p->sessionView()->editor() : nullptr;
        return editor && QApplication::focusWidget() == editor->surface();
    }
    // The page's own focus moves run on the turns after it shows its note.
    static void letPostedWorkRun()
    {
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    static std::string focusChain()
    {
        QString chain;
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
            chain += QString::fromLatin1(w->metaObject()->className()) + u'(' + w->objectName() + QStringLiteral(") < ");
        return chain.isEmpty() ? std::string("no focus") : chain.toStdString();
    }
    NoteTitleField *titleOnShow() const
    {
        QWidget *current = Routes::webRouter().currentPage();
        auto *title = current ? current->findChild<NoteTitleField *>() : nullptr;
        return title && title->isVisible() ? title : nullptr;
    }

    std::deque<Reply> replies;
    FakeLlmServer server{[this](const FakeLlmServer::Request &) {
        if (replies.empty())
            return status(500);
        Reply next = replies.front();
        replies.pop_front();
        return next;
    }};
};

Reply createNoteCall()
{
    return Reply{200, FakeLlmServer::sse({oaChunk(R"({"tool_calls":[{"index":0,"id":"call_1","type":"function","function":{"name":"create_note","arguments":"{\"title\":\"周会记录\",\"content\":\"- 排期定在周五\"}"}}]})"),
                                          oaChunk("{}", "tool_calls"), "[DONE]"})};
}

// Answers every permission card of the pane with 允许一次 until `done` holds.
bool allowOnceUntil(DesktopAIChatView *const &page, const std::function<bool()> &done)
{
    return waitUntil(
        [&] {
        if (done())
            return true;
        ChatSessionView *view = page ? page->sessionView() : nullptr;
        if (!view)
            return false;
        for (PermissionRequestCard *card : view->findChildren<PermissionRequestCard *>()) {
            if (!card->isVisible() || card->isDecided())
                continue;
            card->openMenu();
            PermissionDecisionMenu *menu = card->menu();
            for (int i = 0; menu && i < menu->entries().size(); ++i)
                if (menu->entries()[i].label == QStringLiteral("允许一次"))
                    if (auto *item = menu->findChild<QAbstractButton *>(QStringLiteral("menuItem_") + QString::number(i))) {
                        QTest::mouseClick(item, Qt::LeftButton, {}, item->rect().center());
                        return done();
                    }
        }
        return false;
        },
        30000);
}

TEST_F(ChatPaneNavigationTest, ANoteTheReplyOpensLeavesItsTurnEndingInThePaneWithTheKeyboardThere)
{
    go(QStringLiteral("/note"));
    ASSERT_TRUE(page());
    editor::EditSurface *input = openPaneAndFocus();
    ASSERT_TRUE(input);
    DesktopAIChatView *chat = pane();
    QWidget *firstPage = Routes::webRouter().currentPage();

    replies.push_back(createNoteCall());
    Reply slow{200, FakeLlmServer::sse({oaChunk(R"({"content":"已记下"})")})};
    slow.stallAfter = true;
    replies.push_back(slow);
    replies.push_back(oaText("周会"));
    typeInto(input, QStringLiteral("记一下周会"));
    pressEnter(input);
    ASSERT_TRUE(allowOnceUntil(chat, [&] { return Routes::webRouter().currentPage() != firstPage; }));

    // The note is made and opened in a page of its own; the pane there is the same page.
    NoteDetailPage *opened = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
        opened = page();
        return opened && opened->currentHost() && !opened->currentHost()->noteId().isEmpty();
        },
        15000));
    const QString noteId = opened->currentHost()->noteId();
    ASSERT_TRUE(stored(noteId));
    EXPECT_EQ(stored(noteId)->title, QStringLiteral("周会记录"));
    ASSERT_TRUE(waitUntil([&] { return pane() != nullptr; }, 5000));
    EXPECT_EQ(pane(), chat);

    // The note has shown with its title while the reply still comes: the keyboard stays in the pane.
    ASSERT_TRUE(waitUntil([&] { return server.stalledCount() == 1 && titleOnShow() && pageShowing(noteId); }, 15000));
    letPostedWorkRun();
    EXPECT_TRUE(turn()->isSending);
    EXPECT_TRUE(keyboardInPane()) << focusChain();
    // The next keys land in the pane, not in the note's title.
    typeInto(QApplication::focusWidget(), QStringLiteral("好"));
    EXPECT_EQ(titleOnShow()->text(), QStringLiteral("周会记录"));

    server.finishStalled(FakeLlmServer::sse({oaChunk(R"({"content":"周会。"})"), oaChunk("{}", "stop"), "[DONE]"}));
    ASSERT_TRUE(waitUntil([&] { return paneShows(QStringLiteral("已记下周会。")) && turnEnded(); }, 20000))
        << "sending " << turn()->isSending;
    EXPECT_TRUE(keyboardInPane()) << focusChain();
    // Turn, tool result and reply were stored with the session.
    const auto session = base::test::wait(ChatService::instance().getSession(turn()->sessionId));
    ASSERT_TRUE(session);
    EXPECT_FALSE(session->isStreaming);
    EXPECT_TRUE(std::any_of(session->messages.begin(), session->messages.end(),
                            [](const ChatMessage &m) { return m.content == QStringLiteral("已记下周会。"); }));
    savePicture(*window, QStringLiteral("chat_pane_after_create_note"));
}

TEST_F(ChatPaneNavigationTest, AClickOnAnotherCardDuringASlowReplyLeavesTheTurnEndingInThePane)
{
    const QString first = makeNote(QStringLiteral("周报"), doc({para(QStringLiteral("本周"))})).uuid.toString();
    const QString second = makeNote(QStringLiteral("月报"), doc({para(QStringLiteral("本月"))})).uuid.toString();
    openTabs({first}, first);
    go(QStringLiteral("/note/detail/") + first);
    ASSERT_TRUE(pageShowing(first));
    editor::EditSurface *input = openPaneAndFocus();
    ASSERT_TRUE(input);
    DesktopAIChatView *chat = pane();

    Reply slow{200, FakeLlmServer::sse({oaChunk(R"({"content":"先列出"})")})};
    slow.stallAfter = true;
    replies.push_back(slow);
    replies.push_back(oaText("月报要点"));
    typeInto(input, QStringLiteral("月报怎么写"));
    pressEnter(input);
    ASSERT_TRUE(waitUntil([&] { return server.stalledCount() == 1 && turn()->isSending; }, 15000));

    // Another note's card, while the reply is still coming.
    NoteCard *card = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (NoteCard *c : page()->sidebarView()->cards())
            if (c->controller().note->uuid.toString() == second && c->isVisible())
                card = c;
        return card != nullptr;
    }));
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(40, 20));
    ASSERT_TRUE(pageShowing(second));
    ASSERT_TRUE(waitUntil([&] { return pane() != nullptr; }, 5000));
    EXPECT_EQ(pane(), chat);
    ASSERT_TRUE(waitUntil([&] { return titleOnShow() != nullptr; }, 10000));
    letPostedWorkRun();
    EXPECT_TRUE(turn()->isSending);
    EXPECT_TRUE(keyboardInPane()) << focusChain();

    server.finishStalled(FakeLlmServer::sse({oaChunk(R"({"content":"本月完成的事。"})"), oaChunk("{}", "stop"), "[DONE]"}));
    ASSERT_TRUE(waitUntil([&] { return paneShows(QStringLiteral("本月完成的事。")) && turnEnded(); }, 20000))
        << "sending " << turn()->isSending;
    EXPECT_TRUE(keyboardInPane()) << focusChain();
    savePicture(*window, QStringLiteral("chat_pane_after_card_click"));

    // Once the send has settled (its title made), the person's click into the note takes the keyboard there.
    ASSERT_TRUE(waitUntil([&] { return turn()->currentSession()->title == QStringLiteral("月报要点"); }, 10000));
    letPostedWorkRun();
    QWidget *body = page()->currentHost()->view()->surface();
    QTest::mouseClick(body, Qt::LeftButton, {}, body->rect().center());
    letPostedWorkRun();
    EXPECT_EQ(QApplication::focusWidget(), body) << focusChain();
}

} // namespace
} // namespace tavrio::test
