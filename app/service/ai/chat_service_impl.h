#pragma once

#include "app/service/ai/chat_service.h"

#include "base/async_mutex.h"
#include "base/sql/row_map.h"

#include <QMap>
#include <QSet>

namespace base {
class ExitHold;
}

namespace local_store {
class LocalAIChatService;
}

namespace tavrio {

class AIConfigService;

// The chat service of one space. The session map is the truth once started;
// the space's chat store is rewritten after each change.
class ChatServiceImpl final : public ChatService
{
public:
    explicit ChatServiceImpl(QString spaceId, std::shared_ptr<ChatToolRunner> tools = nullptr,
                             ChatPendingRequests *pending = nullptr);
    ~ChatServiceImpl() override;

    // What services made by the factory use: the function dispatcher and the
    // permission service install themselves here.
    static void setDefaultToolRunner(std::shared_ptr<ChatToolRunner> tools);
    static void setDefaultPendingRequests(ChatPendingRequests *pending);

    QCoro::Task<void> setProvider(AIProviderConfig config) override;
    QCoro::Task<void> streamMessage(QString text, StepSink sink, TextDeltaSink onTextDelta = {}) override;
    QString streamingText(const QString &sessionId) const override;
    QCoro::Task<void> generateTitle(std::shared_ptr<ChatSession> session) override;
    QCoro::Task<void> stopStreaming() override;
    std::optional<ChatContext> currentContext() const override;

    QCoro::Task<QList<std::shared_ptr<ChatSession>>> getSessions() override;
    QCoro::Task<std::shared_ptr<ChatSession>> getSession(QString sessionId) override;
    std::shared_ptr<ChatSession> getSessionSync(const QString &sessionId) const override;
    std::shared_ptr<ChatSession> currentSession() const override { return _currentSession; }
    QCoro::Task<std::shared_ptr<ChatSession>> createSession() override;
    QCoro::Task<void> setCurrentSession(QString sessionId) override;
    QCoro::Task<void> saveSessionHistory(std::shared_ptr<ChatSession> session) override;
    QCoro::Task<QList<std::shared_ptr<ChatSession>>> loadSessionHistory();
    QCoro::Task<void> deleteSession(QString sessionId) override;
    QCoro::Task<void> deleteSessionHistory(QString sessionId);

    const QString &spaceId() const { return _spaceId; }
    BaseAIProvider *provider() const { return _provider.get(); }

    // Row forms of the chat store.
    static base::RowMap sessionRow(const ChatSession &session);
    static base::RowMap messageRow(const ChatMessage &message, const QString &sessionId);
    ChatSession sessionFromRow(const base::RowMap &row) const;
    static ChatMessage messageFromRow(const base::RowMap &row);

private:
    QCoro::Task<void> _ensureInitialized();
    QCoro::Task<void> _loadAIConfig();
    void _restoreCurrentSession();
    std::unique_ptr<BaseAIProvider> _makeProvider(const AIProviderConfig &config) const;

    // A running turn of one session; stopping it ends its request at once and
    // makes every later step of it void.
    struct Turn
    {
        Turn();
        ~Turn();
        agent::AbortHandle abort;
        bool stopped = false;
        // Reply text that arrived since the turn's last step, which a stop keeps.
        QString streamed;
        // The turn's reply message while its text still comes in pieces.
        std::optional<QString> replyId;
        // The exit waits for the turn, which ends as soon as the exit begins:
        // what streamed is kept then, as a stop keeps it.
        std::unique_ptr<base::ExitHold> exitHold;
    };
    // Adds what streamed of a turn cut before its step came as a reply of its
    // session; `mark` tells how the turn ended (已打断 for a stop or a quit).
    static bool keepStreamed(ChatSession &session, Turn &turn,
                             MessageProcessingStatus mark = MessageProcessingStatus::none);
    // A stop or the exit ends the turn: what streamed is kept marked
    // interrupted (else its last reply is marked so), and the questions it
    // waits on close with their cards.
    void _closeTurn(ChatSession &session, Turn &turn);
    // The exit began while the turn ran: it stops and its session is saved with what streamed.
    QCoro::Task<void> _endTurnForExit(std::shared_ptr<ChatSession> session, std::shared_ptr<Turn> turn);

    QString _spaceId;
    std::shared_ptr<ChatToolRunner> _tools;
    ChatPendingRequests *_pending;
    AIConfigService &_configService;
    std::shared_ptr<BaseAIProvider> _provider;
    QMap<QString, std::shared_ptr<ChatSession>> _sessions;
    std::shared_ptr<ChatSession> _currentSession;
    QMap<QString, std::shared_ptr<Turn>> _turns; // by session id
    local_store::LocalAIChatService *_store = nullptr;
    std::optional<QString> _databasePath;
    // Shared with the coroutines that wait on it, so a service deleted while
    // one holds it is unlocked safely.
    std::shared_ptr<base::AsyncMutex> _startLock = std::make_shared<base::AsyncMutex>();
    // A save is four store calls; a later save or a delete must not run between them.
    std::shared_ptr<base::AsyncMutex> _saveLock = std::make_shared<base::AsyncMutex>();
    // Sessions deleted in this run: a save that lands after the delete (a
    // title answered late, a turn's last step) must not write one back.
    QSet<QString> _deletedSessionIds;
    bool _started = false;
};

} // namespace tavrio
