#pragma once

#include "app/view/desktop/ai/employee/employee_tab/style/employee_badge_tone.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_box.h"

#include "agent/src/persistence/entities/skill_entity.h"

#include <QWidget>

#include <functional>

class QAbstractButton;

namespace tavrio {

class EmployeeDetailListRow;
class EmployeeDetailToggle;

// How a skill type is drawn.
struct SkillTypeInfo
{
    QString icon;
    EmployeeColourRole colour;
    QString label;
    EmployeeBadgeTone tone;
};

// One row of the skills list: type icon, name, description, type badge, the
// on/off switch, edit and delete.
class SkillTile final : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void(bool)> toggle;
        std::function<void()> edit;
        std::function<void()> remove;
    };

    SkillTile(const agent::AiEmployeeSkillEntity &skill, Actions actions, QWidget *parent = nullptr);

    static SkillTypeInfo typeInfo(const QString &skillType);

    EmployeeDetailListRow *row() const { return _row; }
    EmployeeDetailToggle *toggle() const { return _toggle; }
    QAbstractButton *editButton() const { return _edit; }
    QAbstractButton *deleteButton() const { return _delete; }

private:
    EmployeeDetailListRow *_row = nullptr;
    EmployeeDetailToggle *_toggle = nullptr;
    QAbstractButton *_edit = nullptr;
    QAbstractButton *_delete = nullptr;
};

} // namespace tavrio
