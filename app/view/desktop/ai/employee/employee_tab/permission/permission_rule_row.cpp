/*
 * Lays out one permission rule as a single line: badges on the left, the pattern in the stretching
 * middle, edit and delete on the right. The row changes nothing itself; clicks go to the callbacks
 * given by its creator. It keeps its own copy of the rule for later lookup.
 */
#include "app/view/desktop/ai/employee/employee_tab/permission/permission_rule_row.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/employee_tab/permission/employee_permission_texts.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_badge.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_text_block.h"

#include <QFontDatabase>
#include <QHBoxLayout>

namespace tavrio {

namespace text = employee_permission_text;

namespace {
// Takes the usual icon button style and returns rose as the foreground for any control state. The
// colour is captured by value and would stay fixed, so rederive carries the recipe for building
// the style again from other tokens.
ButtonStyle roseIconStyle(const DesktopLayoutTokens &t)
{
    ButtonStyle style = t.iconButtonStyle();
    const QColor rose = t.roseColor();
    style.foreground = [rose](const ControlState &) -> std::optional<QColor> { return rose; };
    style.rederive = t.rederive<ButtonStyle>([](const DesktopLayoutTokens &n) { return roseIconStyle(n); });
    return style;
}
} // namespace

// Both callbacks must be callable, as a click invokes them without a check and an empty
// std::function throws.
PermissionRuleRow::PermissionRuleRow(const EmployeePermissionRule &rule, bool isWhitelist, std::function<void()> onEdit,
                                     std::function<void()> onDelete, QWidget *parent)
    : EmployeeDetailBox({[](const DesktopLayoutTokens &t) { return t.neutralSurfaceColor(); },
                         [](const DesktopLayoutTokens &t) { return t.line(); }, QMargins(10, 10, 10, 10), 0, 8},
                        parent),
      _rule(rule)
{
    const auto &t = DesktopLayoutTokens::current();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(wholePermissionBadge(PermissionRuleModes::badge(rule.mode()),
                                        isWhitelist ? EmployeeBadgeTone::good : EmployeeBadgeTone::warn, this),
                   0, Qt::AlignTop);
    // Rules without an argument get no second badge and no gap for it. An argument `path` is shown
    // as `path:`.
    if (rule.arg()) {
        row->addSpacing(8);
        row->addWidget(wholePermissionBadge(*rule.arg() + u':', EmployeeBadgeTone::muted, this), 0, Qt::AlignTop);
    }
    row->addSpacing(8);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(t.fontPx(12));
    // Mode all ignores the pattern, so a star is shown even if the rule still carries some text.
    const QString shown = rule.mode() == PermissionRuleMode::all ? QStringLiteral("*") : rule.pattern();
    auto *pattern = new DesktopTextBlock({shown, mono, t.neutralTextColor(), 0, Qt::AlignLeft, 2}, this);
    pattern->setObjectName(QStringLiteral("permissionRulePattern"));
    // The stretch of 1 gives the pattern the spare width, which pushes the two buttons to the
    // right edge.
    row->addWidget(pattern, 1, Qt::AlignVCenter);
    auto *edit = new DesktopIconButton(QStringLiteral("edit"), 16, t.iconButtonStyle(), text::kEdit, this);
    auto *remove = new DesktopIconButton(QStringLiteral("delete"), 16, roseIconStyle(t), text::kDelete, this);
    connect(edit, &QAbstractButton::clicked, this, [onEdit] { onEdit(); });
    connect(remove, &QAbstractButton::clicked, this, [onDelete] { onDelete(); });
    row->addWidget(edit, 0, Qt::AlignVCenter);
    row->addWidget(remove, 0, Qt::AlignVCenter);
    _edit = edit;
    _delete = remove;
}

} // namespace tavrio
