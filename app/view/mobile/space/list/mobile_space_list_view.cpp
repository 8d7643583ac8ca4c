/*
 * Builds the space list page once and then switches between three stacked pages: spinner, empty
 * state and card list. build() creates the widgets, and rebuild() reads the controller to pick the
 * page, making the cards anew whenever the list is shown. Taps go to the controller, except that
 * the card menu and the delete confirmation are run here, with the controller called only after
 * the user has chosen. Callbacks hold QPointers, since they can fire after the view or controller
 * has gone.
 */
#include "app/view/mobile/space/list/mobile_space_list_view.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/view/mobile/space/list/mobile_space_card.h"
#include "app/view/mobile/space/list/mobile_space_delete_dialog.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_action_sheet_item.h"
#include "app/view/mobile/widgets/mobile_empty_state.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_pull_to_refresh.h"
#include "app/view/mobile/widgets/mobile_section_label.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_status_pill.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

MobileSpaceListView::MobileSpaceListView(MobileSpaceListController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileSpaceListView"));
    setAccessibleName(kTitle);
    // Called here because a virtual call from the base constructor could not yet reach this
    // class's build() and rebuild().
    initialize();
}

void MobileSpaceListView::build()
{
    // These weak pointers are copied into the callbacks below and turn null when their object is
    // destroyed, so each callback tests its pointer before use.
    QPointer<MobileSpaceListController> guard(controller());
    QPointer<MobileSpaceListView> self(this);
    _stack = new QStackedWidget;

    _loading = new QWidget;
    auto *spin = new QVBoxLayout(_loading);
    spin->addWidget(new MobileSpinner(28), 0, Qt::AlignCenter);
    _stack->addWidget(_loading);

    auto *create = new MobileFilledButton(kAdd);
    create->setLeadingIcon(QStringLiteral("add"));
    create->setAccessibleName(kAdd);
    connect(create, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            guard->navigateToCreate();
    });
    _empty = new MobileEmptyState(QStringLiteral("workspaces"), kEmptyTitle, kEmptyText, create);
    _stack->addWidget(_empty);

    _list = new QScrollArea;
    _list->setFrameShape(QFrame::NoFrame);
    // The inner widget follows the viewport's width, which is why the horizontal scroll bar can
    // stay off.
    _list->setWidgetResizable(true);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the inner widget paints a background, so whatever lies behind the
    // list shows through.
    _list->viewport()->setAutoFillBackground(false);
    auto *inner = new QWidget;
    inner->setAutoFillBackground(false);
    _rows = new QVBoxLayout(inner);
    _rows->setContentsMargins(16, 4, 16, 16);
    _rows->setSpacing(0);
    _list->setWidget(inner);
    _stack->addWidget(_list);
    // The handler awaits refresh() instead of just starting it, so its own task ends only when
    // loading has ended.
    _pull = new MobilePullToRefresh(_list, [guard]() -> QCoro::Task<void> {
        if (guard)
            co_await guard->refresh();
    });

    auto *add = new MobileIconButton(QStringLiteral("add"), kAdd);
    add->setToolTip(kAdd);
    add->setIconColour(MobileKitStyle::current().primary);
    connect(add, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            guard->navigateToCreate();
    });

    MobileSettingsScaffold::Options options;
    options.title = kTitle;
    options.body = _stack;
    options.actions = {add};
    options.onBack = [self] {
        if (self)
            GlobalRouteHistoryService::instance().goBack(self);
    };
    _scaffold = new MobileSettingsScaffold(options);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scaffold);
    // Shows the page that fits the controller's present state, without waiting for its next
    // update.
    rebuild();
}

