/*
 * Shows the global skill library as a list and turns taps into sheets, route pushes and controller
 * calls. build() makes the lasting widgets once, and rebuild() then reads the controller's state
 * and picks one page of the stack: spinner, failure, empty state or list. The page keeps no copy
 * of the library apart from the skill held by each tile; changes go to the controller, and what is
 * shown comes back through rebuild(). The callbacks hold QPointers, since a sheet or a suspended
 * coroutine can outlast the page or its controller.
 */
#include "app/view/mobile/ai/skill/mobile_skill_list_page.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/view/mobile/ai/skill/mobile_skill_texts.h"
#include "app/view/mobile/note/mobile_note_fab.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_action_sheet_item.h"
#include "app/view/mobile/widgets/mobile_empty_state.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_pull_to_refresh.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "base/variant_json.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

namespace text = mobile_skill_texts;

namespace {

// The gap between the add button and the page's right and bottom edges. The list's bottom padding
// counts it too, so the last card can scroll clear of the button.
constexpr int kFabMargin = 16;

// Adding and editing both reach the edit page through here and differ only in the extra they pass.
void pushEdit(QWidget *context, QVariantMap extra)
{
    GlobalRouteHistoryService::instance().push(
        context, NavigationHelper::createPageItem(MobileSkillListPage::kEditRoute, std::move(extra)));
}

// The controller travels as a QPointer<QObject>, the exact type the edit page's registration asks
// the variant for, so change both together. The pointer turns null if the controller is destroyed
// before the route is built.
QVariantMap editExtra(MobileSkillListController *controller, bool isEdit)
{
    return {{QStringLiteral("controller"), QVariant::fromValue(QPointer<QObject>(controller))},
            {QStringLiteral("isEdit"), isEdit}};
}

} // namespace

MobileSkillTile::MobileSkillTile(const agent::GlobalSkillEntity &skill, std::function<void()> onActions,
                                 QWidget *parent)
    : QWidget(parent), _skill(skill), _more(new MobileIconButton(QStringLiteral("more_vert"), text::kMore))
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    h->addWidget(new MobileIconBox({QStringLiteral("folder"), MobileRole(&MobileKitStyle::orange),
                                    MobileRole(&MobileKitStyle::orange, 0.15), 38, 20}),
                 0, Qt::AlignVCenter);
    auto *name = new MobileText(skill.name, MobileKitStyle::font(15, QFont::DemiBold), &MobileKitStyle::onSurface, 1);
    h->addWidget(name, 1, Qt::AlignVCenter);
    _more->setToolTip(text::kMore);
    h->addWidget(_more, 0, Qt::AlignVCenter);
    // The button and the card get copies of the same callback, so both lead to the same sheet.
    connect(_more, &QAbstractButton::clicked, this, onActions);

    MobileSurfaceCard::Options options;
    options.onTap = onActions;
    options.padding = QMargins(12, 8, 6, 8);
    options.accessibleName = skill.name;
    _card = new MobileSurfaceCard(row, options);
    auto *outer = new QVBoxLayout(this);
    // The 10 pixels below the card are the gap between rows, as the list's own layout has a
    // spacing of 0.
    outer->setContentsMargins(0, 0, 0, 10);
    outer->addWidget(_card);
}

MobileSkillListPage::MobileSkillListPage(MobileSkillListController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileSkillListPage"));
    setAccessibleName(text::kListTitle);
    initialize();
}

void MobileSkillListPage::showAddSkillPage(QWidget *context, MobileSkillListController *controller)
{
    pushEdit(context, editExtra(controller, false));
}

void MobileSkillListPage::showEditSkillPage(QWidget *context, MobileSkillListController *controller,
                                            const agent::GlobalSkillEntity &skill)
{
    // The skill travels as plain variant data made from toMap(), and the edit route turns it back
    // with fromMap(). The edit page so works on its own copy, which a reload of the list does not
    // touch.
    QVariantMap extra = editExtra(controller, true);
    extra.insert(QStringLiteral("skill"), base::jsonToVariant(skill.toMap()));
    pushEdit(context, std::move(extra));
}

