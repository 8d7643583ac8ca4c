#pragma once

#include "app/view/mobile/ai/chat/popup/chat_popups.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QPointer>

namespace tavrio {
class ChatControllerBase;
}

namespace tavrio::mobile {

// The more-actions sheet's logic: whether a task can be stopped, and the
// page's five actions, each run once the sheet has closed.
class MoreActionsSheetController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    MoreActionsSheetController(ChatControllerBase *chat, MoreActionsSheetActions actions, QObject *parent = nullptr);

    const MoreActionsSheetActions &actions() const { return _actions; }
    bool canStopTask() const;
    void runAction(QWidget *context, std::function<void()> action);

private:
    QPointer<ChatControllerBase> _chat;
    MoreActionsSheetActions _actions;
};

} // namespace tavrio::mobile
