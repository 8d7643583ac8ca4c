#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

#include "agent/src/persistence/entities/employee_entity.h"

#include <functional>

class QContextMenuEvent;

namespace tavrio {

class DesktopTextBlock;
class EmployeeDetailBadge;
class TeamAvatar;
class TeamRowFade;

// The employee row of the AI team page's lists: avatar, name, online badge
// and description; a secondary click offers "删除员工".
class EmployeeCard final : public DesktopPressable
{
    Q_OBJECT

public:
    static inline const QString kNoDescription = QStringLiteral("暂无简介");
    static inline const QString kDelete = QStringLiteral("删除员工");
    static constexpr int kHeight = 62;
    static constexpr int kGapBelow = 6;
    static constexpr int kMenuWidth = 136;
    static constexpr int kFadeMs = 150;

    struct Options
    {
        agent::AiEmployeeEntity employee;
        bool selected = false;
        bool online = false;
        std::function<void()> onTap;
        std::function<void()> onDelete;
    };

    explicit EmployeeCard(Options options, QWidget *parent = nullptr);

    const agent::AiEmployeeEntity &employee() const { return _options.employee; }
    TeamAvatar *avatar() const { return _avatar; }
    DesktopTextBlock *nameText() const { return _name; }
    DesktopTextBlock *descriptionText() const { return _description; }
    EmployeeDetailBadge *badge() const { return _badge; }
    // Opens the row's menu at a point of the row, as a secondary click does.
    void showContextMenu(const QPoint &at);

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    Options _options;
    TeamRowFade *_fade = nullptr;
    TeamAvatar *_avatar = nullptr;
    DesktopTextBlock *_name = nullptr;
    DesktopTextBlock *_description = nullptr;
    EmployeeDetailBadge *_badge = nullptr;
};

} // namespace tavrio
