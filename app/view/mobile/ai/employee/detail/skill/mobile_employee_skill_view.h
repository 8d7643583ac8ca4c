#pragma once

#include "app/view/mobile/ai/employee/detail/mcp/mobile_tab_list_frame.h"
#include "app/view/mobile/ai/employee/detail/skill/mobile_employee_skill_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QColor>
#include <QList>

class QAbstractButton;

namespace tavrio {
class SettingsSwitch;
}

namespace tavrio::mobile {

// How a row shows a skill type.
struct SkillTypeInfo
{
    QString icon;
    QColor colour;
    QString label;

    static SkillTypeInfo of(const QString &skillType);
};

// One skill row: the type mark, the name, the type badge and the description,
// and edit, switch and delete at the end.
class SkillTile final : public QWidget
{
    Q_OBJECT

public:
    explicit SkillTile(const agent::AiEmployeeSkillEntity &skill, QWidget *parent = nullptr);

    QAbstractButton *editButton() const { return _edit; }
    SettingsSwitch *enabledSwitch() const { return _switch; }
    QAbstractButton *deleteButton() const { return _delete; }
    const QString &badge() const { return _badge; }

Q_SIGNALS:
    void editRequested();
    void toggleRequested(bool enabled);
    void deleteRequested();

private:
    QAbstractButton *_edit;
    SettingsSwitch *_switch;
    QAbstractButton *_delete;
    QString _badge;
};

// The "技能" tab: loading, empty, or the employee's skills other than MCP servers.
class EmployeeSkillView final : public ui_kit::MvcView<EmployeeSkillController>
{
    Q_OBJECT

public:
    explicit EmployeeSkillView(EmployeeSkillController *controller, QWidget *parent = nullptr);

    // 0 loading, 1 empty, 2 the list.
    int shownState() const;
    QAbstractButton *addButton() const;
    const QList<SkillTile *> &tiles() const { return _tiles; }

    // A new skill is always a folder skill: no type choice is offered.
    void showAddSkillTypeDialog();
    void navigateToSkillEdit(const std::optional<agent::AiEmployeeSkillEntity> &skill, const QString &skillType);

protected:
    void build() override;
    void rebuild() override;

private:
    MobileTabListFrame _frame;
    QList<SkillTile *> _tiles;
};

} // namespace tavrio::mobile
