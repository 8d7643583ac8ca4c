/*
 * Shows the controller's spaces as a column of cards and turns the signals of each card into
 * dialogs or controller calls. The heading and the column are made once in build(), while
 * refresh() empties the column and fills it again from the controller. Switching and deleting
 * first wait for a confirmation, during which the view may be destroyed, so those paths hold it
 * through a QPointer.
 */
#include "app/view/desktop/settings/space/pane/space_settings_view.h"

#include "app/view/desktop/settings/blocks/settings_empty_state.h"
#include "app/view/desktop/settings/blocks/settings_section_title.h"
#include "app/view/desktop/settings/space/dialogs/server_config_dialog.h"
#include "app/view/desktop/settings/space/dialogs/space_detail_dialog.h"
#include "app/view/desktop/settings/space/pane/space_alerts.h"
#include "app/view/desktop/settings/space/pane/space_card.h"
#include "app/view/desktop/settings/space/pane/space_settings_controller.h"
#include "app/view/desktop/settings/space/pane/space_settings_texts.h"

#include <QPointer>
#include <QVBoxLayout>

namespace tavrio {

namespace paneTexts = space_settings_texts;

SpaceSettingsView::SpaceSettingsView(SpaceSettingsController *controller, QWidget *parent)
    : SettingsPaneView(controller, parent)
{
    // Called here and not left to the base constructor, because virtual calls reach this class's
    // build() and refresh() only once the base part is finished.
    initialize();
}

SpaceSettingsController *SpaceSettingsView::controller() const
{
    // The unchecked cast rests on the constructor, which accepts no other controller type.
    return static_cast<SpaceSettingsController *>(paneController());
}

void SpaceSettingsView::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(
        new SettingsSectionTitle(paneTexts::kTitle, paneTexts::kSubtitle, QStringLiteral("folder"), nullptr, this));
    _list = new QVBoxLayout;
    _list->setContentsMargins(0, 0, 0, 0);
    _list->setSpacing(16);
    column->addLayout(_list);
    column->addStretch(1);
    refresh();
}

void SpaceSettingsView::refresh()
{
    // Without the column there is nothing to fill yet; build() calls refresh() itself once it has
    // made it.
    if (!_list)
        return;
    // takeAt() gives up the layout item but leaves its widget alive, so both are disposed of. The
    // widget is hidden at once, since deleteLater() waits for the event loop.
    while (QLayoutItem *item = _list->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    _cards.clear();
    _empty = nullptr;
    const SpaceSettingsController *c = controller();
    if (c->spaces().isEmpty()) {
        _empty = new SettingsEmptyState(QStringLiteral("folder_open"), paneTexts::kEmpty, {}, nullptr, this);
        _list->addWidget(_empty);
        return;
    }
    for (const SpaceConfig &space : c->spaces()) {
        auto *card = new SpaceCard(space, c->isCurrent(space), SpaceSettingsController::hasSync(space), this);
        wire(card);
        _cards << card;
        _list->addWidget(card);
    }
}

void SpaceSettingsView::wire(SpaceCard *card)
{
    // The handlers below keep their own copies and so don't depend on the card, which a refresh
    // removes.
    const SpaceConfig space = card->space();
    const QString uuid = space.uuid.value_or(QString());
    // The dialogs are not awaited: the cards show their changes on the next visit.
    connect(card, &SpaceCard::detailRequested, this, [this, uuid] { SpaceDetailDialog::show(this, uuid); });
    connect(card, &SpaceCard::configureSyncRequested, this, [this, uuid] { ServerConfigDialog::show(this, uuid); });
    connect(card, &SpaceCard::importRequested, this, [this, space] { controller()->navigateToImport(this, space); });
    // The inner lambda captures nothing: its closure is a temporary that is gone while the
    // coroutine still waits, whereas parameters are kept in the coroutine's frame.
    connect(card, &SpaceCard::switchRequested, this, [this, space] {
        [](QPointer<SpaceSettingsView> view, SpaceConfig chosen) -> QCoro::Task<void> {
            const bool confirmed = co_await SpaceAlerts::confirmSwitch(view, chosen);
            if (!confirmed || !view)
                co_return;
            co_await view->controller()->switchSpace(view, chosen);
        }(this, space);
    });
    // Same pattern as the switch: a refusal, or a view that died during the question, ends it
    // before the controller is reached.
    connect(card, &SpaceCard::deleteRequested, this, [this, space] {
        [](QPointer<SpaceSettingsView> view, SpaceConfig chosen) -> QCoro::Task<void> {
            const bool confirmed = co_await SpaceAlerts::confirmDelete(view, chosen);
            if (!confirmed || !view)
                co_return;
            co_await view->controller()->deleteSpace(chosen);
        }(this, space);
    });
}

} // namespace tavrio
