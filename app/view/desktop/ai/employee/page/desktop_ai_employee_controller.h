#pragma once

#include "app/service/employee_chat/chat_window_status.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

namespace ui_kit {
class SplitLayoutController;
}

namespace tavrio {

class AIDeviceClient;
class EmployeeTabController;
class MessageTabController;
class ProjectTabController;
class SkillTabController;
class SyncTimers;

// The root of the AI team page: the four views' controllers (sessions, employee,
// skills, projects), the page's three split layouts, the sidebar's fold state,
// the sidebar search over all four views, and the page-history entry's
// "sessionId" kept in step with the open chat.
class DesktopAiEmployeeController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopAiEmployeeController)

public:
    enum Tab { messages = 0, employee = 1, skills = 2, projects = 3 };
    static constexpr double kSidebarWidth = 320;
    static constexpr double kManagementListWidth = 320;
    static constexpr double kManagementListMinWidth = 260;

    explicit DesktopAiEmployeeController(AIDeviceClient *client = nullptr, SyncTimers *timers = nullptr,
                                         QObject *parent = nullptr);
    ~DesktopAiEmployeeController() override;

    // The breadcrumb's label after "AI 团队"; any other index is the project view's.
    static QString tabLabel(int tab);
    // The view the right side shows: an index out of range shows the projects.
    int shownTab() const;

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;
    void onDispose() override;

    void switchTab(int index);
    void toggleLeftPanel();
    void toggleSessionSection();
    void togglePinnedSessionSection();
    void toggleEmployeeSection();
    void searchSidebar(const QString &keyword);
    void clearSidebarSearch() { searchSidebar(QString()); }
    QCoro::Task<void> sendMessageToEmployee(QString employeeId);
    QCoro::Task<void> restoreRouteState(QString sessionId);
    void selectSkill(const QString &skillId);

    int currentTab = messages;
    bool isLeftPanelCollapsed = false;
    bool isSessionSectionCollapsed = false;
    bool isPinnedSessionSectionCollapsed = false;
    bool isEmployeeSectionCollapsed = false;
    bool isRestoringRoute = false;

    MessageTabController *messageTab() const { return _messageTab; }
    EmployeeTabController *employeeTab() const { return _employeeTab; }
    SkillTabController *skillTab() const { return _skillTab; }
    ProjectTabController *projectTab() const { return _projectTab; }
    ui_kit::SplitLayoutController *leftPanelSplit() const { return _leftPanelSplit; }
    ui_kit::SplitLayoutController *skillSplit() const { return _skillSplit; }
    ui_kit::SplitLayoutController *projectSplit() const { return _projectSplit; }
    int pageRefreshCount() const { return _refreshes; }

private:
    struct Summary
    {
        std::optional<QString> sessionId;
        int pendingFileCount = 0;
        std::optional<ChatWindowStatus> status;
        bool isSending = false;
        bool isDetailPanelOpen = false;
        bool operator==(const Summary &) const = default;
    };

    bool _ensureManagementSplitVisible(int index);
    void _bindChildListeners();
    void _unbindChildListeners();
    void _onMessageTabUpdate();
    void _refresh();

    MessageTabController *_messageTab;
    EmployeeTabController *_employeeTab;
    SkillTabController *_skillTab;
    ProjectTabController *_projectTab;
    ui_kit::SplitLayoutController *_leftPanelSplit;
    ui_kit::SplitLayoutController *_projectSplit;
    ui_kit::SplitLayoutController *_skillSplit;
    Summary _last;
    QList<QMetaObject::Connection> _childConnections;
    int _refreshes = 0;
};

} // namespace tavrio
