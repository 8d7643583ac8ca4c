/*
 * Awaits the chat's clearing and closes the dialog with true only if that succeeded. After the
 * await it uses just local variables, so the controller itself may be gone by then.
 */
#include "app/view/mobile/ai/chat/popup/clear_session_dialog_controller.h"

#include "app/service/ai/ai_logger.h"
#include "app/service/employee_chat/chat_controller_base.h"
#include "app/view/mobile/ai/chat/popup/chat_popup_route.h"
#include "base/error.h"

namespace tavrio::mobile {

ClearSessionDialogController::ClearSessionDialogController(ChatControllerBase *chat, QObject *parent)
    : MvcContextController(parent), _chat(chat)
{
}

QCoro::Task<void> ClearSessionDialogController::clearSession(QWidget *dialogContext)
{
    QPointer<QWidget> dialog(dialogContext);
    try {
        QPointer<ChatControllerBase> chat = _chat;
        // A chat that has gone is thrown into the handler below, so it is logged like a failed
        // clearing.
        if (!chat)
            throw base::Error(QStringLiteral("会话已关闭"));
        co_await chat->clearCurrentSession();
        AILogger::info(QStringLiteral("会话已清空"));
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("清空会话失败"), base::errorMessage(e));
        co_return;
    }
    // The user may have closed the dialog during the await.
    if (dialog && chat_popup_route::isShown(dialog))
        chat_popup_route::closeWith(dialog, true);
}

} // namespace tavrio::mobile
