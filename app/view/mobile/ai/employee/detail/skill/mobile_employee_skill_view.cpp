/*
 * Fills the skills tab with a tile for each skill the controller holds, apart from those of type
 * "mcp". A tile knows nothing of the controller: it emits requests, and the view turns them into a
 * toggle or delete by uuid, or into a push of the edit route. build() makes the frame and ends in
 * rebuild(), which drops the old tiles and makes new ones from the controller's list. Adding and
 * editing share navigateToSkillEdit(), which packs the arguments for the route into a variant map.
 */
#include "app/view/mobile/ai/employee/detail/skill/mobile_employee_skill_view.h"

#include "app/view/desktop/settings/blocks/settings_switch.h"
#include "app/view/mobile/ai/employee/detail/mcp/mobile_kind_badge.h"
#include "app/view/mobile/ai/employee/detail/skill/mobile_skill_tab_texts.h"
#include "app/view/mobile/ai/employee/mobile_employee_routes.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "base/variant_json.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tavrio::mobile {

namespace text = mobile_skill_tab_texts;

// The match is exact and case-sensitive, so "Folder" or an empty type falls through to the grey
// "Unknown" entry.
SkillTypeInfo SkillTypeInfo::of(const QString &skillType)
{
    if (skillType == u"folder")
        return {QStringLiteral("folder"), text::kOrange, QStringLiteral("Folder")};
    if (skillType == u"config")
        return {QStringLiteral("description"), text::kGreen, QStringLiteral("Config")};
    return {QStringLiteral("extension"), text::kGrey, QStringLiteral("Unknown")};
}

// The three controls start without a parent and get one when they join the row layout, which
// belongs to `inner`. An `enabled` value other than 1 shows the switch off.
SkillTile::SkillTile(const agent::AiEmployeeSkillEntity &skill, QWidget *parent)
    : QWidget(parent), _edit(new MobileIconButton(QStringLiteral("edit"), text::kEdit)),
      _switch(new SettingsSwitch(skill.enabled == 1)),
      _delete(new MobileIconButton(QStringLiteral("delete"), text::kDelete))
{
    setAccessibleName(skill.name);
    const SkillTypeInfo type = SkillTypeInfo::of(skill.skillType);
    _badge = type.label;
    auto *inner = new QWidget;
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new MobileKindCircle(type.icon, type.colour), 0, Qt::AlignVCenter);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(
        new MobileText(skill.name, MobileKitStyle::font(15, QFont::DemiBold), &MobileKitStyle::onSurface, 1));
    auto *line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(new MobileKindBadge(type.label, type.colour), 0, Qt::AlignVCenter);
    // A missing description and an empty one are treated alike: a stretch takes the text's place,
    // so the badge stays at the left.
    if (const QString description = skill.description.value_or(QString()); !description.isEmpty())
        line->addWidget(new MobileText(description, MobileKitStyle::font(12), &MobileKitStyle::onSurfaceVariant, 1), 1);
    else
        line->addStretch(1);
    column->addLayout(line);
    row->addLayout(column, 1);
    _edit->setToolTip(text::kEdit);
    _delete->setToolTip(text::kDelete);
    _switch->setAccessibleName(text::kToggle);
    // The member is typed as QAbstractButton, which has no icon colour. The cast holds because the
    // constructor itself made a MobileIconButton.
    static_cast<MobileIconButton *>(_delete)->setIconColour(MobileKitStyle::current().error);
    row->addWidget(_edit, 0, Qt::AlignVCenter);
    row->addWidget(_switch, 0, Qt::AlignVCenter);
    row->addWidget(_delete, 0, Qt::AlignVCenter);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    MobileSurfaceCard::Options card;
    card.padding = QMargins(12, 10, 6, 10);
    card.accessibleName = skill.name;
    outer->addWidget(new MobileSurfaceCard(inner, card));

    // The switch got its starting state in its constructor, before this connection, so building a
    // tile emits no toggleRequested.
    connect(_edit, &QAbstractButton::clicked, this, &SkillTile::editRequested);
    connect(_delete, &QAbstractButton::clicked, this, &SkillTile::deleteRequested);
    connect(_switch, &QAbstractButton::toggled, this, &SkillTile::toggleRequested);
}

