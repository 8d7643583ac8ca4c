/*
 * Builds the sheet in which one permission rule is entered or changed, and hands the result to a
 * callback. The constructor lays out the widgets, wires them up and finishes with selectMode(),
 * which from then on keeps the chips, the pattern box and its texts in step with _mode. The submit
 * button and the Enter key both end in trySubmit(), which checks the pattern and emits
 * submitted(). createHost() puts the sheet into a bottom sheet host and turns its signals into
 * dismissing the host and calling the callback. Nothing is stored here.
 */
#include "app/view/mobile/ai/employee/detail/permission/mobile_permission_rule_sheet.h"

#include "app/theme/fixed_pitch_font.h"
#include "app/view/desktop/ai/employee/employee_tab/permission/employee_permission_texts.h"
#include "app/view/desktop/ai/employee/employee_tab/permission/permission_mode_chip.h"
#include "app/view/mobile/user/kit/mobile_account_field.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_status_pill.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/bottom_sheet_host.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio::mobile {

namespace texts = employee_permission_text;

namespace {
const QColor kAllowGreen(0x16, 0xA3, 0x4A);
} // namespace

// Whether `rule` is set decides between adding and editing. `type` is read only when adding, for
// the pill below the title, so an edit sheet ignores it.
PermissionRuleSheet::PermissionRuleSheet(std::optional<GlobalPermissionType> type,
                                         std::optional<EmployeePermissionRule> rule, bool whitelist, QWidget *parent)
    : QWidget(parent), _add(!rule)
{
    const QString title = _add ? texts::addTitle(whitelist) : texts::editTitle(whitelist);
    setAccessibleName(title);
    // Without a rule the default from the header, regex, stays selected.
    if (rule)
        _mode = rule->mode();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    auto *head = new QHBoxLayout;
    head->addWidget(new MobileText(title, MobileKitStyle::font(17, QFont::DemiBold), &MobileKitStyle::onSurface), 1);
    auto *close = new MobileIconButton(QStringLiteral("close"), QStringLiteral("关闭"));
    _close = close;
    head->addWidget(close);
    column->addLayout(head);
    if (_add && type)
        column->addWidget(new MobileStatusPill(globalPermissionTypeInfo(*type).label), 0, Qt::AlignLeft);
    column->addWidget(
        new MobileText(texts::kMatchMode, MobileKitStyle::font(13, QFont::Medium), &MobileKitStyle::onSurfaceVariant));
    auto *chips = new QHBoxLayout;
    chips->setSpacing(6);
    // Chips are appended in the order of PermissionRuleModes::all(); selectMode() relies on that
    // order to match a chip to its mode by index.
    for (PermissionRuleMode mode : PermissionRuleModes::all()) {
        auto *chip = new PermissionModeChip(PermissionRuleModes::label(mode), PermissionRuleModes::description(mode));
        chip->setAccessibleName(PermissionRuleModes::label(mode));
        _chips.append(chip);
        chips->addWidget(chip, 1);
        connect(chip, &QAbstractButton::clicked, this, [this, mode] { selectMode(mode); });
    }
    column->addLayout(chips);

    // Label and field share one box so that a single setVisible() hides both for mode all.
    _patternBox = new QWidget;
    auto *patternColumn = new QVBoxLayout(_patternBox);
    patternColumn->setContentsMargins(0, 0, 0, 0);
    patternColumn->setSpacing(6);
    // Starts empty because the text depends on the mode; the selectMode() call at the end fills it
    // in.
    _patternLabel = new MobileText(QString(), MobileKitStyle::font(13, QFont::Medium),
                                   &MobileKitStyle::onSurfaceVariant);
    patternColumn->addWidget(_patternLabel);
    _pattern = new MobileAccountField({texts::kMatchMode, QString(), QStringLiteral("pattern")});
    _pattern->setFont(fixedPitchFont(_pattern->font()));
    if (rule)
        _pattern->setText(rule->pattern());
    patternColumn->addWidget(_pattern);
    column->addWidget(_patternBox);
    if (_add) {
        // Both arms are wrapped in MobileRole because a QColor and a pointer to a MobileKitStyle
        // member have no common type for the conditional operator.
        auto *note = new MobileText(whitelist ? texts::kAllowedByRule : texts::kDeniedByRule, MobileKitStyle::font(12),
                                    whitelist ? MobileRole(kAllowGreen) : MobileRole(&MobileKitStyle::error));
        column->addWidget(note);
    }
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto *cancel = new MobileFilledButton(texts::kCancel, &MobileKitStyle::surfaceContainerHighest,
                                          &MobileKitStyle::onSurface);
    auto *submit = new MobileFilledButton(_add ? texts::kAdd : texts::kSave);
    cancel->setAccessibleName(texts::kCancel);
    submit->setAccessibleName(_add ? texts::kAdd : texts::kSave);
    _cancel = cancel;
    _submit = submit;
    buttons->addWidget(cancel, 1);
    buttons->addWidget(submit, 1);
    column->addSpacing(4);
    column->addLayout(buttons);

    connect(_pattern, &QLineEdit::returnPressed, this, &PermissionRuleSheet::trySubmit);
    connect(submit, &QAbstractButton::clicked, this, &PermissionRuleSheet::trySubmit);
    connect(cancel, &QAbstractButton::clicked, this, &PermissionRuleSheet::closeRequested);
    connect(close, &QAbstractButton::clicked, this, &PermissionRuleSheet::closeRequested);
    // Must come last: it uses the chips, the box, the label and the field, which are null or
    // missing until they are built above.
    selectMode(_mode);
}

