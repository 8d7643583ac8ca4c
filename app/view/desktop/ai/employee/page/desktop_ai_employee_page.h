#pragma once

#include "app/route/route_table.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QPointer>
#include <QStringList>

class QStackedWidget;

namespace tavrio {

class AiViewSwitchButton;
class DesktopAiEmployeeController;
class DesktopEmployeeChatStack;
class DesktopPageWrapper;
class DesktopSidebarSearchField;
class EmployeeEmptyState;
class EmployeeInfoController;
class EmployeeInfoView;
class SkillListPanel;
class SkillTabView;
class EmployeeListController;
class EmployeeListPanel;
class SessionListView;
class ZoltAppBar;

// The page of "/ai/employee", "AI 团队": the sidebar with its search, the
// 项目 and 技能 switches, the pinned and other sessions and the employees;
// on the right the chat beside its detail panel, the selected employee's
// info, the skill library or the projects.
class DesktopAiEmployeePage final : public ui_kit::MvcView<DesktopAiEmployeeController>
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("AI 团队");
    static inline const QString kSearchHint = QStringLiteral("搜索项目、技能、会话、员工...");
    static inline const QString kCollapseTip = QStringLiteral("折叠 AI 团队侧栏");
    static inline const QString kExpandTip = QStringLiteral("展开 AI 团队侧栏");
    static inline const QString kPinnedTitle = QStringLiteral("置顶");
    static inline const QString kSessionsTitle = QStringLiteral("会话");
    static inline const QString kProjects = QStringLiteral("项目");
    static inline const QString kSkills = QStringLiteral("技能");
    static inline const QString kChooseSession = QStringLiteral("选择一个会话开始对话");
    static inline const QString kChooseEmployee = QStringLiteral("选择一个员工查看信息");
    static constexpr double kContentMinWidth = 400;
    static constexpr double kSkillDetailMinWidth = 420;

    explicit DesktopAiEmployeePage(DesktopAiEmployeeController *controller, QWidget *parent = nullptr);
    ~DesktopAiEmployeePage() override;

    static void registerPage();
    // What a visit of the route asks for: the view to show, a skill to select,
    // the chat to reopen. The page and its controller stay; only these apply.
    void applyRouteInputs(const RouteInputs &inputs, bool firstBuild);
    // The arguments of the latest visit.
    const RouteInputs &routeInputs() const { return _routeInputs; }

    DesktopPageWrapper *frame() const;
    ZoltAppBar *appBar() const;
    QStringList breadcrumbTrail() const;
    DesktopSidebarSearchField *searchField() const { return _search; }
    AiViewSwitchButton *projectsButton() const { return _projectsButton; }
    AiViewSwitchButton *skillsButton() const { return _skillsButton; }
    SessionListView *pinnedSessions() const { return _pinned; }
    SessionListView *sessions() const { return _sessions; }
    EmployeeListController *listController() const;
    EmployeeListPanel *listPanel() const { return _employees; }
    QStackedWidget *rightSide() const { return _right; }
    // The empty state of the chat area, or of the employee view.
    EmployeeEmptyState *chatEmptyState() const { return _chatEmpty; }
    EmployeeEmptyState *emptyState() const { return _employeeEmpty; }
    // None until an employee was selected.
    EmployeeInfoView *infoView() const;
    // The chat area's stack while a chat is open.
    DesktopEmployeeChatStack *chatStack() const;
    SkillListPanel *skillListPanel() const { return _skillList; }
    SkillTabView *skillTabView() const { return _skillView; }
    void selectEmployee(const QString &employeeId);

protected:
    void build() override;
    void rebuild() override;

private:
    QWidget *_buildSider();
    QWidget *_buildChatSplit();
    QWidget *_buildEmployeeInfo();
    QWidget *_buildSkillView();
    QWidget *_buildProjectView();
    void _buildFrame();
    void _syncChat();
    void _syncEmployeeInfo();

    QPointer<DesktopPageWrapper> _frame;
    QPointer<QWidget> _body;
    RouteInputs _routeInputs;
    bool _built = false;
    bool _framePending = false;
    QStringList _shownTrail;
    bool _shownCollapsed = false;
    DesktopSidebarSearchField *_search = nullptr;
    AiViewSwitchButton *_projectsButton = nullptr;
    AiViewSwitchButton *_skillsButton = nullptr;
    SessionListView *_pinned = nullptr;
    SessionListView *_sessions = nullptr;
    EmployeeListPanel *_employees = nullptr;
    QStackedWidget *_right = nullptr;
    QStackedWidget *_chatArea = nullptr;
    EmployeeEmptyState *_chatEmpty = nullptr;
    QPointer<DesktopEmployeeChatStack> _chatPane;
    QPointer<ChatViewController> _shownChat;
    QStackedWidget *_employeeArea = nullptr;
    EmployeeEmptyState *_employeeEmpty = nullptr;
    QPointer<EmployeeInfoView> _info;
    QPointer<EmployeeInfoController> _shownInfo;
    SkillListPanel *_skillList = nullptr;
    SkillTabView *_skillView = nullptr;
};

} // namespace tavrio
