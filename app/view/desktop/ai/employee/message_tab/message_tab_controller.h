#pragma once

#include <qcoro/qcorotask.h>

#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_tab.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace ui_kit {
class SplitLayoutController;
}

namespace tavrio {

class AIDeviceClient;
class DetailPanelController;
class SessionListController;
class SyncTimers;
struct SpecSummaryItem;
struct TodoSummaryItem;

// View 0 of the AI team page: the sidebar's sessions, the chat of the selected
// session and the detail panel beside it. It notifies the page's root
// controller only; the chat's own view listens to the chat itself.
class MessageTabController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageTabController)

public:
    static constexpr double kDetailPanelMinWidth = 350;
    static inline const QString kSessionMissing = QStringLiteral("会话不存在");
    static inline const QString kSelectFailed = QStringLiteral("选中会话失败");
    static inline const QString kCreateFailed = QStringLiteral("创建会话失败");
    static inline const QString kContactFailed = QStringLiteral("从通讯录发消息失败");
    static inline const QString kClearFailed = QStringLiteral("清空会话失败");

    // Builds the chat of a selected session (employee id, session id).
    using ChatFactory = std::function<ChatViewController *(const QString &employeeId, const QString &sessionId)>;

    explicit MessageTabController(AIDeviceClient *client = nullptr, SyncTimers *timers = nullptr,
                                  QObject *parent = nullptr);
    ~MessageTabController() override;

    SessionListController *sessionListController() const { return _sessions; }
    DetailPanelController *detailPanelController() const { return _detail; }
    ui_kit::SplitLayoutController *chatSplit() const { return _chatSplit; }
    // The chat of the selected session; its view releases it when replaced.
    ChatViewController *chatViewController() const { return _chat.data(); }
    void setChatFactory(ChatFactory factory) { _chatFactory = std::move(factory); }
    // Files waiting to go with the open chat's next message.
    int pendingFileCount() const { return _chat ? _chat->pendingFileCount() : 0; }

    void selectSession(const QString &sessionId);
    QCoro::Task<void> sendMessageFromContact(QString employeeId);
    QCoro::Task<void> openTodoPanel();
    QCoro::Task<void> openSpecPanel();
    void openTodoDetail(const TodoSummaryItem &item);
    void openSpecDetail(const SpecSummaryItem &item);
    void togglePanel();
    QCoro::Task<void> clearCurrentSession();
    void setSearchKeyword(const QString &keyword);

Q_SIGNALS:
    void changed();

private:
    // Opens the detail pane at its last width, at least its minimum.
    void _openDetailPane();
    QPointer<agent::CachedAgentProxy> _chatProxy() const;
    int _tabIndexOf(DetailTabType type) const;
    QCoro::Task<QList<SpecItemData>> _loadSpecs(QPointer<agent::CachedAgentProxy> proxy);
    QCoro::Task<void> _loadAndOpenTodo(QString topicId, QString title);
    QCoro::Task<void> _loadAndOpenSpec(QString specId, QString title);
    void _syncPanelFlag();
    void _onChatViewChanged() { Q_EMIT changed(); }
    void _onSessionDeleteStarted(const QString &sessionId);

    AIDeviceClient *_client;
    SyncTimers *_timers;
    SessionListController *_sessions;
    DetailPanelController *_detail;
    ui_kit::SplitLayoutController *_chatSplit;
    QPointer<ChatViewController> _chat;
    QPointer<ChatViewController> _observedChat;
    QMetaObject::Connection _observed;
    ChatFactory _chatFactory;
};

} // namespace tavrio
