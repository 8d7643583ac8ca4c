#pragma once

#include "app/view/desktop/ai/employee/employee_tab/skill/employee_skill_controller.h"

#include "ui_kit/utils/mvc/mvc_view.h"

namespace tavrio {

class DesktopDialogHost;

// The "技能" tab: a progress ring while loading, the empty state, or the
// count bar and one row per skill.
class EmployeeSkillView final : public ui_kit::MvcView<EmployeeSkillController>
{
    Q_OBJECT

public:
    explicit EmployeeSkillView(EmployeeSkillController *controller, QWidget *parent = nullptr);

    // The choice of how a skill is added.
    QCoro::Task<void> showAddSkillTypeDialog();
    DesktopDialogHost *showFolderSkillDialog(const std::optional<agent::AiEmployeeSkillEntity> &skill);
    // The library picker; the names of the listed skills are not offered.
    DesktopDialogHost *showGlobalSkillPickerDialog();
    // The progress dialog of one addition, which it starts.
    DesktopDialogHost *showPushProgressDialog(const QList<agent::GlobalSkillEntity> &picked);

protected:
    void build() override;
    void rebuild() override;

private:
    QWidget *_content = nullptr;
};

} // namespace tavrio
