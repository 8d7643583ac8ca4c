#pragma once

#include "app/service/ai/employee_permission_rule.h"
#include "app/service/ai/global_permission_type.h"

#include <QWidget>

#include <optional>

class QAbstractButton;
class QAction;
class QLabel;
class QLineEdit;

namespace tavrio {

class DesktopDialogHost;
class EmployeePermissionController;
class PermissionModeChip;

// The body of the add and edit rule dialog: the mode chips, the pattern field
// unless the mode is all, and for adding the line telling what a hit does.
// The typed pattern stays while the field is hidden.
class PermissionRuleDialogContent final : public QWidget
{
    Q_OBJECT

public:
    PermissionRuleDialogContent(const QString &pattern, PermissionRuleMode mode, bool isWhitelist, bool isAdd,
                                QWidget *parent = nullptr);

    PermissionRuleMode mode() const { return _mode; }
    void setMode(PermissionRuleMode mode);
    QLineEdit *patternField() const { return _pattern; }
    PermissionModeChip *chip(PermissionRuleMode mode) const { return _chips.at(int(mode)); }

private:
    PermissionRuleMode _mode;
    QList<PermissionModeChip *> _chips;
    QWidget *_patternBox = nullptr;
    QLabel *_patternLabel = nullptr;
    QLineEdit *_pattern = nullptr;
    QAction *_patternGlyph = nullptr;
};

// Opens the rule dialogs over `context`; "添加" and "保存" hand the rule to the
// controller without waiting.
class PermissionRuleDialog final
{
public:
    static constexpr int kWidth = 440;

    static DesktopDialogHost *openAdd(QWidget *context, EmployeePermissionController *controller,
                                      GlobalPermissionType type, bool isWhitelist);
    static DesktopDialogHost *openEdit(QWidget *context, EmployeePermissionController *controller,
                                       const EmployeePermissionRule &rule, bool isWhitelist);
    static PermissionRuleDialogContent *content(DesktopDialogHost *host);
    static QAbstractButton *primaryButton(DesktopDialogHost *host);

private:
    static DesktopDialogHost *open(QWidget *context, EmployeePermissionController *controller,
                                   std::optional<GlobalPermissionType> type, std::optional<EmployeePermissionRule> rule,
                                   bool isWhitelist);
};

} // namespace tavrio