// Creates the widgets that rebuild() later switches between. The failure page is missing here
// because its text depends on the error, so rebuild() makes it on demand.
void MobileSkillListPage::build()
{
    QPointer<MobileSkillListController> guard(controller());
    QPointer<MobileSkillListPage> self(this);
    _stack = new QStackedWidget;

    _loading = new QWidget;
    auto *spin = new QVBoxLayout(_loading);
    spin->addWidget(new MobileSpinner(28), 0, Qt::AlignCenter);
    _stack->addWidget(_loading);

    // The empty state does not scroll, so it cannot be pulled either.
    _emptyBox = new QWidget;
    auto *emptyColumn = new QVBoxLayout(_emptyBox);
    emptyColumn->setContentsMargins(16, 16, 16, 16);
    emptyColumn->addWidget(new MobileEmptyState(QStringLiteral("extension"), text::kEmptyTitle, text::kEmptyHint));
    _stack->addWidget(_emptyBox);

    _list = new QScrollArea;
    _list->setFrameShape(QFrame::NoFrame);
    _list->setWidgetResizable(true);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->viewport()->setAutoFillBackground(false);
    auto *inner = new QWidget;
    inner->setAutoFillBackground(false);
    _rows = new QVBoxLayout(inner);
    // Room below the last card for the add button.
    _rows->setContentsMargins(16, 12, 16, 16 + MobileNoteFab::kSize + kFabMargin);
    _rows->setSpacing(0);
    _list->setWidget(inner);
    _stack->addWidget(_list);
    // The task ends when syncAndRefresh() does, so whoever awaits it can wait for the whole sync.
    // With the controller gone it ends at once.
    _pull = new MobilePullToRefresh(_list, [guard]() -> QCoro::Task<void> {
        if (guard)
            co_await guard->syncAndRefresh();
    });

    _menu = new MobileIconButton(QStringLiteral("more_vert"), text::kMore);
    _menu->setToolTip(text::kMore);
    connect(_menu, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->showPageMenu();
    });

    MobileSettingsScaffold::Options options;
    options.title = text::kListTitle;
    options.body = _stack;
    options.actions = {_menu};
    options.onBack = [self] {
        if (self)
            GlobalRouteHistoryService::instance().goBack(self);
    };
    auto *scaffold = new MobileSettingsScaffold(options);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);

    // A direct child of the page and in no layout, so the button floats over the scaffold and has
    // to be placed by hand.
    _add = new MobileNoteFab(QStringLiteral("add"), text::kAddSkill, this);
    connect(_add, &QAbstractButton::clicked, this, [self] {
        if (self)
            showAddSkillPage(self, self->controller());
    });
    // Both calls come last: the first needs the button, and rebuild() can go on to rebuildTiles(),
    // which uses the rows layout, the menu button and the add button.
    placeAddButton();
    rebuild();
}

// The states are tested in a fixed order: loading hides an older error, and an error hides the
// skills of an earlier load. While loading, the existing tiles stay untouched behind the spinner.
void MobileSkillListPage::rebuild()
{
    // Nothing to update until build() has made the stack.
    if (!_stack)
        return;
    MobileSkillListController *c = controller();
    // The previous failure page is dropped on every pass, because its reason may have changed or
    // gone. The stack holds the box around the empty state, hence parentWidget(). removeWidget()
    // does not delete, so the box is deleted separately, and later rather than now because its
    // retry button may still be handling the click that led here.
    if (_failure) {
        _stack->removeWidget(_failure->parentWidget());
        _failure->parentWidget()->deleteLater();
        _failure = nullptr;
    }
    if (c->isLoading()) {
        _stack->setCurrentWidget(_loading);
        return;
    }
    if (const std::optional<QString> &error = c->loadError()) {
        // A failed read is no empty library: it says why and offers another try.
        auto *retry = new MobileFilledButton(text::kRetry, &MobileKitStyle::secondaryContainer,
                                             &MobileKitStyle::onSecondaryContainer);
        retry->setLeadingIcon(QStringLiteral("refresh"));
        retry->setAccessibleName(text::kRetry);
        QPointer<MobileSkillListController> guard(c);
        connect(retry, &QAbstractButton::clicked, this, [guard] {
            // The returned task is not awaited: a QCoro task starts at once and keeps running when
            // its Task object is dropped. The outcome shows through a later rebuild().
            if (guard)
                guard->loadSkills();
        });
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(16, 16, 16, 16);
        _failure = new MobileEmptyState(QStringLiteral("error_outline"), text::kLoadFailedTitle, *error, retry);
        column->addWidget(_failure);
        _stack->addWidget(box);
        _stack->setCurrentWidget(box);
        return;
    }
    // The tiles must be rebuilt first, since the choice between the empty state and the list
    // depends on how many there are.
    rebuildTiles();
    _stack->setCurrentWidget(_tiles.isEmpty() ? _emptyBox : static_cast<QWidget *>(_list));
}

