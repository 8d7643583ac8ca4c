/*
 * Holds the page's shared state and passes changes on to the view. The tab controllers report
 * through their changed signals: three of them lead straight to _refresh, while the message tab's
 * signal is first compared with the last summary. Sidebar actions change a public field or a split
 * and then refresh. Route arguments come in through restoreRouteState, which may suspend while the
 * session list loads, and which holds back the write of the session id to the page history while
 * it selects.
 */
#include "app/view/desktop/ai/employee/page/desktop_ai_employee_controller.h"

#include "app/service/nav/navigation_helper.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/employee_list/employee_list_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_panel_controller.h"
#include "app/view/desktop/ai/employee/message_tab/message_tab_controller.h"
#include "app/view/desktop/ai/employee/page/employee_tab_controller.h"
#include "app/view/desktop/ai/employee/session_list/session_list_controller.h"
#include "app/view/desktop/ai/project/project_tab_controller.h"
#include "app/view/desktop/ai/skill_library/skill_tab_controller.h"
#include "ui_kit/utils/split_layout/split_layout_controller.h"

namespace tavrio {

namespace {

// Both sizes start at the same width and the minimum goes into defaultSize: the project split
// begins at 320 with 260 as its minimum.
ui_kit::SplitLayoutController *newSplit(QObject *parent, double size, double minimum)
{
    auto *split = new ui_kit::SplitLayoutController(parent);
    split->size = split->rememberedSize = size;
    split->defaultSize = minimum;
    return split;
}

} // namespace

DesktopAiEmployeeController::DesktopAiEmployeeController(AIDeviceClient *client, SyncTimers *timers, QObject *parent)
    : ui_kit::MvcContextController(parent), _messageTab(new MessageTabController(client, timers, this)),
      _employeeTab(new EmployeeTabController(client, timers, this)),
      _skillTab(new SkillTabController(client, timers, this)),
      _projectTab(new ProjectTabController(client, timers, this)),
      _leftPanelSplit(newSplit(this, kSidebarWidth, kSidebarWidth)),
      _projectSplit(newSplit(this, kManagementListWidth, kManagementListMinWidth)),
      _skillSplit(newSplit(this, kManagementListWidth, kManagementListMinWidth))
{
}

DesktopAiEmployeeController::~DesktopAiEmployeeController()
{
    // The tab controllers are QObject children and die later, in the base destructor. Cutting the
    // links here keeps a late signal from reaching slots of a partly destroyed object.
    _unbindChildListeners();
}

QString DesktopAiEmployeeController::tabLabel(int tab)
{
    switch (tab) {
    case messages: return QStringLiteral("会话");
    case employee: return QStringLiteral("员工");
    case skills: return QStringLiteral("技能");
    default: return QStringLiteral("项目");
    }
}

int DesktopAiEmployeeController::shownTab() const
{
    return currentTab >= messages && currentTab <= projects ? currentTab : projects;
}

void DesktopAiEmployeeController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    QPointer<DesktopAiEmployeeController> self(this);
    // The callback is stored in the employee tab, so it holds the page controller weakly. The
    // returned task is dropped; a QCoro coroutine runs on without it.
    _employeeTab->onSendMessage = [self](const QString &id) {
        if (self)
            self->sendMessageToEmployee(id);
    };
    _bindChildListeners();
}

void DesktopAiEmployeeController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    // The page keeps one root controller for its life; route rebuilds hand their
    // arguments to it instead (see the page's updater), so nothing is taken over here.
    Q_UNUSED(old);
    _bindChildListeners();
    _refresh();
}

void DesktopAiEmployeeController::onDispose()
{
    _unbindChildListeners();
    ui_kit::MvcContextController::onDispose();
}

void DesktopAiEmployeeController::_bindChildListeners()
{
    // Unbinding first makes repeated calls harmless: onInit and onReplace both bind, and doubled
    // links would refresh the page twice per signal.
    _unbindChildListeners();
    _childConnections << connect(_messageTab, &MessageTabController::changed, this,
                                 &DesktopAiEmployeeController::_onMessageTabUpdate);
    _childConnections << connect(_employeeTab, &EmployeeTabController::changed, this,
                                 &DesktopAiEmployeeController::_refresh);
    _childConnections << connect(_skillTab, &SkillTabController::changed, this, &DesktopAiEmployeeController::_refresh);
    _childConnections << connect(_projectTab, &ProjectTabController::changed, this,
                                 &DesktopAiEmployeeController::_refresh);
}

void DesktopAiEmployeeController::_unbindChildListeners()
{
    for (const auto &c : std::as_const(_childConnections))
        disconnect(c);
    _childConnections.clear();
}

void DesktopAiEmployeeController::_refresh()
{
    ++_refreshes;
    updateView();
}

