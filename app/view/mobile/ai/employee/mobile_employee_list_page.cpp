/*
 * Draws the employee list and leads from it to the creation page, the chat and the deletion of an
 * employee. build creates the frame once, and rebuild fills it with a load error, an empty notice
 * or one tile per employee, read afresh from the controller. Taps start coroutines that open a
 * sheet or dialog and then act on the controller. Page and controller can go away while these
 * wait, so callbacks hold weak pointers and test them before use.
 */
#include "app/view/mobile/ai/employee/mobile_employee_list_page.h"

#include "app/route/app_router.h"
#include "app/view/mobile/ai/employee/mobile_employee_confirm.h"
#include "app/view/mobile/ai/employee/mobile_employee_routes.h"
#include "app/view/mobile/ai/employee/mobile_employee_texts.h"
#include "app/view/mobile/ai/employee/mobile_employee_tile.h"
#include "app/view/mobile/note/mobile_note_fab.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_action_sheet_item.h"
#include "app/view/mobile/widgets/mobile_empty_state.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_pull_to_refresh.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include "base/error.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace texts = mobile_employee_texts;

namespace {

// The 120-pixel top margin and the stretch at the end keep the badge and its two texts in the
// upper part of the page instead of spreading them over its height.
QWidget *emptyBlock()
{
    auto *box = new QWidget;
    box->setAccessibleName(texts::empty);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(16, 120, 16, 16);
    column->setSpacing(10);
    auto *badge = new MobileIconBox({QStringLiteral("people"), MobileRole(&MobileKitStyle::primary),
                                     MobileRole(&MobileKitStyle::primary, 0.12), 64, 32});
    column->addWidget(badge, 0, Qt::AlignHCenter);
    auto *title = new MobileText(texts::empty, MobileKitStyle::font(15, QFont::Medium), &MobileKitStyle::onSurface);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto *hint = new MobileText(texts::emptyHint, MobileKitStyle::font(13), &MobileKitStyle::onSurfaceVariant);
    hint->setAlignment(Qt::AlignHCenter);
    column->addWidget(hint);
    column->addStretch(1);
    return box;
}

} // namespace

MobileEmployeeListPage::MobileEmployeeListPage(MobileEmployeeListController *controller, bool embedded, QWidget *parent)
    : MvcView(controller, {}, parent), _embedded(embedded)
{
    setObjectName(QStringLiteral("mobileEmployeeListPage"));
    setAccessibleName(texts::listTitle);
    QPointer<MobileEmployeeListPage> self(this);
    connect(controller, &MobileEmployeeListController::toastRequested, this, [self](const QString &text) {
        // The creation page shares this controller without listening to it, so its toasts arrive
        // here as well. When this page is hidden they go to the current route's context, where the
        // user can see them.
        Toast::show(self && self->isVisible() ? self.data() : Routes::currentContext(), text);
    });
    initialize();
}

void MobileEmployeeListPage::build()
{
    // The closures below can run after the controller or the page has gone, so they capture these
    // weak pointers and not `this`.
    QPointer<MobileEmployeeListController> guard(controller());
    QPointer<MobileEmployeeListPage> self(this);
    _list = new QScrollArea;
    _list->setFrameShape(QFrame::NoFrame);
    _list->setWidgetResizable(true);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->viewport()->setAutoFillBackground(false);
    auto *inner = new QWidget;
    inner->setAutoFillBackground(false);
    _rows = new QVBoxLayout(inner);
    _rows->setContentsMargins(10, 4, 10, 2);
    _rows->setSpacing(0);
    _list->setWidget(inner);
    // The pull gets a task that lasts as long as the sync and the reload together, or ends at once
    // when the controller is gone.
    _pull = new MobilePullToRefresh(_list, [guard]() -> QCoro::Task<void> {
        if (guard)
            co_await guard->syncAndRefresh();
    });

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // An embedded list comes without title bar, menu and add button. `_fab` is therefore tested
    // before each use outside this branch.
    if (_embedded) {
        outer->addWidget(_list);
    } else {
        _menu = new MobileIconButton(QStringLiteral("more_vert"), texts::moreActions);
        _menu->setToolTip(texts::moreActions);
        connect(_menu, &QAbstractButton::clicked, this, [self] {
            if (self)
                self->showPageMenu();
        });
        MobileSettingsScaffold::Options options;
        options.title = texts::listTitle;
        options.body = _list;
        options.actions = {_menu};
        options.onBack = [] { MobileEmployeeRoutes::pop(); };
        outer->addWidget(new MobileSettingsScaffold(options));
        // A direct child of the page and in no layout, so that it floats over the list. placeFab
        // gives it its position and raise keeps it above the scaffold.
        _fab = new MobileNoteFab(QStringLiteral("add"), texts::createEmployee, this);
        connect(_fab, &QAbstractButton::clicked, this, [self] {
            if (self)
                self->showCreateEmployeePage();
        });
        _fab->raise();
    }
    rebuild();
}

