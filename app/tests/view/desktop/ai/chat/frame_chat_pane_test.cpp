/*
 * Opens note pages in real windows and works the chat pane at their right edge through its divider
 * handle, by mouse and by keyboard, checking when the pane builds its page and how wide it stands.
 * openPage() keeps a window for each framed page in `windows`, and paneOf() reaches the chat page
 * a frame holds at that moment. The model's answers come from the fixture's `replies` and
 * `titleReplies` queues, which must be filled before a message is sent. Panel size and chat page
 * are shared between frames, so TearDown() drops the windows before it resets that shared state.
 */
#include "app/tests/support/timed_wait.h"
#include "app/tests/view/desktop/ai/chat/standalone_chat_fixture.h"
#include "app/tests/view/desktop/ai/employee/employee_pictures.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/ai/chat/chat_pane_host.h"
#include "app/view/desktop/ai/chat/chat_session_view.h"
#include "app/view/desktop/ai/chat/desktop_ai_chat_view.h"
#include "app/view/desktop/shell_pages.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "app/widgets/ai/chat_message_bubble/chat_message_bubble.h"
#include "app/widgets/app/placeholder_page.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/layout/lazy_chat_panel.h"
#include "editor/widget/edit_surface.h"
#include "ui_kit/utils/split_layout/split_divider.h"
#include "ui_kit/utils/split_layout/split_layout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>

#include <memory>

using namespace tavrio;
using namespace tavrio::test;

namespace {

// The character travels in the event's text and the key stays Key_unknown, so Chinese characters,
// which have no key code, type the same way as Latin ones. sendEvent() delivers at once, so the
// characters arrive in order before the function returns.
void typeIntoPane(QWidget *target, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, {}, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, {}, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

void pressEnterIn(QWidget *target)
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, Qt::Key_Return, {}, QStringLiteral("\r"));
        QApplication::sendEvent(target, &event);
    }
}

// Compares whole contents, so a reply that has only partly arrived does not count as shown.
bool paneShows(ChatSessionView *view, const QString &text)
{
    for (ChatMessageBubble *b : view->bubbles())
        if (b->message().content == text)
            return true;
    return false;
}

// Desktop pages in their frames, with the chat pane the app installs: the
// frames' chat pages use the space's own chat service.
class FrameChatPaneTest : public StandaloneChatFixture
{
protected:
    void SetUp() override
    {
        // The base comes first: it sets up the space and its chat service, which the frames' chat
        // pages use.
        StandaloneChatFixture::SetUp();
        registerShellPages();
    }
    void TearDown() override
    {
        // The order matters: the windows go while the services behind their pages still exist, and
        // the base closes the stores last.
        windows.clear();
        // The condition is never true, so this is a plain pause of 300 ms in which pending events
        // still run.
        waitUntil([] { return false; }, 300);
        ChatService::resetForTesting();
        DesktopPageWrapper::resetForTesting();
        StandaloneChatFixture::TearDown();
    }
    // The returned frame belongs to its window, which `windows` owns: the pointer is good only
    // until that window is popped or cleared.
    DesktopPageWrapper *openPage()
    {
        auto window = std::make_unique<QWidget>();
        window->resize(1200, 720);
        auto *body = new QLabel(QStringLiteral("笔记内容"));
        body->setAlignment(Qt::AlignCenter);
        auto *frame = static_cast<DesktopPageWrapper *>(
            PlaceholderPage::framed(body, QStringLiteral("/note"), QStringLiteral("笔记"), window.get()));
        frame->setGeometry(window->rect());
        window->show();
        // Without an active window the focus waits in the tests would not be met.
        QApplication::setActiveWindow(window.get());
        windows.push_back(std::move(window));
        return frame;
    }
    static QWidget *handle(DesktopPageWrapper *frame) { return frame->splitLayout()->divider(); }
    // Gives null while the panel has built no page, since qobject_cast passes null through;
    // callers poll it until a page is there.
    static DesktopAIChatView *paneOf(DesktopPageWrapper *frame)
    {
        auto *host = qobject_cast<ChatPaneHost *>(frame->chatPanel()->page());
        return host ? host->page() : nullptr;
    }

    // In order of opening: back() is the newest window, the one the pictures are taken of.
    std::vector<std::unique_ptr<QWidget>> windows;
};

} // namespace

TEST_F(FrameChatPaneTest, AClosedPaneBuildsNothing)
{
    DesktopPageWrapper *frame = openPage();
    ASSERT_TRUE(frame->chatPanel());
    // Laid out and shown: the closed pane keeps its width past the right edge.
    waitUntil([] { return false; }, 200);
    EXPECT_FALSE(frame->isChatPanelOpen());
    EXPECT_GT(frame->chatPanel()->width(), 1);
    EXPECT_FALSE(frame->chatPanel()->page());
    EXPECT_EQ(handle(frame)->accessibleName(), QStringLiteral("AI 助手"));
    EXPECT_TRUE(handle(frame)->focusPolicy() & Qt::TabFocus);
    // Opened and closed within one turn, it still builds nothing.
    frame->toggleChatPanel();
    frame->toggleChatPanel();
    waitUntil([] { return false; }, 100);
    EXPECT_FALSE(frame->isChatPanelOpen());
    EXPECT_FALSE(frame->chatPanel()->page());

    // The handle, focused from the keyboard, shows its mark at the right edge.
    for (const bool dark : {false, true}) {
        useTheme(dark);
        // Destroys the earlier window together with its frame, so from here on only `page` may be
        // used.
        windows.clear();
        DesktopPageWrapper *page = openPage();
        handle(page)->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitUntil([&] { return handle(page)->hasFocus(); }, 5000));
        saveEmployeePicture(*windows.back(), QStringLiteral("frame_chat_pane_closed_") + (dark ? "dark" : "light"));
        EXPECT_FALSE(page->chatPanel()->page());
    }
}

