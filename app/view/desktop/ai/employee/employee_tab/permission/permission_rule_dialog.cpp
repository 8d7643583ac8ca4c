/*
 * Builds the add and edit dialogs for a permission rule and hands the confirmed rule to the
 * controller. Both entry points end in open(), which tells adding from editing by whether a rule
 * was given. In the body, setMode brings the chips, the pattern field and its texts in line with
 * the chosen mode. On confirmation the input is checked and copied out, the dialog closes, and
 * then the allow or deny list is changed.
 */
#include "app/view/desktop/ai/employee/employee_tab/permission/permission_rule_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/employee_tab/permission/employee_permission_controller.h"
#include "app/view/desktop/ai/employee/employee_tab/permission/employee_permission_texts.h"
#include "app/view/desktop/ai/employee/employee_tab/permission/field_glyph_icon.h"
#include "app/view/desktop/ai/employee/employee_tab/permission/permission_mode_chip.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_button.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "ui_kit/popup/dialog_controls.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace text = employee_permission_text;

namespace {

// The colour is written into the label's palette once, so it stays as it was when the dialog was
// built.
QLabel *label(const QString &s, int px, QFont::Weight weight, const QColor &colour, QWidget *parent)
{
    auto *l = new QLabel(s, parent);
    l->setFont(DesktopLayoutTokens::current().font(px, weight));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

} // namespace

PermissionRuleDialogContent::PermissionRuleDialogContent(const QString &pattern, PermissionRuleMode mode,
                                                         bool isWhitelist, bool isAdd, QWidget *parent)
    : QWidget(parent), _mode(mode)
{
    const auto &t = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(label(text::kMatchMode, 13, QFont::Bold, t.neutralMutedColor(), this));
    column->addSpacing(8);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    // Chips are stored in the order of all(), while setMode and chip() index them by int(mode).
    // The list must therefore follow the enum's numeric order from 0, or the wrong chip lights up.
    for (const PermissionRuleMode m : PermissionRuleModes::all()) {
        auto *chip = new PermissionModeChip(PermissionRuleModes::label(m), PermissionRuleModes::description(m), this);
        // A click does not check the chip itself; setMode does, and it also clears the others. The
        // mode is captured by value because the loop variable is gone by then.
        connect(chip, &QAbstractButton::clicked, this, [this, m] { setMode(m); });
        _chips.append(chip);
        chips->addWidget(chip, 1);
    }
    column->addLayout(chips);

    // Label and field share one container, so hiding it for mode all also removes the 16 pixel gap
    // above them.
    _patternBox = new QWidget(this);
    auto *field = new QVBoxLayout(_patternBox);
    field->setContentsMargins(0, 16, 0, 0);
    field->setSpacing(6);
    _patternLabel = label(QString(), 13, QFont::Normal, t.neutralTextColor(), _patternBox);
    field->addWidget(_patternLabel);
    _pattern = new QLineEdit(pattern, _patternBox);
    _pattern->setObjectName(QStringLiteral("permissionPatternField"));
    _pattern->setMinimumHeight(DesktopLayoutTokens::Control::comfortable);
    // The glyph's button is read with the field's label, not as a nameless button.
    _patternGlyph = _pattern->addAction(fieldGlyphIcon(QStringLiteral("pattern"), 16, t.neutralMutedColor()),
                                        QLineEdit::LeadingPosition);
    ui_kit::styleDialogField(_pattern);
    _patternLabel->setBuddy(_pattern);
    field->addWidget(_pattern);
    column->addWidget(_patternBox);
    if (isAdd) {
        column->addSpacing(8);
        column->addWidget(label(isWhitelist ? text::kAllowedByRule : text::kDeniedByRule, 12, QFont::Normal,
                                isWhitelist ? t.primaryStrongColor() : t.roseColor(), this));
    }
    // This has to come last: setMode touches the chips, label, field and glyph, which must exist
    // by now.
    setMode(mode);
}

// Safe to repeat with the same mode, as everything is derived afresh from the argument. The
// field's text is not touched, so switching to all and back brings the typed pattern back.
void PermissionRuleDialogContent::setMode(PermissionRuleMode mode)
{
    _mode = mode;
    for (int i = 0; i < _chips.size(); ++i)
        _chips[i]->setChecked(i == int(mode));
    _patternBox->setVisible(mode != PermissionRuleMode::all);
    const bool regex = mode == PermissionRuleMode::regex;
    _patternLabel->setText(regex ? text::kMatchMode + text::kRegexSuffix : text::kMatchMode);
    _pattern->setAccessibleName(_patternLabel->text());
    _patternGlyph->setText(_patternLabel->text());
    _pattern->setPlaceholderText(regex ? text::kRegexHint : text::kExactHint);
    // Showing or hiding the field changes the needed height, and activating the window's layout
    // applies that now instead of on a later event. During construction without a parent, window()
    // is this widget itself.
    if (QWidget *w = window())
        if (w->layout())
            w->layout()->activate();
}

DesktopDialogHost *PermissionRuleDialog::openAdd(QWidget *context, EmployeePermissionController *controller,
                                                 GlobalPermissionType type, bool isWhitelist)
{
    return open(context, controller, type, std::nullopt, isWhitelist);
}

DesktopDialogHost *PermissionRuleDialog::openEdit(QWidget *context, EmployeePermissionController *controller,
                                                  const EmployeePermissionRule &rule, bool isWhitelist)
{
    return open(context, controller, std::nullopt, rule, isWhitelist);
}

PermissionRuleDialogContent *PermissionRuleDialog::content(DesktopDialogHost *host)
{
    // The body is found by type among the host's descendants, so a null host or one without this
    // body gives null.
    return host ? host->findChild<PermissionRuleDialogContent *>() : nullptr;
}

QAbstractButton *PermissionRuleDialog::primaryButton(DesktopDialogHost *host)
{
    // The name must match the one open() sets on the confirm button.
    return host ? host->findChild<QAbstractButton *>(QStringLiteral("permissionRulePrimary")) : nullptr;
}

// Either type or rule is set, never both: openAdd passes the type, openEdit the rule. The lambda
// below relies on this when it dereferences them.
DesktopDialogHost *PermissionRuleDialog::open(QWidget *context, EmployeePermissionController *controller,
                                              std::optional<GlobalPermissionType> type,
                                              std::optional<EmployeePermissionRule> rule, bool isWhitelist)
{
    const bool isAdd = !rule;
    // A new rule starts in regex mode with an empty pattern; an existing one starts with its own
    // values.
    auto *body = new PermissionRuleDialogContent(rule ? rule->pattern() : QString(),
                                                 rule ? rule->mode() : PermissionRuleMode::regex, isWhitelist, isAdd);
    auto *cancel = EmployeeDetailStyle::secondaryButton(text::kCancel);
    cancel->setAccessibleName(text::kCancel);
    auto *primary = EmployeeDetailStyle::primaryButton(isAdd ? text::kAdd : text::kSave);
    primary->setObjectName(QStringLiteral("permissionRulePrimary"));
    primary->setAccessibleName(primary->text());
    // In a QDialog an auto-default button also reacts to Return. Turning this off leaves the key
    // to the field's returnPressed, so one press does not trigger two actions.
    for (QPushButton *b : {static_cast<QPushButton *>(cancel), static_cast<QPushButton *>(primary)}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    DesktopDialogFrameOptions options;
    options.title = isAdd ? text::addTitle(isWhitelist) : text::editTitle(isWhitelist);
    options.icon = isWhitelist ? QStringLiteral("checklist") : QStringLiteral("block");
    options.width = kWidth;
    options.actions = {cancel, primary};
    auto *frame = new DesktopDialogFrame(body, options);
    auto *host = new DesktopDialogHost(context, frame, true);
    // The host deletes itself once closed, so the lambda holds it through a QPointer. The
    // controller is guarded too, since it may go away while the dialog is open.
    host->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<DesktopDialogHost> guard(host);
    QPointer<EmployeePermissionController> owner(controller);
    auto accept = [guard, owner, body, type, rule, isWhitelist] {
        if (!guard)
            return;
        // Mode and text are copied out before closing, because the body may not outlive the host.
        // The body is a plain pointer and may be read only after the guard check above.
        const PermissionRuleMode mode = body->mode();
        const QString pattern = body->patternField()->text().trimmed();
        // A pattern of blanks counts as empty after trimming and keeps the dialog open. Mode all
        // passes without one, though text typed earlier and now hidden is still handed on.
        if (mode != PermissionRuleMode::all && pattern.isEmpty()) {
            Toast::show(guard, text::kPatternRequired);
            return;
        }
        guard->closeWith(true);
        // With the controller gone the dialog still closes, but nothing is stored.
        if (!owner)
            return;
        // An edit is a removal of the old rule followed by an addition to the same list, so the
        // original must be kept in the lambda until then.
        if (rule) {
            const EmployeePermissionRule edited = EmployeePermissionController::editedRule(*rule, mode, pattern);
            if (isWhitelist) {
                owner->removeWhitelistRule(*rule);
                owner->addWhitelistRule(edited);
            } else {
                owner->removeBlacklistRule(*rule);
                owner->addBlacklistRule(edited);
            }
        } else {
            const EmployeePermissionRule made = EmployeePermissionController::newRule(*type, mode, pattern);
            isWhitelist ? owner->addWhitelistRule(made) : owner->addBlacklistRule(made);
        }
    };
    // Button and Return key share one handler, so both go through the same check.
    QObject::connect(primary, &QPushButton::clicked, host, accept);
    QObject::connect(body->patternField(), &QLineEdit::returnPressed, host, accept);
    QObject::connect(cancel, &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    host->open();
    // Focus is set on the next turn of the event loop, after the dialog has opened. The field is
    // the timer's context object, so the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, body->patternField(), [body] { body->patternField()->setFocus(); });
    return host;
}

} // namespace tavrio
