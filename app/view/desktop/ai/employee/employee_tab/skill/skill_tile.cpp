/*
 * Presents one skill as a list row and passes the user's toggle, edit and delete on to the
 * callbacks it was given. typeInfo() maps the skill type to an icon, colour and badge; the
 * constructor builds the controls and hands them to a shared list row as trailing widgets. The
 * tile keeps no copy of the skill and changes no data itself.
 */
#include "app/view/desktop/ai/employee/employee_tab/skill/skill_tile.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/employee_skill_texts.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_badge.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_list_row.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_toggle.h"
#include "app/widgets/desktop/desktop_icon_button.h"

#include <QVBoxLayout>

namespace tavrio {

namespace text = employee_skill_text;

namespace {

// Takes the standard icon button style and fixes its foreground to rose in every control state.
// The colour is captured by value, so rederive calls this function again with the new tokens;
// without it the style would keep the old theme's rose.
ButtonStyle roseIconStyle(const DesktopLayoutTokens &t)
{
    ButtonStyle style = t.iconButtonStyle();
    const QColor colour = t.roseColor();
    style.foreground = [colour](const ControlState &) -> std::optional<QColor> { return colour; };
    style.rederive = t.rederive<ButtonStyle>([](const DesktopLayoutTokens &n) { return roseIconStyle(n); });
    return style;
}

} // namespace

SkillTypeInfo SkillTile::typeInfo(const QString &skillType)
{
    if (skillType == u"folder")
        return {QStringLiteral("folder_open"), [](const DesktopLayoutTokens &t) { return t.amberColor(); },
                text::kFolderBadge, EmployeeBadgeTone::folder};
    if (skillType == u"mcp")
        return {QStringLiteral("hub"), [](const DesktopLayoutTokens &t) { return t.blueColor(); }, text::kMcpBadge,
                EmployeeBadgeTone::primary};
    // Any other type, an empty one included, is shown as a global skill.
    return {QStringLiteral("auto_awesome"), [](const DesktopLayoutTokens &t) { return t.primaryStrongColor(); },
            text::kGlobalBadge, EmployeeBadgeTone::primary};
}

SkillTile::SkillTile(const agent::AiEmployeeSkillEntity &skill, Actions actions, QWidget *parent) : QWidget(parent)
{
    const auto &t = DesktopLayoutTokens::current();
    const SkillTypeInfo info = typeInfo(skill.skillType);
    auto *badge = EmployeeDetailStyle::badge(info.label, info.tone);
    // The title gives way first; the short type label stays whole (a pixel
    // spare for the rounding of the text's advance).
    badge->setFixedWidth(badge->sizeHint().width() + 2);
    // Any non-zero value counts as on. All three actions must be set, since they are called
    // without a check and an empty std::function throws.
    _toggle = new EmployeeDetailToggle(skill.enabled != 0, [a = actions.toggle](bool v) { a(v); });
    _toggle->setAccessibleName(text::kToggleName);
    _edit = new DesktopIconButton(QStringLiteral("edit"), 16, t.iconButtonStyle(), text::kEdit);
    connect(_edit, &QAbstractButton::clicked, this, [a = actions.edit] { a(); });
    _delete = new DesktopIconButton(QStringLiteral("delete"), 16, roseIconStyle(t), text::kDelete);
    connect(_delete, &QAbstractButton::clicked, this, [a = actions.remove] { a(); });

    EmployeeDetailListRow::Options options;
    options.icon = info.icon;
    options.title = skill.name;
    // A missing description becomes an empty string, for which the row creates no subtitle label.
    options.subtitle = skill.description.value_or(QString());
    options.iconColour = info.colour;
    // Shown from left to right in this order; the widgets have no parent until the row's layout
    // adopts them.
    options.trailing = {badge, _toggle, _edit, _delete};
    _row = EmployeeDetailStyle::listRow(std::move(options), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_row);
    setAccessibleName(skill.name);
}

} // namespace tavrio
