#pragma once

#include "app/service/ai/chat_session.h"
#include "app/service/ai/context_service.h"
#include "app/widgets/ai/chat_message_bubble/chat_page_actions.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QMap>

#include <memory>

namespace tavrio {

class ChatModelSelector;
class ChatProjectSelector;
class ChatService;

// One session of the direct chat path: sends through the space's chat
// service, follows the reply, and turns the tools' permission questions into
// cards of the conversation while a view shows it.
class ChatSessionController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin, public ChatPageActions
{
    Q_OBJECT

public:
    static constexpr int kMarkdownLimit = 50;

    explicit ChatSessionController(QString sessionId, ChatService *chatService = nullptr, QObject *parent = nullptr);
    ~ChatSessionController() override;

    const QString sessionId;
    bool isSending = false;
    int generatedFilesCount = 0;

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;
    void onDispose() override;

    ChatService &chatService();
    std::shared_ptr<ChatSession> currentSession();
    // The session's messages, and the reply under way as a streaming message after them.
    QList<ChatMessage> messages();
    // The reply under way as it has streamed since its last stored step.
    std::optional<ChatMessage> streamingMessage();
    ChatModelSelector *modelSelector();
    ChatProjectSelector *projectSelector();

    QCoro::Task<void> streamMessage(QString text);
    QCoro::Task<void> stopStreaming();
    void showGeneratedFiles() const;
    int markdownControllerCount() const { return int(_markdownControllers.size()); }

    // ChatPageActions
    QCoro::Task<void> sendMessage(QString text) override;
    QCoro::Task<void> handleConfirmDecision(QString requestId, QString selectedOption) override;
    QCoro::Task<void> handlePermissionDecision(QString requestId, PermissionDecision decision,
                                               std::optional<CommandApprovalMode> commandMode = std::nullopt,
                                               std::optional<QString> customPattern = std::nullopt) override;
    std::shared_ptr<MarkdownViewerHandle> getOrCreateMarkdownController(const QString &key,
                                                                        const MarkdownFactory &factory) override;
    std::shared_ptr<MarkdownViewerHandle> getMarkdownController(const QString &key) const override;
    void openSpecItem(const base::Json &) override {}
    void openTodoItem(const base::Json &) override {}

signals:
    // More reply text arrived; the view grows the streaming message alone.
    void streamingTextChanged();

private:
    QCoro::Task<void> _handlePermissionRequest(std::shared_ptr<PermissionRequest> request);
    void _cleanupMarkdownControllers();

    ChatService *_chatService;
    // Expires with the service, which a reset may delete under this controller.
    std::weak_ptr<bool> _serviceAlive;
    QMap<QString, std::shared_ptr<MarkdownViewerHandle>> _markdownControllers;
    std::unique_ptr<ChatModelSelector> _modelSelector;
    std::unique_ptr<ChatProjectSelector> _projectSelector;
    ContextService::Listener _contextListener;
    // The permission service keeps its listeners; this flag turns ours off.
    std::shared_ptr<bool> _subscribed;
};

} // namespace tavrio