// Replaces all rows instead of comparing old and new, so tile pointers taken from tiles() do not
// survive a rebuild.
void MobileSkillListPage::rebuildTiles()
{
    _tiles.clear();
    // takeAt() hands the item over, and deleting a layout item leaves its widget alive, so both
    // are deleted. The trailing stretch has no widget, and deleting that null pointer does
    // nothing.
    while (QLayoutItem *item = _rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QPointer<MobileSkillListPage> self(this);
    for (const agent::GlobalSkillEntity &skill : controller()->folderSkills()) {
        // The skill is captured by value, because the list being looped over is a temporary that
        // is gone before any tap.
        auto *tile = new MobileSkillTile(skill, [self, skill] {
            if (self)
                self->showSkillActions(skill);
        });
        _tiles.append(tile);
        _rows->addWidget(tile);
    }
    // Keeps a few cards at the top instead of spread over the height. The loop above removed the
    // previous stretch, so it is added anew each time.
    _rows->addStretch(1);
    QWidget::setTabOrder(_menu, _add);
}

void MobileSkillListPage::resizeEvent(QResizeEvent *event)
{
    MvcView::resizeEvent(event);
    placeAddButton();
}

// Puts the button 16 pixels in from the right and bottom edges: on a page 400 wide, its right side
// lies at x = 384. Runs on every resize, since no layout moves it.
void MobileSkillListPage::placeAddButton()
{
    // A resize event can arrive before build() has made the button.
    if (!_add)
        return;
    _add->move(width() - kFabMargin - MobileNoteFab::kSize, height() - kFabMargin - MobileNoteFab::kSize);
    _add->raise();
}

// Takes the skill by value: the coroutine is suspended while the sheet is open, and a reload may
// delete the tile it came from meanwhile.
QCoro::Task<void> MobileSkillListPage::showSkillActions(agent::GlobalSkillEntity skill)
{
    QPointer<MobileSkillListPage> self(this);
    MobileActionSheetItem edit;
    edit.icon = QStringLiteral("edit");
    edit.title = text::kEditSkill;
    edit.subtitle = text::kEditSkillHint;
    edit.onTap = [self, skill] {
        if (self)
            showEditSkillPage(self, self->controller(), skill);
    };
    MobileActionSheetItem remove;
    remove.icon = QStringLiteral("delete");
    remove.title = text::kDeleteSkill;
    remove.subtitle = text::kDeleteSkillHint;
    remove.destructive = true;
    // Deletes nothing yet; it opens a second sheet, where the user has to confirm.
    remove.onTap = [self, skill] {
        if (self)
            self->showDeleteConfirmSheet(skill);
    };
    co_await showMobileActionSheet(this, {edit, remove}, skill.name);
}

// The second step of a deletion, and the one that calls the controller. It guards the controller
// and not the page, so a confirmed deletion needs only the controller to be alive.
QCoro::Task<void> MobileSkillListPage::showDeleteConfirmSheet(agent::GlobalSkillEntity skill)
{
    QPointer<MobileSkillListController> guard(controller());
    MobileActionSheetItem confirm;
    confirm.icon = QStringLiteral("delete_forever");
    confirm.title = text::kConfirmDelete;
    confirm.subtitle = text::deleteWarning(skill.name);
    confirm.destructive = true;
    // Only the uuid is kept, as that is all deleteSkill() takes; the name serves just the warning
    // text.
    confirm.onTap = [guard, uuid = skill.uuid] {
        if (guard)
            guard->deleteSkill(uuid);
    };
    co_await showMobileActionSheet(this, {confirm}, text::kDeleteSkill);
}

// Offers the same sync as pulling the list down, and so gives the empty state, which cannot be
// pulled, a way to sync.
QCoro::Task<void> MobileSkillListPage::showPageMenu()
{
    QPointer<MobileSkillListController> guard(controller());
    MobileActionSheetItem sync;
    sync.icon = QStringLiteral("sync");
    sync.title = text::kSyncRefresh;
    sync.subtitle = text::kSyncRefreshHint;
    sync.onTap = [guard] {
        if (guard)
            guard->syncAndRefresh();
    };
    co_await showMobileActionSheet(this, {sync}, text::kListTitle);
}

} // namespace tavrio
