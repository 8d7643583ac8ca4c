/*
 * Declares the confirmation view together with its texts and width, which are public so that code
 * outside the class can use them, as showClearSessionDialog does with the width.
 */
#pragma once

#include "app/view/mobile/ai/chat/popup/clear_session_dialog_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

class QAbstractButton;

namespace tavrio::mobile {

// "清空会话": asks before every message of the current session goes.
class ClearSessionDialogView final : public ui_kit::MvcView<ClearSessionDialogController>
{
    Q_OBJECT

public:
    // In pixels; the function that opens the dialog passes it to the frame.
    static constexpr int kContentWidth = 320;
    static inline const QString kTitle = QStringLiteral("清空会话");
    static inline const QString kMessage = QStringLiteral("确定要清空当前会话的所有消息吗？此操作不可撤销。");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kConfirm = QStringLiteral("清空");

    explicit ClearSessionDialogView(ClearSessionDialogController *controller, QWidget *parent = nullptr);

    // Both accessors return null until build has created the buttons.
    QAbstractButton *cancelButton() const { return _cancel; }
    QAbstractButton *confirmButton() const { return _confirm; }

protected:
    void build() override;

private:
    QAbstractButton *_cancel = nullptr;
    QAbstractButton *_confirm = nullptr;
};

} // namespace tavrio::mobile
