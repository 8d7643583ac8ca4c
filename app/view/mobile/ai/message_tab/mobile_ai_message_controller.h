#pragma once

#include "app/view/mobile/ai/session_list/mobile_session_list_controller.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QPointer>

namespace tavrio {

// The main screen's "消息" tab: the sessions' controller, the embedded
// employee list's controller and the sub-tab the tab opens on.
class MobileAiMessageController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    static inline const QString kEmployeeListRoute = QStringLiteral("/mobile/ai/employee/list");
    static inline const QString kCreateEmployeeRoute = QStringLiteral("/mobile/ai/employee/create");
    static inline const QString kChatRoute = QStringLiteral("/mobile/ai/chat/");

    // Without a session controller, a fresh one of the current space.
    explicit MobileAiMessageController(int currentTab = 0, mobile::SessionListController *sessions = nullptr,
                                       QObject *parent = nullptr);
    ~MobileAiMessageController() override;

    mobile::SessionListController *sessionListController() const { return _sessions; }
    // The controller of the embedded employee list, once its page is built.
    ui_kit::MvcController *employeeListController() const { return _employees; }
    void setEmployeeListController(ui_kit::MvcController *controller) { _employees = controller; }

    int currentTab() const { return _currentTab; }
    // Only the sub-tab buttons call it; anything but 1 means "消息".
    void switchTab(int index);

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

private:
    QPointer<mobile::SessionListController> _sessions;
    QPointer<ui_kit::MvcController> _employees;
    int _currentTab;
};

} // namespace tavrio