void DesktopAiEmployeeController::_onMessageTabUpdate()
{
    Summary now;
    if (ChatViewController *chat = _messageTab->chatViewController()) {
        now.sessionId = chat->sessionId;
        now.status = chat->chatWindowStatus();
        now.isSending = chat->isSending();
        now.pendingFileCount = _messageTab->pendingFileCount();
    }
    now.isDetailPanelOpen = _messageTab->detailPanelController()->isVisible;
    // This comes before the comparison, so the entry is written even when the summary is
    // unchanged. Without a chat there is no id and the entry is left alone; during a restore the
    // id came from the route itself.
    if (!isRestoringRoute && now.sessionId)
        NavigationHelper::updateCurrentParams({{QStringLiteral("sessionId"), *now.sessionId}});
    // The message tab may signal changes the page doesn't draw; only a difference in one of the
    // summary's five fields costs a rebuild.
    if (now == _last)
        return;
    _last = now;
    _refresh();
}

// Reopens the closed list pane of the skill or project view at 320, whatever its earlier width
// was. Returns true only if it did so; other views give false.
bool DesktopAiEmployeeController::_ensureManagementSplitVisible(int index)
{
    ui_kit::SplitLayoutController *split = index == skills ? _skillSplit : index == projects ? _projectSplit : nullptr;
    if (!split || split->size > 0)
        return false;
    split->size = split->rememberedSize = kManagementListWidth;
    split->updateView();
    return true;
}

void DesktopAiEmployeeController::switchTab(int index)
{
    // Choosing the current tab again still reopens its closed list pane, and refreshes only in
    // that case.
    if (index == currentTab) {
        if (_ensureManagementSplitVisible(index))
            _refresh();
        return;
    }
    currentTab = index;
    _ensureManagementSplitVisible(index);
    _refresh();
}

void DesktopAiEmployeeController::toggleLeftPanel()
{
    isLeftPanelCollapsed = !isLeftPanelCollapsed;
    // When unfolding, a sidebar that already has a width keeps it; openPrimary is called only from
    // size 0.
    if (isLeftPanelCollapsed)
        _leftPanelSplit->closePrimary();
    else if (_leftPanelSplit->size == 0)
        _leftPanelSplit->openPrimary();
    _refresh();
}

void DesktopAiEmployeeController::toggleSessionSection()
{
    isSessionSectionCollapsed = !isSessionSectionCollapsed;
    _refresh();
}

void DesktopAiEmployeeController::togglePinnedSessionSection()
{
    isPinnedSessionSectionCollapsed = !isPinnedSessionSectionCollapsed;
    _refresh();
}

void DesktopAiEmployeeController::toggleEmployeeSection()
{
    isEmployeeSectionCollapsed = !isEmployeeSectionCollapsed;
    _refresh();
}

void DesktopAiEmployeeController::searchSidebar(const QString &keyword)
{
    // Blank input such as "  " becomes the empty keyword that clearSidebarSearch also passes.
    const QString k = keyword.trimmed();
    _messageTab->setSearchKeyword(k);
    _employeeTab->listController()->setSearchKeyword(k);
    _skillTab->setSearchKeyword(k);
    _projectTab->setSearchKeyword(k);
}

void DesktopAiEmployeeController::selectSkill(const QString &skillId)
{
    _skillTab->selectSkill(skillId);
}

QCoro::Task<void> DesktopAiEmployeeController::sendMessageToEmployee(QString employeeId)
{
    // The session view is shown before the coroutine can suspend. employeeId is taken by value, so
    // the coroutine's frame keeps its own copy.
    currentTab = messages;
    _refresh();
    QPointer<MessageTabController> tab = _messageTab;
    co_await tab->sendMessageFromContact(employeeId);
}

QCoro::Task<void> DesktopAiEmployeeController::restoreRouteState(QString sessionId)
{
    QPointer<DesktopAiEmployeeController> self(this);
    const QString id = sessionId.trimmed();
    if (id.isEmpty())
        co_return;
    SessionListController *sessions = _messageTab->sessionListController();
    if (sessions->selectedSessionId == id) {
        switchTab(messages);
        co_return;
    }
    const bool loaded = std::any_of(sessions->sessions.cbegin(), sessions->sessions.cend(),
                                    [&](const ChatSession &s) { return s.id == id; });
    // An id missing from the list triggers a load first. Either controller may be destroyed while
    // that is suspended, so both weak pointers are checked before any member is used again.
    if (!loaded) {
        QPointer<SessionListController> list = sessions;
        co_await list->loadData();
        if (!self || !list)
            co_return;
    }
    // Signals raised inside selectSession see this flag and leave the history entry alone. It is
    // cleared on the exception path too, or later selections would no longer update the entry.
    isRestoringRoute = true;
    currentTab = messages;
    try {
        _messageTab->selectSession(id);
    } catch (...) {
        isRestoringRoute = false;
        throw;
    }
    isRestoringRoute = false;
    _refresh();
}

} // namespace tavrio
