#include "app/view/mobile/ai/message_tab/mobile_ai_message_controller.h"

#include "app/view/mobile/ai/session_list/mobile_session_list_controller.h"

namespace tavrio {

MobileAiMessageController::MobileAiMessageController(int currentTab, mobile::SessionListController *sessions,
                                                     QObject *parent)
    : MvcContextController(parent), _sessions(sessions ? sessions : new mobile::SessionListController),
      _currentTab(currentTab == 1 ? 1 : 0)
{
    _sessions->setParent(this);
}

MobileAiMessageController::~MobileAiMessageController() = default;

void MobileAiMessageController::switchTab(int index)
{
    _currentTab = index == 1 ? 1 : 0;
}

void MobileAiMessageController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    // The embedded employee list initialises its own controller when its page is built.
    if (_sessions)
        _sessions->onInit();
}

void MobileAiMessageController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<MobileAiMessageController *>(old);
    if (!previous)
        return;
    // The old controller is deleted after the hand-over; what it held lives on here.
    if (previous->_sessions) {
        if (_sessions && _sessions != previous->_sessions)
            _sessions->deleteLater();
        _sessions = previous->_sessions;
        _sessions->setParent(this);
    }
    _employees = previous->_employees;
    _currentTab = previous->_currentTab;
}

} // namespace tavrio
