#include "app/view/desktop/ai/chat/chat_pane_host.h"

#include "app/service/ai/chat_service.h"
#include "app/view/desktop/ai/chat/chat_pane_focus_keeper.h"
#include "app/view/desktop/ai/chat/chat_session_controller.h"
#include "app/view/desktop/ai/chat/desktop_ai_chat_view.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "editor/widget/edit_surface.h"

#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace tavrio {

namespace {

// The live panes, oldest first; each takes itself out as it goes.
std::vector<ChatPaneHost *> &hosts()
{
    static std::vector<ChatPaneHost *> list;
    return list;
}

// A page whose chat service is gone (a space switched, a reset) is not handed on.
bool current(DesktopAIChatView *page)
{
    DesktopAIChatController *c = page ? page->controller() : nullptr;
    return c && c->serviceAlive() && &c->chatService == &ChatService::instance();
}

bool replying(DesktopAIChatView *page)
{
    ChatSessionController *session = page->controller()->currentSession()
                                         ? page->controller()->getCurrentSessionController()
                                         : nullptr;
    return session && session->isSending;
}

ChatPaneFocusKeeper *keeperOf(DesktopAIChatView *page)
{
    if (auto *found = page->findChild<ChatPaneFocusKeeper *>(QString(), Qt::FindDirectChildrenOnly))
        return found;
    QPointer<DesktopAIChatView> guard(page);
    return new ChatPaneFocusKeeper(page, [guard]() -> QWidget * {
        ChatSessionView *view = guard ? guard->sessionView() : nullptr;
        return view && view->editor() ? view->editor()->surface() : nullptr;
    });
}

} // namespace

ChatPaneHost::ChatPaneHost(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("aiChatPaneHost"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    DesktopAIChatView *shared = nullptr;
    for (ChatPaneHost *host : hosts())
        if (DesktopAIChatView *page = host->page(); current(page))
            shared = page;
    hosts().push_back(this);
    _adopt(shared ? shared : new DesktopAIChatView(new DesktopAIChatController));
}

ChatPaneHost::~ChatPaneHost()
{
    auto &list = hosts();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    DesktopAIChatView *held = page();
    // No service lookup here: this may run while the program shuts down.
    if (held && !list.empty() && held->controller()->serviceAlive())
        list.back()->_adopt(held);
}

DesktopAIChatView *ChatPaneHost::page() const
{
    return findChild<DesktopAIChatView *>(QString(), Qt::FindDirectChildrenOnly);
}

void ChatPaneHost::_adopt(DesktopAIChatView *page)
{
    const bool moved = page->parentWidget() != nullptr;
    layout()->addWidget(page);
    page->show();
    if (!moved)
        return;
    // The reply goes on here; so does the person's typing into it, whatever
    // the page that came with the navigation focuses.
    ChatPaneFocusKeeper *keeper = keeperOf(page);
    if (!replying(page)) {
        keeper->release();
        return;
    }
    // Placed in its frame only once the factory that made this pane returns.
    QPointer<ChatPaneHost> self(this);
    QPointer<ChatPaneFocusKeeper> guard(keeper);
    QMetaObject::invokeMethod(
        this,
        [self, guard] {
        if (!self || !guard || guard->parent() != self->page())
            return;
        QWidget *frame = DesktopPageWrapper::of(self);
        guard->keep(frame ? frame : self->window());
        },
        Qt::QueuedConnection);
}

} // namespace tavrio
