#include "app/view/desktop/ai/chat/chat_pane_host.h"

#include "app/service/ai/chat_service.h"
#include "app/view/desktop/ai/chat/chat_pane_focus_keeper.h"
#include "app/view/desktop/ai/chat/chat_session_controller.h"
#include "app/view/desktop/ai/chat/desktop_ai_chat_view.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "base/app_context.h"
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

// The page between panes: a frame is rebuilt, or a navigation's old frame goes,
// before the next frame's pane is built (that waits a turn), and a closed pane
// builds none. It waits hidden, its reply running, for the next pane to open;
// the window it last showed in, or the views' reset, ends it otherwise.
struct Parked
{
    QPointer<DesktopAIChatView> page;
    QMetaObject::Connection windowGone;
};

void dropParked();

Parked &parked()
{
    static Parked slot;
    [[maybe_unused]] static const bool registered = base::registerViewReset(&dropParked);
    return slot;
}

DesktopAIChatView *unpark()
{
    Parked &slot = parked();
    QObject::disconnect(slot.windowGone);
    return std::exchange(slot.page, nullptr).data();
}

void dropParked()
{
    delete unpark();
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
    if (DesktopAIChatView *waiting = unpark()) {
        if (!shared && current(waiting))
            shared = waiting;
        else
            waiting->deleteLater();
    }
    hosts().push_back(this);
    // Made here only when no page is under way anywhere.
    _adopt(shared ? shared : new DesktopAIChatView(new DesktopAIChatController), shared != nullptr);
}

ChatPaneHost::~ChatPaneHost()
{
    auto &list = hosts();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    DesktopAIChatView *held = page();
    // No service lookup here: this may run while the program shuts down.
    if (!held || !held->controller()->serviceAlive())
        return;
    if (!list.empty()) {
        list.back()->_adopt(held, true);
        return;
    }
    QWidget *shownIn = window();
    if (shownIn == this || base::AppContext::isShuttingDown())
        return;
    dropParked();
    keeperOf(held)->release();
    held->hide();
    held->setParent(nullptr);
    Parked &slot = parked();
    slot.page = held;
    slot.windowGone = connect(shownIn, &QObject::destroyed, held, [] { dropParked(); });
}

DesktopAIChatView *ChatPaneHost::page() const
{
    return findChild<DesktopAIChatView *>(QString(), Qt::FindDirectChildrenOnly);
}

void ChatPaneHost::_adopt(DesktopAIChatView *page, bool moved)
{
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