// Loading is tested before emptiness: during a first load the list is still empty, and the other
// order would show the empty state instead of the spinner. Cards are touched only on the last
// path, so old ones stay in the hidden page while loading.
void MobileSpaceListView::rebuild()
{
    // _stack is null until build() has run, so an earlier update does nothing.
    if (!_stack)
        return;
    MobileSpaceListController *c = controller();
    if (c->isLoading()) {
        _stack->setCurrentWidget(_loading);
        return;
    }
    if (c->spaces().isEmpty()) {
        _stack->setCurrentWidget(_empty);
        return;
    }
    rebuildCards();
    _stack->setCurrentWidget(_list);
}

void MobileSpaceListView::rebuildCards()
{
    // Deleting a card also takes its item out of the layout, so the loop below finds just the
    // section label and the stretch. takeAt() hands over the item but not its widget, so both are
    // deleted there.
    qDeleteAll(_cards);
    _cards.clear();
    while (QLayoutItem *item = _rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    MobileSpaceListController *c = controller();
    // With three spaces the pill reads "3 个".
    auto *count = new MobileStatusPill(QString::number(c->spaces().size()) + QStringLiteral(" 个"), std::nullopt,
                                       QStringLiteral("storage"));
    _rows->addWidget(new MobileSectionLabel(kAllSpaces, count));
    QPointer<MobileSpaceListController> guard(c);
    QPointer<MobileSpaceListView> self(this);
    // Each callback copies its space, because the controller's list may be replaced while the card
    // still exists.
    for (const SpaceConfig &space : c->spaces()) {
        MobileSpaceCard::Actions actions;
        actions.open = [guard, space] {
            if (guard)
                guard->navigateToDetail(space);
        };
        actions.switchTo = [guard, space] {
            // The returned task is dropped on purpose: a QCoro task starts at once and runs on
            // without its handle.
            if (guard)
                guard->switchSpace(space);
        };
        actions.more = [self, space] {
            if (self)
                self->showSpaceMenu(space);
        };
        auto *card = new MobileSpaceCard(space, c->isCurrentSpace(space), actions);
        _cards.append(card);
        _rows->addWidget(card);
    }
    // The stretch takes the spare height, so a short list stays at the top.
    _rows->addStretch(1);
}

// Opens the action sheet for one space, headed by its name or by kUnnamed when it has none. The
// items carry their own callbacks, so nothing is left to do after the await and no member is
// touched there.
QCoro::Task<void> MobileSpaceListView::showSpaceMenu(SpaceConfig space)
{
    QPointer<MobileSpaceListView> self(this);
    QPointer<MobileSpaceListController> guard(controller());
    const QString name = space.name.value_or(MobileSpaceCard::kUnnamed);
    QList<MobileActionSheetItem> items;
    items.append({QStringLiteral("info"), kDetail, name,
                  [guard, space] {
        if (guard)
            guard->navigateToDetail(space);
                  },
                  std::nullopt});
    items.append({QStringLiteral("upload"), kImport, kImportHint,
                  [guard, space] {
        if (guard)
            guard->navigateToImport(space);
                  },
                  MobileKitStyle::current().green});
    // This item captures the view, not the controller: deletion must first pass through the
    // confirmation dialog, which the view opens.
    items.append({QStringLiteral("delete"), kDelete, kDeleteHint,
                  [self, space] {
        if (self)
            self->showDeleteConfirmDialog(space);
                  },
                  std::nullopt, true});
    co_await showMobileActionSheet(this, items, name);
}

// Deletes only on a clear yes. A dialog closed without a result gives nullopt and one answered
// with false gives a false variant; both end here without reaching the controller.
QCoro::Task<void> MobileSpaceListView::showDeleteConfirmDialog(SpaceConfig space)
{
    QPointer<MobileSpaceListView> self(this);
    const std::optional<QVariant> result = co_await showDesktopDialog(
        MobileSpaceDeleteDialog::createHost(this, space.name.value_or(MobileSpaceCard::kUnnamed)));
    // The view may be destroyed while the dialog is open, so self is tested before controller() is
    // called on this.
    if (!self || !result || !result->toBool())
        co_return;
    co_await controller()->deleteSpace(space);
}

} // namespace tavrio