TEST_F(FrameChatPaneTest, AUserOpensThePaneAsksAndClosesIt)
{
    // The light round opens the pane by mouse, the dark one by keyboard; the steps after that are
    // shared.
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        useTheme(dark);
        // The panel size is kept in static state that outlives a window, so it is cleared for the
        // dark round to start like the light one.
        DesktopPageWrapper::resetForTesting();
        DesktopPageWrapper *frame = openPage();
        QWidget *opener = handle(frame);
        ASSERT_TRUE(waitUntil([&] { return opener->isVisible(); }, 5000));
        if (dark) {
            // By keyboard: Tab reaches the handle, Space opens the pane.
            opener->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(waitUntil([&] { return opener->hasFocus(); }, 5000));
            QTest::keyClick(opener, Qt::Key_Space);
        } else {
            QTest::mouseClick(opener, Qt::LeftButton, {}, opener->rect().center());
        }
        ASSERT_TRUE(waitUntil([&] { return frame->isChatPanelOpen(); }, 5000));
        EXPECT_EQ(DesktopPageWrapper::sharedPanelSize(), 400);

        DesktopAIChatView *page = paneOf(frame);
        // The assignment inside the condition is meant: it polls until the pane has a page and
        // leaves that page in `page`.
        ASSERT_TRUE(waitUntil([&] { return page = paneOf(frame); }, 5000));
        ASSERT_TRUE(waitUntil([&] { return page->controller()->loaded() && page->sessionView(); }, 10000));
        ChatSessionView *view = page->sessionView();
        ChatInputEditor *editor = view->editor();
        ASSERT_TRUE(waitUntil([&] { return editor->isReady(); }, 10000));
        editor->surface()->setFocus();
        ASSERT_TRUE(waitUntil([&] { return editor->surface()->hasFocus(); }, 5000));
        const QString answer = dark ? QStringLiteral("可以先列出本周完成的三件事。")
                                    : QStringLiteral("你好，有什么可以帮你？");
        // Queued before Enter is pressed, because the fake provider answers status 500 when it
        // finds `replies` empty. The title has its own queue, so a title request cannot take the
        // answer meant for the chat.
        replies.push_back(oaText(answer.toUtf8()));
        titleReplies.push_back(oaText("问候"));
        typeIntoPane(editor->surface(), dark ? QStringLiteral("周报怎么开头") : QStringLiteral("你好"));
        pressEnterIn(editor->surface());
        ASSERT_TRUE(waitUntil([&] { return page->sessionView() && paneShows(page->sessionView(), answer); }, 15000));
        ASSERT_TRUE(waitUntil([&] { return !page->controller()->getCurrentSessionController()->isSending; }, 10000));
        // The new chat is named from its first exchange.
        if (!dark)
            EXPECT_TRUE(waitUntil([&] { return titleReplies.empty(); }, 10000));
        // The opening slide has ended: the pane stands 400 wide at the right edge.
        ASSERT_TRUE(waitUntil(
            [&] {
            // The window is 1200 wide, so the settled pane starts at x = 1200 - 400 = 800. While
            // the slide runs the geometry differs, and a picture would catch the pane half way.
            return frame->chatPanel()->geometry() == QRect(frame->width() - 400, 0, 400, frame->body()->height());
            },
            5000));
        saveEmployeePicture(*windows.back(), QStringLiteral("frame_chat_pane_reply_") + (dark ? "dark" : "light"));

        // A page opened meanwhile shows the pane open at the same width.
        if (!dark) {
            DesktopPageWrapper *next = openPage();
            EXPECT_TRUE(next->isChatPanelOpen());
            EXPECT_TRUE(waitUntil([&] { return paneOf(next) != nullptr; }, 5000));
            // One chat page for all frames: the newest shows it, and gives it back as it goes.
            EXPECT_EQ(paneOf(next), page);
            // Pops the window of `next`, which must not be used after this line.
            windows.pop_back();
            EXPECT_EQ(paneOf(frame), page);
            // Activates the remaining window again, so that its handle can take the keyboard focus
            // below.
            QApplication::setActiveWindow(windows.back().get());
        }

        // Closed by keyboard from the handle; opened again it shows the same page.
        opener->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitUntil([&] { return opener->hasFocus(); }, 5000));
        QTest::keyClick(opener, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !frame->isChatPanelOpen(); }, 5000));
        // Closing sets the shared size to 0 but keeps 400 as the remembered size, which is what
        // the next opening goes back to.
        EXPECT_EQ(DesktopPageWrapper::sharedPanelSize(), 0);
        EXPECT_EQ(DesktopPageWrapper::sharedPanelRememberedSize(), 400);
        QTest::keyClick(opener, Qt::Key_Enter);
        ASSERT_TRUE(waitUntil([&] { return frame->isChatPanelOpen(); }, 5000));
        waitUntil([] { return false; }, 50);
        EXPECT_EQ(paneOf(frame), page);
        // Had this click closed the pane, the Return after it would open it again and the wait for
        // a closed pane would fail.
        QTest::mouseClick(opener, Qt::LeftButton, {}, opener->rect().center());
        // A click on the open pane's divider line is no toggle: the keyboard closes it.
        QTest::keyClick(opener, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !frame->isChatPanelOpen(); }, 5000));
        windows.clear();
    }
}
