#pragma once

#include "app/service/ai/employee_permission_rule.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_box.h"

#include <functional>

class QAbstractButton;

namespace tavrio {

class EmployeeDetailBadge;
enum class EmployeeBadgeTone;

// A badge of the permission tab that always shows its whole text.
EmployeeDetailBadge *wholePermissionBadge(const QString &text, EmployeeBadgeTone tone, QWidget *parent);

// One rule of an open permission type: mode badge, argument key, pattern,
// and the edit and delete buttons.
class PermissionRuleRow final : public EmployeeDetailBox
{
    Q_OBJECT

public:
    PermissionRuleRow(const EmployeePermissionRule &rule, bool isWhitelist, std::function<void()> onEdit,
                      std::function<void()> onDelete, QWidget *parent = nullptr);

    const EmployeePermissionRule &rule() const { return _rule; }
    QAbstractButton *editButton() const { return _edit; }
    QAbstractButton *deleteButton() const { return _delete; }

private:
    EmployeePermissionRule _rule;
    QAbstractButton *_edit = nullptr;
    QAbstractButton *_delete = nullptr;
};

} // namespace tavrio