EmployeeSkillView::EmployeeSkillView(EmployeeSkillController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileEmployeeSkillView"));
    setAccessibleName(QStringLiteral("技能"));
    // Runs here and not in a base constructor, where virtual calls would not yet reach this
    // class's build() and rebuild().
    initialize();
}

void EmployeeSkillView::build()
{
    _frame = MobileTabListFrame::build(this, {QStringLiteral("extension"), text::kEmptyTitle, text::kEmptyText,
                                              text::kAddSkill, text::kListTitle, text::kAdd});
    // The callback may outlive the view. The QPointer turns null when the view is destroyed, and
    // the callback then does nothing.
    QPointer<EmployeeSkillView> self(this);
    const auto openNew = [self] {
        if (self)
            self->showAddSkillTypeDialog();
    };
    _frame.onAdd(this, openNew);
    rebuild();
}

void EmployeeSkillView::rebuild()
{
    // Until build() has set the frame there is nowhere to put tiles, so an early call returns.
    if (!_frame.states)
        return;
    EmployeeSkillController *c = controller();
    // A tile may still be emitting the signal that led here, so it is deleted from the event loop
    // and not at once.
    for (SkillTile *tile : std::as_const(_tiles))
        tile->deleteLater();
    _tiles.clear();
    QPointer<EmployeeSkillView> self(this);
    for (const agent::AiEmployeeSkillEntity &skill : c->skills()) {
        if (skill.skillType == u"mcp")
            continue;
        auto *tile = new SkillTile(skill);
        const QString uuid = skill.uuid;
        // The edit handler keeps a copy of the whole skill as it was at this rebuild, since the
        // loop reference must not outlive the controller's list entry. Toggle and delete need just
        // the uuid.
        connect(tile, &SkillTile::editRequested, this, [self, skill] {
            if (self)
                self->navigateToSkillEdit(skill, skill.skillType);
        });
        connect(tile, &SkillTile::toggleRequested, this, [self, uuid](bool on) {
            if (self)
                self->controller()->toggleSkill(uuid, on);
        });
        connect(tile, &SkillTile::deleteRequested, this, [self, uuid] {
            if (self)
                self->controller()->deleteSkill(uuid);
        });
        _frame.append(tile);
        _tiles.append(tile);
    }
    // The count is of tiles, not of the controller's skills: three skills with one of type "mcp"
    // give 2, and a list of nothing but "mcp" gives 0.
    _frame.show(c->isLoading(), _tiles.size());
}

int EmployeeSkillView::shownState() const
{
    return _frame.shownState();
}

QAbstractButton *EmployeeSkillView::addButton() const
{
    return _frame.addButton();
}

void EmployeeSkillView::showAddSkillTypeDialog()
{
    navigateToSkillEdit(std::nullopt, QStringLiteral("folder"));
}

// An existing skill's own type wins over `skillType`: a "config" skill passed with "folder" goes
// out as "config". The controller travels as a QPointer, so a receiver finds null, not a dangling
// address, if it has been destroyed meanwhile.
void EmployeeSkillView::navigateToSkillEdit(const std::optional<agent::AiEmployeeSkillEntity> &skill,
                                            const QString &skillType)
{
    QVariantMap extra{{QStringLiteral("controller"), QVariant::fromValue(QPointer<QObject>(controller()))},
                      {QStringLiteral("skillType"), skill ? skill->skillType : skillType}};
    // The key is left out for a new skill, so its presence tells an edit from an addition.
    if (skill)
        extra.insert(QStringLiteral("skill"), base::jsonToVariant(skill->toMap()));
    MobileEmployeeRoutes::push(EmployeeSkillController::kEditRoute, extra);
}

} // namespace tavrio::mobile
