#pragma once

#include "app/service/ai/chat_message.h"
#include "app/service/employee_chat/message_group.h"
#include "app/view/mobile/ai/chat/full_content/message_action_sheet.h"
#include "app/view/mobile/ai/chat/mobile_chat_palette.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QLabel;
class QPlainTextEdit;
class QStackedWidget;

namespace tavrio {
class ChatViewPageActions;
class ChatNotifier;
struct SpecSummaryItem;
struct TodoSummaryItem;
} // namespace tavrio

namespace tavrio::mobile {

class ChatViewController;
class MobileChatAvatar;
class MobileChatItemFactory;
class MobileChatListView;

// "/mobile/ai/chat/:sessionId": the chat with one AI employee on a phone. The
// message list fills the page; a floating header (back, avatar, name with
// device and tokens, more) lies over its top and a floating composer (files,
// tools, text, voice, send) over its bottom. Everything is drawn in the chat's
// own palette derived from the application's theme.
class MobileAiChatPage final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeaderHeight = 56;
    static constexpr int kComposerInset = 68;
    static constexpr int kComposerInsetWithFiles = 112;

    // Takes the controller and starts its session (tests may hand in a
    // controller whose state they set themselves).
    explicit MobileAiChatPage(ChatViewController *chat, QWidget *parent = nullptr, bool startSession = true);
    ~MobileAiChatPage() override;

    ChatViewController *controller() const { return _chat; }
    const MobileChatPalette &chatPalette() const { return _palette; }

    // What the tests read and press.
    MobileChatListView *list() const { return _list; }
    QStackedWidget *body() const { return _body; }
    QPlainTextEdit *input() const { return _input; }
    QAbstractButton *sendButton() const { return _send; }
    QAbstractButton *sendFileButton() const { return _sendFile; }
    QAbstractButton *toolsButton() const { return _tools; }
    QAbstractButton *moreButton() const { return _more; }
    QAbstractButton *identityButton() const { return _identity; }
    QWidget *pendingFilesBar() const { return _pendingBar; }
    MobileChatAvatar *headerAvatar() const { return _avatar; }
    QString titleText() const;
    QString subtitleText() const;
    QString identityToolTip() const;
    bool sendEnabled() const;
    bool sendIsStop() const;
    QString bodyPage() const; // "loading", "empty" or "list"

    // The platform's file picker; tests put their own.
    void setFilePickerForTesting(std::function<QStringList()> picker) { _picker = std::move(picker); }

    // What the message action sheet of a long-pressed message may do here:
    // delete for the user's messages, resend for their failed ones.
    MessageActionHandlers messageActionHandlers(const ChatMessage &message, bool isUser);

    QCoro::Task<void> handlePickFile();
    void sendInputText(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void applyChatTheme();
    // After a theme switch: the page's own colours, then every built row made again.
    void restyleForTheme();
    void rebuild();
    void layoutLayers();
    void refreshHeader();
    void refreshComposer();
    void refreshPendingBar();
    void refreshList();
    // False: the rows must be listed again from the groups.
    bool refreshListInPlace();
    void fitInput();
    void toast(const QString &text);

    void handleBack();
    void showMoreActionSheet();
    void showDeviceSwitchDialog();
    void openModelConfig();
    QCoro::Task<void> handleClearSession();
    void showChatToolsSheet();
    void showPendingFilesSheet();
    void showModelBottomSheet();
    void showProjectPicker();
    void handleMessageLongPress(const ChatMessage &message, bool isUser);
    void openTodoDetail(const TodoSummaryItem &item);
    void openSpecEdit(const SpecSummaryItem &item);

    QPointer<ChatViewController> _chat;
    MobileChatPalette _palette;
    std::unique_ptr<ChatViewPageActions> _actions;
    std::unique_ptr<MobileChatItemFactory> _factory;
    std::unique_ptr<ChatNotifier> _notifier;
    std::function<QStringList()> _picker;

    QWidget *_frame = nullptr;
    QWidget *_header = nullptr;
    QWidget *_composer = nullptr;
    QStackedWidget *_body = nullptr;
    MobileChatListView *_list = nullptr;
    QAbstractButton *_back = nullptr;
    QAbstractButton *_identity = nullptr;
    MobileChatAvatar *_avatar = nullptr;
    QLabel *_title = nullptr;
    QLabel *_loadingText = nullptr;
    QLabel *_subtitle = nullptr;
    QAbstractButton *_more = nullptr;
    QWidget *_pendingBar = nullptr;
    QAbstractButton *_sendFile = nullptr;
    QAbstractButton *_tools = nullptr;
    bool _focusedOnce = false;
    QPlainTextEdit *_input = nullptr;
    QAbstractButton *_voice = nullptr;
    QAbstractButton *_send = nullptr;
    QString _avatarName;
    QString _avatarImage;
    bool _settingText = false;
    bool _rebuildQueued = false;
    // The groups the list rows were last made from, and how many rows they gave.
    QList<MessageGroup> _shownGroups;
    qsizetype _shownGroupRows = 0;
    bool _shownSending = false;
    int _shownUsageRevision = -1;
};

} // namespace tavrio::mobile
