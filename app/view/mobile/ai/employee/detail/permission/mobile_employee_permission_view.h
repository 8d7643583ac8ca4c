#pragma once

#include "app/view/mobile/ai/employee/detail/permission/mobile_employee_permission_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QList>

class QAbstractButton;
class QVBoxLayout;

namespace tavrio::mobile {

// The "权限" tab: one card per permission item, each opening onto its
// whitelist and blacklist rules with their add, edit and delete sheets.
class EmployeePermissionView final : public ui_kit::MvcView<EmployeePermissionController>
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("员工权限配置");
    static inline const QString kHint = QStringLiteral("白名单规则命中则允许，黑名单规则命中则拒绝");

    explicit EmployeePermissionView(EmployeePermissionController *controller, QWidget *parent = nullptr);

    // The header of item `type`'s card, which expands and collapses it.
    QAbstractButton *itemHeader(GlobalPermissionType type) const;
    // The "添加" pill of an expanded item's list.
    QAbstractButton *addButton(GlobalPermissionType type, bool whitelist) const;
    // The rows shown for an expanded item's list: tag and pattern.
    QStringList ruleRows(GlobalPermissionType type, bool whitelist) const;
    QAbstractButton *ruleButton(GlobalPermissionType type, bool whitelist, int row, const QString &name) const;
    int cardCount() const { return int(_cards.size()); }

    QCoro::Task<void> showAddRuleSheet(GlobalPermissionType type, bool whitelist);
    QCoro::Task<void> showEditRuleSheet(EmployeePermissionRule rule, bool whitelist);
    QCoro::Task<void> confirmDeleteRule(EmployeePermissionRule rule, bool whitelist);

protected:
    void build() override;
    void rebuild() override;

private:
    QWidget *buildPermissionItem(const GlobalPermissionTypeInfo &info);
    QWidget *buildRulesSection(const GlobalPermissionTypeInfo &info, bool whitelist);
    QWidget *buildRuleItem(const EmployeePermissionRule &rule, bool whitelist);

    QVBoxLayout *_column = nullptr;
    QList<QWidget *> _cards;
};

} // namespace tavrio::mobile
