#pragma once

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QStackedWidget;

namespace tavrio {

class DesktopTextBlock;
class EmployeeDetailBadge;
class EmployeeDetailButton;
class EmployeeInfoController;
class EmployeeInfoTabButton;
class EmployeeInitialAvatar;

// The employee frame's content: the header with initial, name, online badge,
// description and "发送消息", the bar of the four tabs and the selected tab's
// body. Redraws whenever its controller does.
class EmployeeInfoContentView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kSendMessage = QStringLiteral("发送消息");
    static inline const QStringList kTabLabels{QStringLiteral("配置"), QStringLiteral("技能"), QStringLiteral("MCP"),
                                               QStringLiteral("权限")};
    static constexpr int kHeaderMinHeight = 58;

    explicit EmployeeInfoContentView(EmployeeInfoController *controller, QWidget *parent = nullptr);

    EmployeeInfoController *controller() const { return _controller; }
    int currentTab() const;
    // A jump without animation.
    void setCurrentTab(int index);
    QWidget *tabBody(int index) const;
    const QList<EmployeeInfoTabButton *> &tabButtons() const { return _tabs; }
    EmployeeDetailButton *sendButton() const { return _send; }
    EmployeeInitialAvatar *avatar() const { return _avatar; }
    DesktopTextBlock *nameText() const { return _name; }
    DesktopTextBlock *descriptionText() const { return _description; }
    EmployeeDetailBadge *statusBadge() const { return _badge; }

Q_SIGNALS:
    // The user picked a tab in the bar.
    void tabSelected(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *_buildHeader();
    QWidget *_buildTabs();
    void _buildBodies();
    void _refreshHeader();

    EmployeeInfoController *_controller;
    QWidget *_header = nullptr;
    QWidget *_tabBar = nullptr;
    EmployeeInitialAvatar *_avatar = nullptr;
    DesktopTextBlock *_name = nullptr;
    DesktopTextBlock *_description = nullptr;
    QHBoxLayout *_nameRow = nullptr;
    EmployeeDetailBadge *_badge = nullptr;
    EmployeeDetailButton *_send = nullptr;
    QList<EmployeeInfoTabButton *> _tabs;
    QStackedWidget *_bodies = nullptr;
};

} // namespace tavrio
