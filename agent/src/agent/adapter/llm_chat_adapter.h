#pragma once

#include "agent/src/agent/adapter/provider_config.h"
#include "agent/src/agent/adapter/retry_util.h"
#include "agent/src/agent/adapter/session_memory_manager.h"
#include "agent/src/agent/adapter/stream_response.h"
#include "agent/src/agent/client/llm_chat_client.h"
#include "agent/src/agent/tool/tool_result.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace agent {

class AgentTool;
class ContextCompressor;
class CancellationToken;
class ToolRegistry;
class ToolPermissionManager;

struct RetryStatus
{
    bool isRetrying = false;
    std::optional<int> attempt;
    std::optional<int> maxRetries;
    std::optional<int> delayMs;
    std::optional<QString> error;
    std::optional<QStringList> errors;
    std::optional<bool> contextOverflow;
    std::optional<bool> contextCompressed;
};

// The conversation engine of one AI employee on one device.
class LlmChatAdapter final
{
public:
    using StreamSink = std::function<void(const StreamResponse &)>;
    // Gives the deny reason, or nothing when the tool may run.
    using PermissionCheck =
        std::function<QCoro::Task<std::optional<QString>>(std::shared_ptr<AgentTool> tool, base::Json arguments)>;

    LlmChatAdapter();
    ~LlmChatAdapter();
    LlmChatAdapter(const LlmChatAdapter &) = delete;
    LlmChatAdapter &operator=(const LlmChatAdapter &) = delete;

    void setChatCapability(std::shared_ptr<LlmChatClient> capability, std::optional<ProviderConfig> config);
    // Throws the validation or build error; the earlier provider then stays. The network manager must outlive the adapter.
    void updateProvider(const base::Json &map, QNetworkAccessManager *network);
    std::optional<base::Json> getProviderConfig() const;
    static ProviderConfig _withClientDefaults(ProviderConfig config);
    // The client for a configuration: its defaults, reasoning off, a recognised effort, requests logged.
    static std::shared_ptr<LlmChatClient> _buildChatCapability(const ProviderConfig &config,
                                                               QNetworkAccessManager *network);
    // Creates the employee's session and fills it from the message store.
    QCoro::Task<void> initSession(QString employeeUuid);
    // A new agent has no turn running: the stored turn an earlier run left
    // unfinished (a quit while a card waited, a process killed mid-turn) reads
    // as interrupted, and its unanswered tool calls as cancelled, instead of
    // running for ever. Settling again changes nothing.
    QCoro::Task<void> settleUnfinishedTurns();
    // The question of a turn cut short (the app ends while it runs) reads as
    // interrupted in the store; the write runs behind, as every other does.
    void markQuestionInterrupted(const QString &messageId);
    // The question of a turn (a person's message or a scheduled task's
    // record) stored with how its turn goes now; nothing when it reads so.
    void settleQuestion(const QString &questionId, MessageStatus status);
    void configurePersistence(QString deviceId, MessageStoreService *messageStore);
    void setToolRegistry(std::shared_ptr<ToolRegistry> registry) { _toolRegistry = std::move(registry); }
    void setPermissionCheck(PermissionCheck check) { _permissionCheck = std::move(check); }
    // Checks every tool that needs permission through the manager; a denial gives its reason.
    void setPermissionManager(std::shared_ptr<ToolPermissionManager> manager);
    void setContext(const base::Json &context);
    void updateProjectContext(const std::optional<base::Json> &project);
    const std::optional<base::Json> &context() const { return _context; }
    void clearContext() { _context.reset(); }
    void removeContextEntries(const QStringList &keys);
    // Waits between empty replies and between retries; tests pass one that only
    // records. Without one a wait is real, and a stop of the turn ends it at once.
    void setSleeper(RetryUtil::Sleeper sleeper) { _sleep = std::move(sleeper); }
    SessionMemoryManager &sessionMemory() { return _sessionMemory; }
    bool isStreaming() const { return _isStreaming; }
    ContextCompressor *contextCompressor() const { return _contextCompressor.get(); }
    const QList<std::shared_ptr<AgentTool>> &activeTools() const { return _activeTools; }

    // Runs one turn; items go to the sink as they happen and the task ends with the turn.
    QCoro::Task<void> streamMessage(MessageInput input, StreamSink sink,
                                    CancellationToken *cancellationToken = nullptr);
    void stopStreaming();
    void dispose();
    // A stop that follows stores nothing of the running round: a clear or a
    // delete must not bring back a reply into the chat it empties.
    void discardRunningReply() { ++_discards; }

