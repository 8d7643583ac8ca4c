#pragma once

#include "app/view/desktop/ai/chat/chat_session_view.h"
#include "app/view/desktop/ai/chat/desktop_ai_chat_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QPointer>

class QVBoxLayout;

namespace tavrio {

class ChatSessionSelector;

// The standalone AI chat: a top bar with the session selector, new-session
// and settings buttons over the current session's view, or an empty state.
class DesktopAIChatView final : public ui_kit::MvcView<DesktopAIChatController>
{
    Q_OBJECT

public:
    explicit DesktopAIChatView(DesktopAIChatController *controller, QWidget *parent = nullptr);
    ~DesktopAIChatView() override;

    // Registers the route's page.
    static void registerPage();

    ChatSessionSelector *selector() const { return _selector; }
    ChatSessionView *sessionView() const { return _sessionView; }
    QWidget *emptyState() const { return _empty; }
    QWidget *topBar() const { return _topBar; }

protected:
    void build() override;
    void rebuild() override;

private:
    QWidget *buildTopBar();
    QWidget *buildEmptyState();
    void rebuildContent();

    QVBoxLayout *_column = nullptr;
    QWidget *_topBar = nullptr;
    ChatSessionSelector *_selector = nullptr;
    QPointer<ChatSessionView> _sessionView;
    QPointer<QWidget> _empty;
    bool _rebuilding = false;
};

} // namespace tavrio
