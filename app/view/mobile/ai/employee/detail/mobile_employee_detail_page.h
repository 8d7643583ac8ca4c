/*
 * Puts one employee on screen as a summary card above a row of tabs, driven by a
 * MobileEmployeeInfoController. The widget pointers start null and belong to the page's own widget
 * tree, while the accessors hand them and the shown state to callers. Tab positions follow the
 * controller's Tab values, so index 0 is the configuration tab and index 3 the permission tab.
 */
#pragma once

#include "app/view/mobile/ai/employee/detail/mobile_employee_info_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <array>

class QAbstractButton;
class QStackedWidget;

namespace tavrio {

class MobileIconButton;
class MobileSettingsScaffold;
class MobileStatusPill;
class MobileText;
class MobileEmployeeAvatar;

// One employee's details: the summary card over the tab bar "配置", "技能",
// "MCP", "权限" and their views; the send button opens the chat.
class MobileEmployeeDetailPage final : public ui_kit::MvcView<MobileEmployeeInfoController>
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("员工详情");
    static inline const QString kSend = QStringLiteral("发送消息");
    static inline const QString kAssigned = QStringLiteral("已分配设备");
    static inline const QString kAutoAssigned = QStringLiteral("自动分配设备");
    static inline const QString kPlaceholder = QStringLiteral("即将推出");
    static const std::array<QString, MobileEmployeeInfoController::kTabCount> &tabTitles();

    explicit MobileEmployeeDetailPage(MobileEmployeeInfoController *controller, QWidget *parent = nullptr);

    QString title() const;
    bool isShowingContent() const;
    MobileIconButton *sendButton() const { return _send; }
    // The array access does not check its index, so it must lie in 0 to kTabCount - 1, that is 0
    // to 3.
    QAbstractButton *tabButton(int index) const { return _tabButtons[size_t(index)]; }
    int shownTab() const;
    QWidget *tabView(int index) const;
    QString summaryDescription() const;
    QString statusText() const;

    QCoro::Task<void> sendMessage();

protected:
    void build() override;
    void rebuild() override;

private:
    void rebuildSummary();

    MobileSettingsScaffold *_scaffold = nullptr;
    MobileIconButton *_send = nullptr;
    QStackedWidget *_body = nullptr;
    QWidget *_summary = nullptr;
    QWidget *_summaryHost = nullptr;
    MobileText *_description = nullptr;
    MobileStatusPill *_status = nullptr;
    // The braces set each entry to null, so a button that has not been made yet reads as null.
    std::array<QAbstractButton *, MobileEmployeeInfoController::kTabCount> _tabButtons{};
    QStackedWidget *_tabs = nullptr;
};

} // namespace tavrio
