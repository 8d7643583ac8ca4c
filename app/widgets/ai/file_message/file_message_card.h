#pragma once

#include "app/service/ai/chat_message.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

class QVBoxLayout;

namespace tavrio {

class ChatPageActions;
class FileMessageCardState;

// One file message of an employee chat: the image preview, the audio or
// video player, or a file row, and the fetch from the device that holds the
// file until it is local. The file action menu acts on the local file.
class FileMessageCard final : public QWidget
{
    Q_OBJECT

public:
    FileMessageCard(const ChatMessage &message, bool isLocalFile, QWidget *parent = nullptr);
    // As the chat pages build it: the file is local when the message names no
    // source device or this device.
    FileMessageCard(const ChatMessage &message, ChatPageActions *actions, QWidget *parent = nullptr);
    ~FileMessageCard() override;

    static bool isLocalFileMessage(const ChatMessage &message);

    FileMessageCardState &state() const { return *_state; }
    // The part shown now (file row, image view, placeholder or player).
    QWidget *content() const { return _content; }

    void startDownload();
    QCoro::Task<void> showFileActionMenu();
    void showImagePreview();

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _rebuild();

    FileMessageCardState *_state;
    QVBoxLayout *_layout;
    QWidget *_content = nullptr;
};

} // namespace tavrio
