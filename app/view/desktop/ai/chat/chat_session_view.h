#pragma once

#include "app/service/ai/ai_provider_config.h"
#include "app/view/desktop/ai/chat/chat_session_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QPointer>

#include <functional>
#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace tavrio {

class ChatInputEditor;
class ChatMessageBubble;
class TypingIndicator;

// The conversation of one session over its composer. The controller goes back
// to its keeper when the view goes, so switching away keeps it for next time.
class ChatSessionView final : public ui_kit::MvcView<ChatSessionController>
{
    Q_OBJECT

public:
    using ModelChanged = std::function<void(const AIProviderConfig &)>;
    static constexpr double kBubbleWidth = 0.72;
    static constexpr int kInputMaxWidth = 720;

    ChatSessionView(ChatSessionController *controller, QObject *keeper, ModelChanged onModelChanged,
                    QWidget *parent = nullptr);
    ~ChatSessionView() override;
    // No more rebuilds: the page around it is going.
    void shutDown() { *_alive = false; }

    ChatInputEditor *editor() const { return _editor; }
    QList<ChatMessageBubble *> bubbles() const;
    TypingIndicator *typingIndicator() const { return _typing; }
    // The empty state while the session shows no message.
    QWidget *emptyState() const { return _empty; }
    QScrollArea *scrollArea() const { return _scroll; }

    // Messages that show: all but text messages without shown text.
    static QList<ChatMessage> visibleMessages(const QList<ChatMessage> &messages);

protected:
    void build() override;
    void rebuild() override;

private:
    void watchSession();
    // Grows the reply under way in its own bubble; rebuilds when it has none yet.
    void growStreamingReply();
    void rebuildMessages();
    QWidget *buildInputSection();

    QPointer<QObject> _keeper;
    ModelChanged _onModelChanged;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    ChatSession *_watched = nullptr;
    QScrollArea *_scroll = nullptr;
    QWidget *_list = nullptr;
    QVBoxLayout *_listLayout = nullptr;
    QWidget *_empty = nullptr;
    TypingIndicator *_typing = nullptr;
    QPointer<ChatMessageBubble> _streaming;
    bool _growQueued = false;
    ChatInputEditor *_editor = nullptr;
};

} // namespace tavrio
