#pragma once

#include "app/view/desktop/ai/employee/chat/chat_stack_actions.h"
#include "app/view/desktop/ai/employee/chat/pending_files_popup.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tavrio {

class ChatInputEditor;
class ChatViewController;
class ComposerActionChip;

// The floating composer: a rounded card with the work toolbar (spec, todo,
// file operations, send file) over the chat input editor, and a strip on its
// top edge that resizes the editor when dragged.
class ChatInputSection final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 720;
    static constexpr int kHotspotHeight = 14;

    ChatInputSection(ChatViewController *chat, const ChatStackActions &actions, double editorHeight,
                     std::function<void(double delta)> onEditorHeightDragDelta, QWidget *parent = nullptr);

    void setEditorHeight(double height);
    ChatInputEditor *editor() const { return _editor; }
    ComposerActionChip *sendFileChip() const { return _sendFile; }
    QWidget *hotspot() const { return _hotspot; }
    QWidget *card() const { return _card; }
    // The file dialog; tests hand in their own picks.
    static void setFilePickerForTesting(PendingFilesPopup::PickFiles pick);
    static QCoro::Task<QStringList> pickFiles(QWidget *context);
    PendingFilesPopup *popup() const { return _popup && _popup->isVisible() ? _popup.data() : nullptr; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void syncFromChat();
    void tapSendFile();
    QCoro::Task<void> pickAndAdd();
    QRect cardRect(int width) const;

    QPointer<ChatViewController> _chat;
    ChatStackActions _actions;
    QWidget *_card = nullptr;
    QWidget *_hotspot = nullptr;
    ChatInputEditor *_editor = nullptr;
    ComposerActionChip *_sendFile = nullptr;
    QPointer<PendingFilesPopup> _popup;
    double _editorHeight;
    bool _lastSending = false;
    int _lastPending = -1;
};

} // namespace tavrio
