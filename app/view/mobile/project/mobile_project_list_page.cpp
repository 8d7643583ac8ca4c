/*
 * Shows the agent projects as cards, with pull to refresh, a menu, a floating create button and
 * action sheets for opening and deleting. build() makes the fixed parts, and rebuild() picks one
 * stack page from the controller's state: spinner, failure notice, empty state or cards. The
 * controller owns the data, so the actions here call it and the result shows at the next rebuild.
 * Callbacks hold guarded pointers to the page or the controller, as either can be gone when they
 * run.
 */
#include "app/view/mobile/project/mobile_project_list_page.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/utils/relative_time_format.h"
#include "app/utils/zolt_date_utils.h"
#include "app/view/mobile/note/mobile_note_fab.h"
#include "app/view/mobile/project/mobile_project_card.h"
#include "app/view/mobile/project/mobile_project_create_page.h"
#include "app/view/mobile/project/mobile_project_page_kit.h"
#include "app/view/mobile/project/mobile_project_texts.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_action_sheet_item.h"
#include "app/view/mobile/widgets/mobile_empty_state.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_pull_to_refresh.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "base/clock.h"

#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

using namespace mobile_project_texts;

namespace {

constexpr int kFabMargin = 20;
constexpr qint64 kDayMs = 24LL * 3600 * 1000;

} // namespace

MobileProjectListPage::MobileProjectListPage(MobileProjectListController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileProjectListPage"));
    setAccessibleName(kListTitle);
    initialize();
}

// Recent times read as an age, older ones as a date. The division drops the remainder: 6 days and
// 23 hours give 6 and still count as recent, while exactly 7 days give the date. A time ahead of
// the clock has a negative age and also takes the first path.
QString MobileProjectListPage::formatDateTime(const std::optional<base::DateTime> &time)
{
    if (!time)
        return {};
    const base::Clock &clock = base::Clock::current();
    const qint64 elapsed = clock.nowMs() - time->ms();
    if (elapsed / kDayMs < 7)
        return formatAgo(elapsed, AgoStyle::JustNowToDays);
    return ZoltDateUtils::getDateString(QDateTime::fromMSecsSinceEpoch(time->ms(), clock.zone()));
}

void MobileProjectListPage::build()
{
    QPointer<MobileProjectListController> guard(controller());
    QPointer<MobileProjectListPage> self(this);
    _stack = new QStackedWidget;

    _loading = new QWidget;
    auto *spin = new QVBoxLayout(_loading);
    spin->addWidget(new MobileSpinner(28), 0, Qt::AlignCenter);
    _stack->addWidget(_loading);

    auto *emptyBox = new QWidget;
    auto *emptyColumn = new QVBoxLayout(emptyBox);
    emptyColumn->setContentsMargins(16, 16, 16, 16);
    _empty = new MobileEmptyState(QStringLiteral("folder_open"), kEmptyTitle, kEmptyHint);
    emptyColumn->addWidget(_empty);
    _stack->addWidget(emptyBox);

    auto *inner = new QWidget;
    _rows = new QVBoxLayout(inner);
    // The floating button lies over the list and takes no space in this layout, so the wide bottom
    // margin leaves blank room below the last card.
    _rows->setContentsMargins(16, 12, 16, 88);
    _rows->setSpacing(10);
    _list = mobile_project_page_kit::scrollArea(inner);
    _stack->addWidget(_list);
    _pull = new MobilePullToRefresh(_list, [guard]() -> QCoro::Task<void> {
        if (guard)
            co_await guard->loadProjects();
    });

    _menu = new MobileIconButton(QStringLiteral("more_vert"), kMore);
    _menu->setToolTip(kMore);
    connect(_menu, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->showPageMenu();
    });

    MobileSettingsScaffold::Options options;
    options.title = kListTitle;
    options.body = _stack;
    options.actions = {_menu};
    options.onBack = [self] {
        if (self)
            GlobalRouteHistoryService::instance().goBack(self);
    };
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new MobileSettingsScaffold(options));

    // A child of the page but in no layout, so placeFab() has to position it after each change of
    // size.
    _fab = new MobileNoteFab(QStringLiteral("add"), kCreateProject, this);
    _fab->setToolTip(kCreateProject);
    connect(_fab, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->navigateToCreate();
    });
    rebuild();
}

void MobileProjectListPage::rebuild()
{
    if (!_stack)
        return;
    MobileProjectListController *c = controller();
    // The failure page is made anew for each error, so the old one goes first. Its stack page is
    // the box around _failure, and deleteLater() lets a click on its retry button finish if that
    // click led here.
    if (_failure) {
        _stack->removeWidget(_failure->parentWidget());
        _failure->parentWidget()->deleteLater();
        _failure = nullptr;
    }
    // Loading is tested first, so a retry shows the spinner even while the former error is still
    // stored.
    if (c->isLoading()) {
        _stack->setCurrentWidget(_loading);
    } else if (const std::optional<QString> &error = c->loadError()) {
        // A failed load is no empty list: it says why and offers another try.
        auto *retry = new MobileFilledButton(kRetry, &MobileKitStyle::secondaryContainer,
                                             &MobileKitStyle::onSecondaryContainer);
        retry->setLeadingIcon(QStringLiteral("refresh"));
        retry->setAccessibleName(kRetry);
        QPointer<MobileProjectListController> guard(c);
        connect(retry, &QAbstractButton::clicked, this, [guard] {
            if (guard)
                guard->loadProjects();
        });
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(16, 16, 16, 16);
        _failure = new MobileEmptyState(QStringLiteral("error_outline"), kLoadFailed, *error, retry);
        column->addWidget(_failure);
        _stack->addWidget(box);
        _stack->setCurrentWidget(box);
    } else {
        rebuildCards();
        // The stack can only switch to a widget that was added to it, so the box around the empty
        // state is passed and not _empty.
        _stack->setCurrentWidget(c->projects().isEmpty() ? _empty->parentWidget() : static_cast<QWidget *>(_list));
    }
    placeFab();
}

