/*
 * Shows the employee's MCP servers as a list of tiles inside a shared tab frame. build() creates
 * the frame once and rebuild() then replaces the tiles from the controller's current entries. A
 * tile holds no logic for changes: it emits a signal, and the view answers by calling the
 * controller or by opening the edit page. The edit page receives the controller and, for an
 * existing server, its data through the route's extra map.
 */
#include "app/view/mobile/ai/employee/detail/mcp/mobile_employee_mcp_view.h"

#include "app/view/desktop/settings/blocks/settings_switch.h"
#include "app/view/mobile/ai/employee/detail/mcp/mobile_kind_badge.h"
#include "app/view/mobile/ai/employee/detail/mcp/mobile_mcp_texts.h"
#include "app/view/mobile/ai/employee/mobile_employee_routes.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "base/variant_json.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tavrio::mobile {

namespace text = mobile_mcp_texts;

namespace {

// Takes only the pixel size from the kit's font, so the address matches the size of the 12 pixel
// description below it.
QFont monospace()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(MobileKitStyle::font(12).pixelSize());
    return font;
}

} // namespace

// The comparison is case-sensitive: "sse" gets the orange badge, while "SSE" falls through to the
// grey one with the same label. An empty transport gives an empty label.
std::pair<QString, QColor> McpServerTile::badgeOf(const QString &transport)
{
    if (transport == u"stdio")
        return {QStringLiteral("STDIO"), text::kTeal};
    if (transport == u"sse")
        return {QStringLiteral("SSE"), text::kOrange};
    if (transport == u"http")
        return {QStringLiteral("HTTP"), text::kBlue};
    return {transport.toUpper(), text::kGrey};
}

// Reads the entry only here, so a changed entry needs a new tile. The switch starts on only when
// enabled is exactly 1.
McpServerTile::McpServerTile(const agent::AiEmployeeSkillEntity &entry, QWidget *parent)
    : QWidget(parent), _edit(new MobileIconButton(QStringLiteral("edit"), text::kEdit)),
      _switch(new SettingsSwitch(entry.enabled == 1)),
      _delete(new MobileIconButton(QStringLiteral("delete"), text::kDelete))
{
    setAccessibleName(entry.name);
    // Parsed once, and both the badge and the address come from this result.
    const std::optional<base::Json> config = EmployeeMcpEntry::parseMcpConfig(entry.config);
    const auto [badge, colour] = badgeOf(EmployeeMcpEntry::transportOf(config));
    _badge = badge;
    _address = EmployeeMcpEntry::summaryOf(config);

    auto *inner = new QWidget;
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new MobileKindCircle(QStringLiteral("plumbing"), text::kBlue), 0, Qt::AlignVCenter);
    auto *column = new QVBoxLayout;
    column->setSpacing(3);
    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(new MobileText(entry.name, MobileKitStyle::font(15, QFont::Medium), &MobileKitStyle::onSurface, 1),
                    0);
    head->addWidget(new MobileKindBadge(badge, colour), 0, Qt::AlignVCenter);
    head->addStretch(1);
    column->addLayout(head);
    if (!_address.isEmpty())
        column->addWidget(new MobileText(_address, monospace(), &MobileKitStyle::onSurfaceVariant, 1));
    if (const QString description = entry.description.value_or(QString()); !description.isEmpty())
        column->addWidget(new MobileText(description, MobileKitStyle::font(12), &MobileKitStyle::onSurfaceVariant, 1));
    row->addLayout(column, 1);
    _edit->setToolTip(text::kEdit);
    _delete->setToolTip(text::kDelete);
    _switch->setAccessibleName(text::kToggle);
    // The member is typed as the base button, and the cast holds because the initialiser list
    // created a MobileIconButton.
    static_cast<MobileIconButton *>(_delete)->setIconColour(MobileKitStyle::current().error);
    row->addWidget(_edit, 0, Qt::AlignVCenter);
    row->addWidget(_switch, 0, Qt::AlignVCenter);
    row->addWidget(_delete, 0, Qt::AlignVCenter);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    MobileSurfaceCard::Options card;
    card.padding = QMargins(12, 10, 6, 10);
    card.accessibleName = entry.name;
    outer->addWidget(new MobileSurfaceCard(inner, card));

    connect(_edit, &QAbstractButton::clicked, this, &McpServerTile::editRequested);
    connect(_delete, &QAbstractButton::clicked, this, &McpServerTile::deleteRequested);
    // toggled also fires when code changes the switch, not only on a tap. The initial state was
    // set before this connection, so building a tile requests no change.
    connect(_switch, &QAbstractButton::toggled, this, &McpServerTile::toggleRequested);
}

EmployeeMcpView::EmployeeMcpView(EmployeeMcpController *controller, QWidget *parent) : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileEmployeeMcpView"));
    setAccessibleName(QStringLiteral("MCP"));
    // Called here and not left to the base constructor, since virtual calls made from there would
    // not reach this class's build() and rebuild().
    initialize();
}

// The frame has to exist before the add handler is attached and before rebuild() runs, as
// rebuild() does nothing without it.
void EmployeeMcpView::build()
{
    _frame = MobileTabListFrame::build(this, {QStringLiteral("hub"), text::kEmptyTitle, text::kEmptyText, text::kAddMcp,
                                              text::kListTitle, text::kAddServer});
    QPointer<EmployeeMcpView> self(this);
    const auto openNew = [self] {
        if (self)
            self->navigateToMcpEdit(std::nullopt);
    };
    _frame.onAdd(this, openNew);
    rebuild();
}

void EmployeeMcpView::rebuild()
{
    if (!_frame.states)
        return;
    EmployeeMcpController *c = controller();
    for (McpServerTile *tile : std::as_const(_tiles))
        tile->deleteLater();
    _tiles.clear();
    QPointer<EmployeeMcpView> self(this);
    for (const agent::AiEmployeeSkillEntity &entry : c->mcpEntries()) {
        auto *tile = new McpServerTile(entry);
        // The handlers outlive this loop and the controller's list can change, so they keep
        // copies: the uuid for toggle and delete, the whole entry for edit.
        const QString uuid = entry.uuid;
        connect(tile, &McpServerTile::editRequested, this, [self, entry] {
            if (self)
                self->navigateToMcpEdit(entry);
        });
        connect(tile, &McpServerTile::toggleRequested, this, [self, uuid](bool on) {
            if (self)
                self->controller()->toggleMcpServer(uuid, on);
        });
        connect(tile, &McpServerTile::deleteRequested, this, [self, uuid] {
            if (self)
                self->controller()->deleteMcpServer(uuid);
        });
        _frame.append(tile);
        _tiles.append(tile);
    }
    // Comes last so that the count covers the new tiles.
    _frame.show(c->isLoading(), _tiles.size());
}

int EmployeeMcpView::shownState() const
{
    return _frame.shownState();
}

QAbstractButton *EmployeeMcpView::addButton() const
{
    return _frame.addButton();
}

void EmployeeMcpView::navigateToMcpEdit(const std::optional<agent::AiEmployeeSkillEntity> &server)
{
    // The controller travels as a QPointer, which reads as null if it is destroyed before the
    // receiver uses it.
    QVariantMap extra{{QStringLiteral("controller"), QVariant::fromValue(QPointer<QObject>(controller()))}};
    // The key is left out for a new server, so its presence tells an edit from an addition.
    if (server)
        extra.insert(QStringLiteral("server"), base::jsonToVariant(server->toMap()));
    MobileEmployeeRoutes::push(EmployeeMcpController::kEditRoute, extra);
}

} // namespace tavrio::mobile
