/*
 * Shows a space's server settings as a summary card followed by one tile per setting. build()
 * stacks a spinner, an empty state and a scroll area, and rebuild() shows one of them according to
 * the controller's loading state and parsed settings. The rows are thrown away and made again each
 * time the settings are shown, so they always follow the controller's latest data.
 */
#include "app/view/mobile/space/server/mobile_space_server_config_view.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/view/mobile/widgets/mobile_empty_state.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_info_tile.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_section_label.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// Builds the tinted card at the top: an icon beside the server type and a fixed note about hidden
// fields. Colours are passed as MobileKitStyle members instead of fixed values.
QWidget *summaryCard(const QString &label)
{
    auto *body = new QWidget;
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    // Top alignment keeps the icon level with the title when the note wraps and the column grows
    // taller than the icon.
    row->addWidget(new MobileIconBox({QStringLiteral("cloud_done"), MobileRole(&MobileKitStyle::primary),
                                      MobileRole(&MobileKitStyle::surface, 0.7), 56, 30}),
                   0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    auto *title = new MobileText(label, MobileKitStyle::font(18, QFont::Bold), &MobileKitStyle::onSurface);
    title->setAccessibleName(label);
    column->addWidget(title);
    auto *text = new MobileText(MobileSpaceServerConfigView::kSummaryText, MobileKitStyle::font(13),
                                &MobileKitStyle::onSurfaceVariant, 0);
    text->setAccessibleName(text->text());
    column->addWidget(text);
    // Stretch 1 gives the text column all the width the icon leaves over.
    row->addLayout(column, 1);
    MobileSurfaceCard::Options options;
    options.color = MobileRole(&MobileKitStyle::primaryContainer, 0.85);
    options.padding = QMargins(18, 18, 18, 18);
    options.margin = QMargins(0, 0, 0, 8);
    options.accessibleName = label;
    return new MobileSurfaceCard(body, options);
}

} // namespace

MobileSpaceServerConfigView::MobileSpaceServerConfigView(MobileSpaceServerConfigController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileSpaceServerConfigView"));
    setAccessibleName(kTitle);
    initialize();
}

// Adds the three pages in a fixed order: spinner at 0, empty state at 1, scroll area at 2.
// rebuild() relies on the last index.
void MobileSpaceServerConfigView::build()
{
    // The back callback is stored in the scaffold's options, so it holds a weak pointer and does
    // nothing once the view is gone.
    QPointer<MobileSpaceServerConfigView> self(this);
    _stack = new QStackedWidget;
    _loading = new QWidget;
    auto *spin = new QVBoxLayout(_loading);
    spin->addWidget(new MobileSpinner(28), 0, Qt::AlignCenter);
    _stack->addWidget(_loading);
    _empty = new MobileEmptyState(QStringLiteral("cloud_off"), kEmptyTitle, kEmptyText);
    _stack->addWidget(_empty);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the inner widget take the viewport's width, so long values must wrap or be cut: there
    // is no horizontal scroll bar.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *inner = new QWidget;
    inner->setAutoFillBackground(false);
    _rows = new QVBoxLayout(inner);
    _rows->setContentsMargins(16, 8, 16, 16);
    _rows->setSpacing(0);
    scroll->setWidget(inner);
    _stack->addWidget(scroll);

    MobileSettingsScaffold::Options options;
    options.title = kTitle;
    options.body = _stack;
    options.onBack = [self] {
        if (self)
            GlobalRouteHistoryService::instance().goBack(self);
    };
    _scaffold = new MobileSettingsScaffold(options);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scaffold);
    rebuild();
}

// Does nothing before build() has made the stack. Loading comes before the settings check, because
// during a first load there are no settings yet and the empty state would show too early.
void MobileSpaceServerConfigView::rebuild()
{
    if (!_stack)
        return;
    MobileSpaceServerConfigController *c = controller();
    if (c->isLoading()) {
        _stack->setCurrentWidget(_loading);
        return;
    }
    // Tests for a missing result, not for an empty list: settings of "{}" pass and give a page
    // with just the summary and the type tile.
    if (!c->getServerConfig()) {
        _stack->setCurrentWidget(_empty);
        return;
    }
    rebuildItems();
    // The scroll area has no member of its own, so it is chosen by position; a page added before
    // it in build() would shift this index.
    _stack->setCurrentIndex(2);
}

void MobileSpaceServerConfigView::rebuildItems()
{
    // The list is cleared before the tiles are deleted, so it holds no dangling pointers.
    _tiles.clear();
    while (QLayoutItem *item = _rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    MobileSpaceServerConfigController *c = controller();
    const QString label = c->getServerTypeLabel();
    _rows->addWidget(summaryCard(label));
    _rows->addWidget(new MobileSectionLabel(QStringLiteral("连接信息")));
    // The server type is always the first tile, so the setting at index i sits at i + 1 in
    // tiles(); three settings make four tiles.
    auto *kind = new MobileInfoTile({QStringLiteral("cloud"), QStringLiteral("服务器类型"), label});
    _tiles.append(kind);
    _rows->addWidget(kind);
    // rebuild() has already checked for a result, but this is a second parse, so a missing one
    // falls back to an empty list.
    const QList<MobileSpaceServerConfigController::Item> items = c->getServerConfig().value_or(
        QList<MobileSpaceServerConfigController::Item>{});
    for (const MobileSpaceServerConfigController::Item &item : items) {
        MobileInfoTile::Info info{item.secret ? QStringLiteral("lock") : QStringLiteral("tune"), item.label,
                                  item.value};
        if (item.secret)
            info.color = MobileRole(&MobileKitStyle::orange);
        // Addresses tend to be long, so they get more lines. Lowercasing makes "serverUrl" match
        // as well as "url", giving both 4, while "region" gets 2.
        info.maxLines = item.key.toLower().contains(u"url") ? 4 : 2;
        auto *tile = new MobileInfoTile(info);
        _tiles.append(tile);
        _rows->addWidget(tile);
    }
    // Takes the spare height, so a few tiles stay at the top instead of spreading out.
    _rows->addStretch(1);
}

} // namespace tavrio
