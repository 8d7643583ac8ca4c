/*
 * Draws the controller's server list as a loading ring, an empty state with an add button, or a
 * scrolling grid of tiles in one or two columns. Every rebuild replaces the whole content widget
 * and reads the controller afresh. Anything that must outlast a rebuild, such as test results and
 * opened tool lists, is therefore kept in the controller by entry id. The tiles' actions call back
 * into the controller with that id, or open the dialog.
 */
#include "app/view/desktop/ai/employee/employee_tab/mcp/employee_mcp_view.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/employee_tab/mcp/employee_mcp_texts.h"
#include "app/view/desktop/ai/employee/employee_tab/mcp/mcp_server_dialog.h"
#include "app/view/desktop/ai/employee/employee_tab/mcp/mcp_server_tile.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_button.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_empty_state.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/desktop/desktop_text_block.h"

#include <QGridLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace text = employee_mcp_text;

namespace {
// Handed to EmployeeDetailStyle::text as a function, so the label gets a way to derive its colour
// from tokens and not one fixed colour.
QColor muted(const DesktopLayoutTokens &t)
{
    return t.mutedColor();
}
} // namespace

EmployeeMcpView::EmployeeMcpView(EmployeeMcpController *controller, QWidget *parent) : MvcView(controller, {}, parent)
{
    initialize();
}

void EmployeeMcpView::build()
{
    // This outer layout is made once and stays; rebuild only swaps the single widget in it.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void EmployeeMcpView::resizeEvent(QResizeEvent *event)
{
    MvcView::resizeEvent(event);
    // Only crossing kTwoColumnsWidth changes the count, so resizing on one side of it keeps the
    // tiles and does not rebuild them.
    const int columns = event->size().width() >= kTwoColumnsWidth ? 2 : 1;
    if (columns != _columns) {
        _columns = columns;
        rebuild();
    }
}

// Without an entry the dialog is opened for a new server, with one for editing that server.
void EmployeeMcpView::showMcpServerDialog(const std::optional<agent::AiEmployeeSkillEntity> &entry)
{
    McpServerDialog::open(this, controller(), entry);
}

void EmployeeMcpView::rebuild()
{
    EmployeeMcpController *c = controller();
    // Worked out again because a rebuild need not come from a resize. The stored count then
    // matches the grid really built, which is what resizeEvent compares with.
    _columns = width() >= kTwoColumnsWidth ? 2 : 1;
    // The old content may be handling the click that asked for this rebuild.
    if (_content) {
        _content->hide();
        // Detaching takes the old content out of the outer layout at once, while deleteLater frees
        // it only after control is back in the event loop.
        _content->setParent(nullptr);
        _content->deleteLater();
    }
    _content = new QWidget(this);
    layout()->addWidget(_content);
    auto *column = new QVBoxLayout(_content);
    // Tested before the entries, because a reload raises the loading flag while the old list is
    // still there.
    if (c->isLoading()) {
        column->addStretch(1);
        auto *ring = new ProgressRing(_content);
        ring->setObjectName(QStringLiteral("mcpLoading"));
        column->addWidget(ring, 0, Qt::AlignCenter);
        column->addStretch(1);
        return;
    }
    if (c->entries.isEmpty()) {
        auto *add = EmployeeDetailStyle::primaryButton(text::kAddServer);
        add->setGlyph(QStringLiteral("add"));
        add->setAccessibleName(text::kAddServer);
        add->setObjectName(QStringLiteral("mcpEmptyAdd"));
        connect(add, &QAbstractButton::clicked, this, [this] { showMcpServerDialog(std::nullopt); });
        column->addWidget(
            new EmployeeEmptyState(QStringLiteral("hub"), text::kEmptyTitle, text::kEmptyText, add, _content));
        return;
    }
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    auto *count = EmployeeDetailStyle::text(QString::number(c->entries.size()) + text::kCountSuffix, 12, QFont::Normal,
                                            muted, 1, 0, _content);
    count->setObjectName(QStringLiteral("mcpCount"));
    auto *create = EmployeeDetailStyle::secondaryButton(text::kCreate, _content);
    create->setGlyph(QStringLiteral("add"));
    create->setAccessibleName(text::kCreate);
    create->setObjectName(QStringLiteral("mcpCreate"));
    connect(create, &QAbstractButton::clicked, this, [this] { showMcpServerDialog(std::nullopt); });
    column->addWidget(EmployeeDetailStyle::toolbar(count, create, _content));

    auto *scroll = new QScrollArea(_content);
    // The tiles follow the viewport's width, so the columns share it and only the height scrolls
    // when the tiles can shrink to fit.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    auto *tiles = new QWidget;
    auto *grid = new QGridLayout(tiles);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(12);
    // The tiles' actions can be called after the controller is gone; the guarded pointer then
    // makes them do nothing.
    QPointer<EmployeeMcpController> owner(c);
    int index = 0;
    for (const agent::AiEmployeeSkillEntity &entry : c->entries) {
        // Copied into the actions, since a load replaces entries and would leave a reference to
        // the row dangling.
        const QString id = entry.uuid;
        McpServerTile::Actions actions;
        // The returned task is dropped on purpose of not blocking the click: the change runs on by
        // itself and reports its own failure.
        actions.toggle = [owner, id](bool value) {
            if (owner)
                owner->toggleMcpServer(id, value);
        };
        actions.remove = [owner, id] {
            if (owner)
                owner->deleteMcpServer(id);
        };
        // Captures the view, which the dialog is opened on, and a copy of the entry as it was when
        // this tile was built.
        actions.edit = [this, entry] { showMcpServerDialog(entry); };
        actions.test = [owner, id] {
            if (owner)
                owner->testMcpServer(id);
        };
        actions.tools = [owner, id] {
            if (owner)
                owner->toggleToolsExpanded(id);
        };
        // The contains test keeps "not tested yet" apart from a result, as value() alone would
        // return a default one for an unknown id.
        const auto result = c->testResults.contains(id) ? std::optional(c->testResults.value(id)) : std::nullopt;
        auto *tile = new McpServerTile(entry, EmployeeMcpEntry::parseMcpConfig(entry.config), result,
                                       c->testingIds.contains(id), c->expandedToolIds.contains(id), actions, tiles);
        // A cell of its own keeps the card at the top of a taller row while
        // its text still wraps to the cell's width.
        auto *cell = new QWidget(tiles);
        auto *cellColumn = new QVBoxLayout(cell);
        cellColumn->setContentsMargins(0, 0, 0, 0);
        tile->setParent(cell);
        cellColumn->addWidget(tile);
        cellColumn->addStretch(1);
        // Fills row by row: with two columns, index 3 lands in row 1, column 1.
        grid->addWidget(cell, index / _columns, index % _columns);
        ++index;
    }
    // Equal stretch gives both columns the same share of the width, even when the last row holds a
    // single tile.
    for (int i = 0; i < _columns; ++i)
        grid->setColumnStretch(i, 1);
    // The first row after the tiles takes the spare height and keeps them at the top: three tiles
    // in two columns use rows 0 and 1, so row 2 stretches.
    grid->setRowStretch(grid->rowCount(), 1);
    // The scroll area takes ownership of the tiles here, which were made without a parent.
    scroll->setWidget(tiles);
    column->addWidget(scroll, 1);
}

} // namespace tavrio