void MobileProjectListPage::rebuildCards()
{
    _cards.clear();
    // Taking an item out of the layout deletes neither it nor its widget, so both are deleted
    // here. The closing stretch has no widget, and deleting null does nothing.
    while (QLayoutItem *item = _rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QPointer<MobileProjectListPage> self(this);
    for (const ZoltProject &project : controller()->projects()) {
        // Looked up now and copied into the callback, so the card keeps the stored spelling for
        // the detail page even if the table is replaced before the tap.
        const QString uuid = controller()->storedUuid(project.uuid);
        auto *card = new MobileProjectCard(project, formatDateTime(project.createTime), [self, uuid] {
            if (self)
                GlobalRouteHistoryService::instance().push(
                    self, NavigationHelper::createPageItem(QStringLiteral("/mobile/project/detail"),
                                                           QVariantMap{{QStringLiteral("projectUuid"), uuid}}));
        });
        connect(card, &MobileProjectCard::longPressed, this, [self, project] {
            if (self)
                self->showProjectActions(project);
        });
        _cards.append(card);
        _rows->addWidget(card);
    }
    // Takes up the spare height, so a few cards stay at the top instead of spreading out.
    _rows->addStretch(1);
}

void MobileProjectListPage::placeFab()
{
    if (!_fab)
        return;
    // On a page 400 wide, the right edge of a button kSize wide ends at x 380; raise() keeps it
    // above the list.
    _fab->move(width() - kFabMargin - MobileNoteFab::kSize, height() - kFabMargin - MobileNoteFab::kSize);
    _fab->raise();
}

void MobileProjectListPage::resizeEvent(QResizeEvent *event)
{
    MvcView::resizeEvent(event);
    placeFab();
}

QCoro::Task<void> MobileProjectListPage::showPageMenu()
{
    QPointer<MobileProjectListController> guard(controller());
    MobileActionSheetItem refresh;
    refresh.icon = QStringLiteral("refresh");
    refresh.title = kRefresh;
    refresh.subtitle = kRefreshHint;
    refresh.onTap = [guard] {
        if (guard)
            guard->loadProjects();
    };
    co_await showMobileActionSheet(this, {refresh}, kListTitle);
}

// Takes the project by value, because a reload can replace the controller's list while the sheet
// is open. Opening needs the stored uuid here, while the delete path passes the project on and
// leaves the translation to the controller.
QCoro::Task<void> MobileProjectListPage::showProjectActions(ZoltProject project)
{
    QPointer<MobileProjectListPage> self(this);
    MobileActionSheetItem open;
    open.icon = QStringLiteral("folder_open");
    open.title = kOpen;
    open.subtitle = kOpenHint;
    open.onTap = [self, uuid = controller()->storedUuid(project.uuid)] {
        if (self)
            GlobalRouteHistoryService::instance().push(
                self, NavigationHelper::createPageItem(QStringLiteral("/mobile/project/detail"),
                                                       QVariantMap{{QStringLiteral("projectUuid"), uuid}}));
    };
    MobileActionSheetItem remove;
    remove.icon = QStringLiteral("delete_outline");
    remove.title = kDeleteProject;
    remove.subtitle = kDeleteHint;
    remove.destructive = true;
    remove.onTap = [self, project] {
        if (self)
            self->confirmDeleteProject(project);
    };
    const QString title = project.title.value_or(QString());
    co_await showMobileActionSheet(this, {open, remove}, title.isEmpty() ? kActionsTitle : title);
}

// This second sheet is the confirmation: only a tap on its one item starts the deletion.
QCoro::Task<void> MobileProjectListPage::confirmDeleteProject(ZoltProject project)
{
    QPointer<MobileProjectListController> guard(controller());
    MobileActionSheetItem confirm;
    confirm.icon = QStringLiteral("delete_forever");
    confirm.title = kConfirmDelete;
    const QString title = project.title.value_or(QString());
    confirm.subtitle = sheetDeleteText(title.isEmpty() ? kUnnamed : title);
    confirm.destructive = true;
    // This is the shown uuid; the controller's deleteProject() maps it to the stored one.
    confirm.onTap = [guard, uuid = project.uuid] {
        if (guard)
            guard->deleteProject({uuid});
    };
    co_await showMobileActionSheet(this, {confirm}, kDeleteProject);
}

QCoro::Task<void> MobileProjectListPage::navigateToCreate()
{
    QPointer<MobileProjectListController> guard(controller());
    const bool created = co_await MobileProjectCreatePage::open(this);
    // Reloads only when a project was created. The controller can be gone once the create page
    // closes, hence the test of guard.
    if (created && guard)
        co_await guard->loadProjects();
}

} // namespace tavrio