// Counts the section label along with the tiles: three employees make 4 rows. The error block and
// the empty notice count as 0, since rebuild clears `_tiles` before showing either.
int MobileEmployeeListPage::rowCount() const
{
    return _tiles.isEmpty() ? 0 : int(_tiles.size()) + 1;
}

// Throws the rows away and makes new ones; nothing is compared or reused, so pointers to old tiles
// are invalid afterwards.
void MobileEmployeeListPage::rebuild()
{
    // Before build has run there is no layout to fill.
    if (!_rows)
        return;
    // These point to widgets deleted just below, so they are reset first and set again only for
    // the block that is actually shown.
    _tiles.clear();
    _empty = nullptr;
    _failure = nullptr;
    _section = nullptr;
    // takeAt hands over the layout item but leaves its widget a child of the inner widget, so both
    // are deleted. For a stretch widget() is null, and deleting null does nothing. The deletion is
    // immediate, so a row's own signal must not lead here directly.
    while (QLayoutItem *item = _rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    MobileEmployeeListController *c = controller();
    // A failed refresh is no empty team: it says why and offers another try.
    if (const std::optional<QString> &error = c->list().loadError) {
        // The error is tested before the employees: with a failed refresh and five employees still
        // in the list, this block alone is shown.
        auto *retry = new MobileFilledButton(kRetry, &MobileKitStyle::secondaryContainer,
                                             &MobileKitStyle::onSecondaryContainer);
        retry->setLeadingIcon(QStringLiteral("refresh"));
        retry->setAccessibleName(kRetry);
        QPointer<MobileEmployeeListController> guard(c);
        // Queued: a refresh that fails at once rebuilds the rows, this button among them.
        connect(retry, &QAbstractButton::clicked, c, [guard] {
            if (guard)
                guard->refresh();
        }, Qt::QueuedConnection);
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(16, 16, 16, 16);
        column->addWidget(new MobileEmptyState(QStringLiteral("error_outline"), kLoadFailed, *error, retry));
        _failure = box;
        _rows->addWidget(box, 1);
        return;
    }
    const QList<agent::AiEmployeeEntity> &employees = c->employees();
    if (employees.isEmpty()) {
        _empty = emptyBlock();
        _rows->addWidget(_empty, 1);
        return;
    }
    auto *label = new MobileText(texts::section, MobileKitStyle::font(12, QFont::DemiBold),
                                 &MobileKitStyle::onSurfaceVariant);
    label->setContentsMargins(4, 6, 4, 8);
    _section = label;
    _rows->addWidget(label);
    QPointer<MobileEmployeeListPage> self(this);
    for (const agent::AiEmployeeEntity &employee : employees) {
        // `employee` refers into the controller's list, which a reload can change. The closures
        // therefore copy the id or the whole entity.
        const QString id = employee.uuid;
        MobileEmployeeTile::Actions actions;
        actions.onTap = [id] { MobileEmployeeRoutes::push(texts::detailRoute + id); };
        // Long press and the more button share one action. It keeps the employee as the row showed
        // it, even if the list is reloaded before the tap.
        actions.onLongPress = actions.onMore = [self, employee] {
            if (self)
                self->showEmployeeActions(employee);
        };
        auto *tile = new MobileEmployeeTile(employee, c->isEmployeeOnline(id), actions);
        _tiles.append(tile);
        _rows->addWidget(tile);
    }
    // Takes up the spare height, so that a few tiles stay at the top.
    _rows->addStretch(1);
    if (_fab)
        _fab->raise();
}

void MobileEmployeeListPage::resizeEvent(QResizeEvent *event)
{
    MvcView::resizeEvent(event);
    placeFab();
}

// Keeps the button 16 pixels from the right edge and 24 from the bottom. On a page of 390 by 800 a
// button of 56 by 56 lands at 390 - 56 - 16 = 318 and 800 - 56 - 24 = 720. It has to run on each
// resize because no layout moves the button.
void MobileEmployeeListPage::placeFab()
{
    if (_fab)
        _fab->move(width() - _fab->width() - 16, height() - _fab->height() - 24);
}

void MobileEmployeeListPage::showCreateEmployeePage()
{
    // The key and the QObject pointer type are what MobileEmployeeListController::fromExtra looks
    // for; change them together. Handing over this controller lets the creation page work on the
    // same list.
    MobileEmployeeRoutes::push(texts::createRoute,
                               {{QStringLiteral("controller"), QVariant::fromValue<QObject *>(controller())}});
}

QCoro::Task<void> MobileEmployeeListPage::showPageMenu()
{
    QPointer<MobileEmployeeListController> guard(controller());
    MobileActionSheetItem sync;
    sync.icon = QStringLiteral("sync");
    sync.title = texts::syncAndRefresh;
    sync.subtitle = texts::syncHint;
    sync.onTap = [guard] {
        // Started and not awaited: the task carries on by itself, and syncAndRefresh catches a
        // failed pull.
        if (guard)
            guard->syncAndRefresh();
    };
    co_await showMobileActionSheet(this, {sync}, texts::listTitle);
}

// The employee is taken by value because the coroutine outlives the call. A reference into the
// controller's list could dangle once the list is reloaded while the sheet is open.
QCoro::Task<void> MobileEmployeeListPage::showEmployeeActions(agent::AiEmployeeEntity employee)
{
    QPointer<MobileEmployeeListPage> self(this);
    const QString id = employee.uuid;
    MobileActionSheetItem send;
    send.icon = QStringLiteral("chat_bubble_outline");
    send.title = texts::sendMessage;
    send.subtitle = texts::sendMessageHint;
    send.onTap = [self, id] {
        if (self)
            self->createSessionAndOpenChat(id);
    };
    MobileActionSheetItem remove;
    remove.icon = QStringLiteral("delete_outline");
    remove.title = texts::deleteEmployee;
    remove.subtitle = texts::deleteHint;
    remove.destructive = true;
    remove.onTap = [self, employee] {
        if (self)
            self->confirmDeleteEmployee(employee);
    };
    co_await showMobileActionSheet(this, {send, remove}, employee.name);
}

// Deletes only on an explicit yes. Dismissing the dialog brings no result, and a controller that
// went away meanwhile also ends it without a deletion.
QCoro::Task<void> MobileEmployeeListPage::confirmDeleteEmployee(agent::AiEmployeeEntity employee)
{
    QPointer<MobileEmployeeListController> guard(controller());
    MobileEmployeeConfirm::Options options;
    options.title = texts::deleteEmployee;
    options.text = texts::confirmPrefix + employee.name + texts::confirmSuffix;
    options.confirm = texts::remove;
    // `options.sheet` keeps its default of false, so this is the centred dialog.
    const auto result = co_await showDesktopDialog(MobileEmployeeConfirm::createHost(this, options));
    if (guard && result && result->toBool())
        guard->deleteEmployee(employee.uuid);
}

QCoro::Task<void> MobileEmployeeListPage::createSessionAndOpenChat(QString employeeId)
{
    QPointer<MobileEmployeeListPage> self(this);
    try {
        // A static call, so it needs no controller to stay alive during the wait.
        const QString sessionId = co_await MobileEmployeeListController::getOrCreateSession(employeeId);
        // Needed before `_embedded` is read below, as that is a member of a page that may be gone
        // by now.
        if (!self)
            co_return;
        MobileEmployeeRoutes::openChat(
            sessionId, employeeId, _embedded ? MobileEmployeeRoutes::Close::none : MobileEmployeeRoutes::Close::top);
    } catch (const std::exception &e) {
        // The page can also vanish before a failure arrives, so `self` is tested again and the
        // current route's context takes its place for the message.
        Toast::show(self ? self.data() : Routes::currentContext(), texts::sessionFailedPrefix + base::errorMessage(e));
    }
}

} // namespace tavrio