void PermissionRuleSheet::selectMode(PermissionRuleMode mode)
{
    _mode = mode;
    const QList<PermissionRuleMode> &modes = PermissionRuleModes::all();
    // Goes through every chip, not just the clicked one, so that the previous choice is unchecked
    // too.
    for (int i = 0; i < _chips.size(); ++i)
        _chips[i]->setChecked(modes[i] == mode);
    // Hiding leaves the typed text in the field, so switching to mode all and back brings it up
    // again.
    _patternBox->setVisible(mode != PermissionRuleMode::all);
    _patternLabel->setText(patternLabel());
    // An edit sheet gets no hint. When adding, mode all also falls to the regex hint, which does
    // not show because the box is hidden.
    _pattern->setPlaceholderText(!_add                               ? QString()
                                 : mode == PermissionRuleMode::exact ? texts::kExactHint
                                                                     : texts::kRegexHint);
}

// Asks _mode rather than the box's visibility, since a Qt widget reports itself invisible until
// its parents are shown.
bool PermissionRuleSheet::showsPattern() const
{
    return _mode != PermissionRuleMode::all;
}

QString PermissionRuleSheet::patternLabel() const
{
    return _mode == PermissionRuleMode::regex ? texts::kMatchMode + texts::kRegexSuffix : texts::kMatchMode;
}

void PermissionRuleSheet::trySubmit()
{
    // Typing "  abc " submits "abc", while "   " trims to nothing and is refused with a toast. In
    // mode all any leftover text is dropped and the empty pattern passes.
    const QString pattern = showsPattern() ? _pattern->text().trimmed() : QString();
    if (showsPattern() && pattern.isEmpty()) {
        Toast::show(this, texts::kPatternRequired);
        return;
    }
    Q_EMIT submitted(_mode, pattern);
}

// Both connections use the host as context object, so they end with it. The callback is copied
// into the lambda and need not outlive this call.
DesktopDialogHost *PermissionRuleSheet::createHost(QWidget *context, PermissionRuleSheet *sheet, Submit submit)
{
    auto *host = BottomSheetHost::fitting(context, sheet, 0.9);
    connect(sheet, &PermissionRuleSheet::closeRequested, host, &DesktopDialogHost::dismiss);
    connect(sheet, &PermissionRuleSheet::submitted, host,
            [host, submit](PermissionRuleMode mode, const QString &pattern) {
        // The sheet closes first; the caller's store runs without it.
        host->dismiss();
        // Calling an empty std::function throws, so a caller may pass none.
        if (submit)
            submit(mode, pattern);
    });
    return host;
}

void PermissionRuleSheet::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // The box reaches 16 below the widget, as much as the corner radius, so the lower corners are
    // clipped away and only the top ones look round. At height 300 it ends at 316 and its lower
    // curves start at 300.
    box.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 16), 16, 16);
    p.fillPath(box, k.surface);
}

} // namespace tavrio::mobile
