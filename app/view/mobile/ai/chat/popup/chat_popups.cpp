#include "app/view/mobile/ai/chat/popup/chat_popups.h"

// Placeholders until the sheets exist: each opens nothing.
namespace tavrio::mobile {

void showChatToolsSheet(QWidget *, ChatViewController *, ChatToolsSheetActions) {}
void showModelSelectorSheet(QWidget *, ChatViewController *, std::function<void()>) {}
void showPendingFilesSheet(QWidget *, ChatViewController *, std::function<void()>) {}
void showMoreActionsSheet(QWidget *, ChatViewController *, MoreActionsSheetActions) {}

QCoro::Task<bool> showClearSessionDialog(QWidget *, ChatViewController *)
{
    co_return false;
}

void showDeviceSwitchDialog(QWidget *, const agent::AiEmployeeEntity &, std::function<QCoro::Task<void>()>) {}

} // namespace tavrio::mobile
