#pragma once

#include "app/service/ai/employee_permission_rule.h"
#include "app/service/ai/global_permission_type.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLineEdit;

namespace tavrio {

class DesktopDialogHost;
class MobileText;
class PermissionModeChip;

namespace mobile {

// The sheet that adds a rule to one item's list, or edits one rule: the
// mode chips and, unless "全部允许" is chosen, the pattern. It only checks
// the pattern; the caller stores.
class PermissionRuleSheet final : public QWidget
{
    Q_OBJECT

public:
    // The mode and the trimmed pattern ("" for mode all).
    using Submit = std::function<void(PermissionRuleMode mode, const QString &pattern)>;

    // An add sheet for `type`, or an edit sheet for `rule`.
    PermissionRuleSheet(std::optional<GlobalPermissionType> type, std::optional<EmployeePermissionRule> rule,
                        bool whitelist, QWidget *parent = nullptr);

    PermissionRuleMode mode() const { return _mode; }
    void selectMode(PermissionRuleMode mode);
    QLineEdit *patternField() const { return _pattern; }
    bool showsPattern() const;
    QString patternLabel() const;
    QAbstractButton *submitButton() const { return _submit; }
    QAbstractButton *cancelButton() const { return _cancel; }
    QAbstractButton *closeButton() const { return _close; }
    const QList<PermissionModeChip *> &chips() const { return _chips; }

    static DesktopDialogHost *createHost(QWidget *context, PermissionRuleSheet *sheet, Submit submit);

Q_SIGNALS:
    // The pattern passed its check.
    void submitted(PermissionRuleMode mode, const QString &pattern);
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void trySubmit();

    PermissionRuleMode _mode = PermissionRuleMode::regex;
    QList<PermissionModeChip *> _chips;
    QWidget *_patternBox = nullptr;
    MobileText *_patternLabel = nullptr;
    QLineEdit *_pattern = nullptr;
    QAbstractButton *_submit = nullptr;
    QAbstractButton *_cancel = nullptr;
    QAbstractButton *_close = nullptr;
    bool _add;
};

} // namespace mobile
} // namespace tavrio
