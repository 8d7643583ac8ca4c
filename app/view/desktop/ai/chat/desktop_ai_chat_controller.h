#pragma once

#include "app/service/ai/ai_provider_config.h"
#include "app/service/ai/chat_session.h"
#include "app/service/ai/context_service.h"
#include "app/service/employee_chat/markdown_viewer_handle.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QDateTime>
#include <QMap>
#include <QPointer>

#include <memory>

namespace tavrio {

class ChatService;
class ChatSessionController;

// The standalone AI chat: the space's direct chat sessions, the current one
// (kept by the chat service) and a session controller per session shown.
class DesktopAIChatController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    explicit DesktopAIChatController(ChatService *chatService = nullptr, QObject *parent = nullptr);
    ~DesktopAIChatController() override;

    ChatService &chatService;
    QList<std::shared_ptr<ChatSession>> sessions;

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;
    void onDispose() override;

    std::shared_ptr<ChatSession> currentSession() const;
    // False once the chat service this page was made with is gone.
    bool serviceAlive() const { return !_serviceAlive.expired(); }
    QCoro::Task<void> createNewSession();
    QCoro::Task<void> switchSession(QString sessionId);
    QCoro::Task<void> deleteSession(QString sessionId);
    QCoro::Task<void> onModelConfigChanged(AIProviderConfig config);
    void openSettings();
    // Created on first request for the current session and kept.
    ChatSessionController *getCurrentSessionController();
    ChatSessionController *sessionController(const QString &sessionId) const;

    static QString getSessionPreview(const ChatSession &session);
    static QString getSessionTime(const ChatSession &session, const QDateTime &now = QDateTime::currentDateTime());
    // The menu's title: a "新对话" session goes by its preview.
    static QString formatSessionTitle(const ChatSession &session);

    // Done once the first load of a mounting has finished.
    bool loaded() const { return _loaded; }

private:
    QCoro::Task<void> _loadSessionsAndRestore();
    QCoro::Task<void> _createNewSession();
    QCoro::Task<void> _loadSessions();
    void _cleanupMarkdownControllers();

    QMap<QString, QPointer<ChatSessionController>> _sessionControllers;
    QMap<QString, std::shared_ptr<MarkdownViewerHandle>> _markdownControllers;
    ContextService::Listener _contextListener;
    // Expires with the service, which a reset may delete under this controller.
    std::weak_ptr<bool> _serviceAlive;
    bool _loaded = false;
};

} // namespace tavrio
