#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace agent {
struct AiEmployeeEntity;
}

namespace tavrio::mobile {

class ChatViewController;

// What the chat page hands its popups; each popup closes itself before it runs one.
struct ChatToolsSheetActions
{
    std::function<void()> openModelSheet;
    std::function<void()> openProjectPicker;
    std::function<void()> openPendingFilesSheet;
    std::function<void()> pickFiles;
};

struct MoreActionsSheetActions
{
    std::function<void()> employeeDetail;
    std::function<void()> stopTask;
    std::function<void()> switchDevice;
    std::function<void()> modelConfig;
    std::function<void()> clearSession;
};

// The chat page's sheets and dialogs, each opened over the given page.
void showChatToolsSheet(QWidget *page, ChatViewController *chat, ChatToolsSheetActions actions);
void showModelSelectorSheet(QWidget *page, ChatViewController *chat, std::function<void()> manage);
void showPendingFilesSheet(QWidget *page, ChatViewController *chat, std::function<void()> pickFiles);
void showMoreActionsSheet(QWidget *page, ChatViewController *chat, MoreActionsSheetActions actions);
// True once the session was cleared; false when cancelled.
QCoro::Task<bool> showClearSessionDialog(QWidget *page, ChatViewController *chat);
void showDeviceSwitchDialog(QWidget *page, const agent::AiEmployeeEntity &employee,
                            std::function<QCoro::Task<void>()> afterSwitch);

} // namespace tavrio::mobile
