/*
 * Lays out the bottom bar and keeps its sync button in step with the controller. The controller's
 * three change signals all lead to updateSyncButton, which reads the current status, failure
 * reason and storage wait afresh instead of relying on what a signal carries. syncStatusLook turns
 * a status into glyph, colour and text, and the button shows either a still glyph or a spinner
 * laid over it. The other widgets are made once in build and left alone by rebuild.
 */
#include "app/widgets/status_bar/global_status_bar.h"

#include "app/route/app_router.h"
#include "app/service/nav/navigation_helper.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/app_bar_timer/app_bar_timer_view.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/status_bar/breadcrumb_trail.h"
#include "app/widgets/status_bar/desktop_menu_bar.h"
#include "app/widgets/status_bar/rotating_sync_icon.h"
#include "app/widgets/status_bar/sync_list_popup.h"

#include <QHBoxLayout>
#include <QPainter>

namespace tavrio {

// The values follow the field order of SyncStatusLook: glyph, colour, selected, spinning, tooltip.
// The invalid colour for completed is deliberate input for updateSyncButton, which then sets no
// colour of its own on the button.
SyncStatusLook syncStatusLook(SyncStatus status)
{
    const auto &t = DesktopLayoutTokens::current();
    switch (status) {
    case SyncStatus::idle:
        return {QStringLiteral("cloud_queue"), t.neutralFaintColor(), false, false,
                QStringLiteral("暂无进行中的同步任务")};
    case SyncStatus::syncing:
        return {QStringLiteral("sync"), t.primaryStrongColor(), true, true, QStringLiteral("同步中...")};
    case SyncStatus::completed:
        return {QStringLiteral("cloud_done"), QColor(), true, false, QStringLiteral("同步完成")};
    case SyncStatus::failed:
        return {QStringLiteral("sync_problem"), t.roseColor(), false, false, QStringLiteral("同步失败")};
    case SyncStatus::unsynced:
        return {QStringLiteral("cloud_upload"), t.amberColor(), false, false, QStringLiteral("有未完成的同步任务")};
    }
    // Reached only by a value outside the enumerators.
    return {};
}

GlobalStatusBar::GlobalStatusBar(GlobalStatusBarController *controller, QStringList breadcrumbTrail, QWidget *parent)
    : ui_kit::MvcView<GlobalStatusBarController>(controller, {}, parent), _breadcrumbTrail(std::move(breadcrumbTrail))
{
    setFixedHeight(kHeight);
    // Comes last, when the trail is stored and the height is set. The class is final, so virtual
    // calls made from here reach its own overrides.
    initialize();
}

void GlobalStatusBar::build()
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *row = new QHBoxLayout(this);
    // The top margin of 1 keeps the children off the line that paintEvent draws there.
    row->setContentsMargins(6, 1, 8, 0);
    row->setSpacing(0);
    _menu = new DesktopMenuBar(this);
    row->addWidget(_menu);
    row->addSpacing(2);
    // The route is read once, here. A later route change does not alter the trail by itself.
    const QStringList trail = _breadcrumbTrail.isEmpty() ? defaultBreadcrumbTrail(Routes::currentPath())
                                                         : _breadcrumbTrail;
    _trail = new BreadcrumbTrailView(trail, this);
    // The only stretch in the row: the trail takes the spare width, which pushes the timer,
    // terminal and sync buttons to the right.
    row->addWidget(_trail, 1);
    row->addSpacing(8);

    _timer = new AppBarTimerView(new AppBarTimerController, this);
    row->addWidget(_timer);
    row->addSpacing(8);
    _terminal = new ChromeIconButton(QStringLiteral("terminal"), 16, tokens.titlebarIconButtonStyle(), this);
    _terminal->setToolTip(kTerminalTip);
    connect(_terminal, &QAbstractButton::clicked, this, [this] { NavigationHelper::navigateToTerminalList(this); });
    row->addWidget(_terminal);
    row->addSpacing(8);
    _sync = new ChromeIconButton(QString(), 16, tokens.titlebarIconButtonStyle(), this);
    _sync->setObjectName(QStringLiteral("syncStateButton"));
    connect(_sync, &QAbstractButton::clicked, this, [this] { SyncListPopup::show(_sync, controller()); });
    row->addWidget(_sync);
    connect(controller(), &GlobalStatusBarController::syncStatusChanged, this, [this] { updateSyncButton(); });
    connect(controller(), &GlobalStatusBarController::failureReasonChanged, this, [this] { updateSyncButton(); });
    connect(controller(), &GlobalStatusBarController::storageWaitChanged, this, [this] { updateSyncButton(); });
    // The button was made with an empty glyph, so it needs this first pass before any signal
    // arrives.
    updateSyncButton();
}

void GlobalStatusBar::rebuild()
{
    updateSyncButton();
}

QString GlobalStatusBar::waitLine(const StorageWaits::Wait &wait)
{
    QString line = (wait.sending ? kSendingPrefix : kReadingPrefix) + wait.object;
    // A count of 1 gets no suffix; a count of 3 adds " 等 3 项" after the object's name.
    if (wait.count > 1)
        line += QStringLiteral(" 等 ") + QString::number(wait.count) + QStringLiteral(" 项");
    return line;
}

void GlobalStatusBar::updateSyncButton()
{
    if (!_sync)
        return;
    // A read or a send on its way for a while reads as a sync under way,
    // saying what it waits for, whatever the queue's own state.
    const auto &wait = controller()->storageWait();
    const SyncStatus status = wait ? SyncStatus::syncing : controller()->syncStatus();
    const SyncStatusLook look = syncStatusLook(status);
    const auto &tokens = DesktopLayoutTokens::current();
    _sync->setButtonStyle(tokens.titlebarIconButtonStyle(look.selected));
    // The state names itself; a failure also says why, as the task's row does.
    const QString &reason = controller()->failureReason();
    // A reason may still be stored while another status shows, so it is used for these two only:
    // failed with reason "x" gives the state's text, a line break, the prefix and "x".
    const bool failing = status == SyncStatus::failed || status == SyncStatus::unsynced;
    _sync->setAccessibleLabel(look.tooltip);
    _sync->setAccessibleDescription(wait ? waitLine(*wait) : QString());
    if (wait)
        _sync->setToolTip(look.tooltip + u'\n' + waitLine(*wait));
    else
        _sync->setToolTip(failing && !reason.isEmpty() ? look.tooltip + u'\n' + kFailureReasonPrefix + reason
                                                       : look.tooltip);
    _sync->setIconColor(look.colour.isValid() ? std::optional<QColor>(look.colour) : std::nullopt);
    // The old spinner goes on each update, and the pointer is cleared so that the next pass cannot
    // delete it twice. Deleting null does nothing.
    delete _spinner;
    _spinner = nullptr;
    if (look.spinning) {
        _sync->setGlyph({});
        _spinner = new RotatingSyncIcon(look.glyph, look.colour, _sync);
        // Centres the 16-pixel icon: a button 28 wide puts it at x = 6. A child added to a visible
        // parent stays hidden until show() is called.
        _spinner->move((_sync->width() - 16) / 2, (_sync->height() - 16) / 2);
        _spinner->show();
    } else {
        _sync->setGlyph(look.glyph);
    }
    // Holds the status as drawn, so it reads syncing during a storage wait even when the
    // controller's own status differs.
    _sync->setProperty("syncStatus", int(status));
}

void GlobalStatusBar::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.fillRect(rect(), tokens.neutralSurfaceRaisedColor());
    p.fillRect(QRect(0, 0, width(), 1), tokens.neutralLineColor());
}

} // namespace tavrio
