#pragma once

#include "app/view/mobile/ai/message_tab/mobile_ai_message_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

namespace tavrio {

class MobileIconButton;
class MobileMessageTabButton;
class MobileMessageTabFab;
class MobileMessageTabPager;
class MobileSessionListPage;

// The main screen's "消息" tab: a bar with the drawer button, the two
// sub-tab titles, search and the "消息设置" menu over the sessions and the
// embedded employee list, and a "+" that starts a chat or creates an employee.
class MobileAiMessagePage final : public ui_kit::MvcView<MobileAiMessageController>
{
    Q_OBJECT

public:
    static inline const QString kEmployeeListPage = QStringLiteral("MobileEmployeeListPage");

    explicit MobileAiMessagePage(MobileAiMessageController *controller, QWidget *parent = nullptr);

    MobileMessageTabButton *tabButton(int index) const { return _tabButtons[index]; }
    MobileIconButton *menuButton() const { return _drawerButton; }
    MobileIconButton *searchButton() const { return _search; }
    MobileIconButton *settingsButton() const { return _settings; }
    MobileMessageTabFab *fab() const { return _fab; }
    MobileMessageTabPager *pager() const { return _pager; }
    MobileSessionListPage *sessionListPage() const { return _sessionList; }
    // The embedded employee list, or the placeholder when none is registered.
    QWidget *employeePage() const { return _employeePage; }
    // The controller of the embedded employee list's view, if it has one.
    ui_kit::MvcController *embeddedEmployeeController() const;

    void openSettingsSheet();

protected:
    void build() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildEmployeePage();
    void followPosition(double position);
    void onFabPressed(int index);
    void push(const QString &location, const QVariant &extra = {});
    void placeFab();

    MobileMessageTabButton *_tabButtons[2] = {};
    MobileIconButton *_drawerButton = nullptr;
    MobileIconButton *_search = nullptr;
    MobileIconButton *_settings = nullptr;
    MobileMessageTabFab *_fab = nullptr;
    MobileMessageTabPager *_pager = nullptr;
    MobileSessionListPage *_sessionList = nullptr;
    QWidget *_employeePage = nullptr;
};

} // namespace tavrio