    // Operations on the employee's conversation outside a turn.
    QCoro::Task<QList<ChatMessage>> getSessionMessages(QString employeeUuid);
    bool removeMessageFromMemory(const QString &messageId);
    QCoro::Task<void> deleteMessage(QString messageId);
    QCoro::Task<void> clearCurrentSession();
    QCoro::Task<void> injectAssistantMessage(QString messageId, QString content);
    void injectSystemMessage(const QString &messageId, const QString &content);
    // One question outside any conversation; an empty text after exhausted retries.
    QCoro::Task<QString> invokeOnce(QString prompt);
    std::function<QCoro::Task<void>(const QString &employeeUuid, qint64 maxSeq)> onSessionCleared;

    std::function<void(const ToolEvent &)> onToolEvent;
    std::function<void(const QString &)> onTextDelta;
    std::function<void(const QString &)> onThinkingDelta;
    std::function<void(const LlmUsage &)> onUsage;
    std::function<void(const QString &status, const std::optional<QString> &content)> onStreamEnd;
    std::function<void(const RetryStatus &)> onRetryStatusChanged;

    static base::Json _parseArguments(const QString &json);
    // The same, off the window's thread for a long text.
    static QCoro::Task<base::Json> _parseArgumentsAwaited(QString json);
    static QStringList _validateLlmMessageSequence(const QList<LlmMessage> &messages);

private:
    struct LlmStreamResult;
    struct ToolExecResult;
    struct ToolExecSummary;
    struct DuplicateCheckResult;
    struct CallState;

    // Opening a turn and one model call.
    std::optional<QString> validateStreamReady() const;
    void addUserMessage(const MessageInput &input);
    QCoro::Task<LlmStreamResult> callLlmStream(QSet<QString> knownToolCallIds, QPointer<CancellationToken> token,
                                               bool hasTools, std::function<void(const QString &)> onChunk,
                                               const bool *cancelRequested, QString systemPrompt);
    std::optional<QString> rebuildLlmRequest(CallState &state, const QSet<QString> &knownToolCallIds,
                                             const QString &systemPrompt, bool hasTools);
    QCoro::Task<LlmResponse> callNonStreamingLlm(CallState &state, std::function<void(const QString &)> onChunk);
    QCoro::Task<LlmResponse> callStreamingLlm(CallState &state, QPointer<CancellationToken> token,
                                              const bool *cancelRequested,
                                              std::function<void(const QString &)> onChunk);
    void _logDiagnosticSequence(const QList<LlmMessage> &messages) const;
    void prepareCompression(const QString &systemPrompt);
    bool compressAfterContextOverflow(CallState &state, std::exception_ptr error, const QSet<QString> &knownToolCallIds,
                                      const QString &systemPrompt, bool hasTools);

    // The tool-calling loop's helpers.
    QCoro::Task<ToolExecSummary> executeToolCalls(QList<LlmToolCall> calls, QSet<QString> &alreadyCallsSet,
                                                  QPointer<CancellationToken> token, bool cancelRequested);
    QCoro::Task<ToolExecResult> executeSingleTool(base::Json arguments, LlmToolCall call,
                                                  std::shared_ptr<AgentTool> tool, QPointer<CancellationToken> token);
    static DuplicateCheckResult checkDuplicateToolCalls(const QList<LlmToolCall> &calls,
                                                        const std::optional<QString> &lastSignature, int currentCount);
    // `at` dates the results' row; now when none is given.
    void persistToolResults(const QList<ToolResult> &results, std::optional<base::DateTime> at = std::nullopt);
    static QList<ToolResult> _resultsInOrder(const QList<LlmToolCall> &calls, const QHash<QString, ToolResult> &byId);
    QString _buildSystemPrompt() const;
    // The running turn's waits: the one set, or a real wait its stop ends.
    RetryUtil::Sleeper _waits() const;
    void storeMessage(const ChatMessage &message);
    void _storeInterrupted(SessionHistory &history, const ChatMessage &question);
    void _storeSettled(SessionHistory &history, const ChatMessage &question, MessageStatus status);
    QCoro::Task<void> runTurn(MessageInput input, StreamSink sink, QPointer<CancellationToken> token);

    std::shared_ptr<LlmChatClient> _chatCapability;
    std::optional<ProviderConfig> _providerConfig;
    SessionMemoryManager _sessionMemory;
    std::optional<QString> _currentEmployeeUuid;
    std::optional<QString> _deviceId;
    std::optional<base::Json> _context;
    bool _isStreaming = false;
    std::shared_ptr<ToolRegistry> _toolRegistry;
    PermissionCheck _permissionCheck;
    QList<std::shared_ptr<AgentTool>> _activeTools;
    std::optional<AbortHandle> _cancelToken;
    quint64 _discards = 0;
    RetryUtil::Sleeper _sleep;
    std::unique_ptr<ContextCompressor> _contextCompressor;
};

} // namespace agent
