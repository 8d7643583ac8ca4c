/*
 * Builds the sync queue page and keeps it in line with the controller's state. build() creates the
 * filter bar, a stack of four areas, the header button and the footer, puts them in a scaffold and
 * ends with rebuild(). rebuild() picks the area to show and lets rebuildRows() match the row
 * widgets to the task list. Clicks go to the controller, and what they change comes back through
 * rebuild(). Callbacks hold QPointers, since the page or the controller may be deleted before they
 * run.
 */
#include "app/view/mobile/sync/mobile_sync_list_page.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/view/mobile/space/create/mobile_wizard_button.h"
#include "app/view/mobile/sync/mobile_sync_filter_chip.h"
#include "app/view/mobile/sync/mobile_sync_task_item.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_pull_to_refresh.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/dialog/mobile_dialog.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// A large icon painted in a colour role.
class BigGlyph final : public QWidget
{
public:
    // The widget is 8 px larger than the icon, so 64 gives a 72 x 72 box with the glyph inside it.
    BigGlyph(QString icon, int size) : _icon(std::move(icon)), _size(size) { setFixedSize(size + 8, size + 8); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        MobileKitStyle::drawIcon(p, rect(), _icon, _size,
                                 MobileKitStyle::withOpacity(MobileKitStyle::current().onSurfaceVariant, 0.7));
    }

private:
    QString _icon;
    int _size;
};

class Rule final : public QWidget
{
public:
    Rule() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), MobileKitStyle::current().outlineVariant);
    }
};

// Equal stretches above and below keep the child in the middle at any height. The returned box has
// no parent yet; the caller adds it to the stack, which takes it over.
QWidget *centred(QWidget *child)
{
    auto *box = new QWidget;
    box->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(box);
    layout->addStretch(1);
    layout->addWidget(child, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return box;
}

} // namespace

MobileSyncListPage::MobileSyncListPage(MobileSyncListController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileSyncListPage"));
    setAccessibleName(kTitle);
    initialize();
}

// Null until build() has made the stack; after that the warning, loading, empty or list area.
QWidget *MobileSyncListPage::shownArea() const
{
    return _stack ? _stack->currentWidget() : nullptr;
}

// Makes one chip per filter value in enum order. rebuild() turns a position in _chips back into a
// filter by a cast, so the order here must stay that of the enum. The chips are appended, so a
// second call would leave the old ones in the list too.
QWidget *MobileSyncListPage::buildFilterBar()
{
    QPointer<MobileSyncListController> guard(controller());
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // Matches the chips: 8 px above, 32 px of chip and 8 px below.
    scroll->setFixedHeight(48);
    auto *row = new QWidget;
    row->setAutoFillBackground(false);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(8);
    for (int i = 0; i < kMobileSyncTaskFilterCount; ++i) {
        const auto filter = MobileSyncTaskFilter(i);
        auto *chip = new MobileSyncFilterChip(mobileSyncFilterLabel(filter), filter == controller()->filter());
        connect(chip, &QAbstractButton::clicked, this, [guard, filter] {
            if (guard)
                guard->setFilter(filter);
        });
        _chips.append(chip);
        layout->addWidget(chip);
    }
    layout->addStretch(1);
    scroll->setWidget(row);
    return scroll;
}

QWidget *MobileSyncListPage::buildFooter()
{
    QPointer<MobileSyncListController> guard(controller());
    auto *box = new QWidget;
    box->setAutoFillBackground(false);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(16, 8, 16, 12);
    layout->setSpacing(12);
    _syncNow = new MobileWizardButton(QStringLiteral("cloud_upload"), kSyncNow, MobileWizardButton::Kind::tonal);
    _syncNow->setAccessibleName(kSyncNow);
    connect(_syncNow, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            guard->syncNow();
    });
    _reload = new MobileWizardButton(QStringLiteral("cloud_download"), kReload, MobileWizardButton::Kind::outlined);
    _reload->setAccessibleName(kReload);
    connect(_reload, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            guard->reloadAllData();
    });
    // Equal stretch factors share the width evenly between the two buttons.
    layout->addWidget(_syncNow, 1);
    layout->addWidget(_reload, 1);
    return box;
}

QWidget *MobileSyncListPage::buildNoSyncServerWarning()
{
    auto *box = new QWidget;
    box->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(box);
    layout->setSpacing(8);
    // One part of stretch above and two below set the block higher than the middle: 300 px to
    // spare gives about 100 above and 200 below.
    layout->addStretch(1);
    layout->addWidget(new BigGlyph(QStringLiteral("cloud_off"), 64), 0, Qt::AlignHCenter);
    auto *title = new MobileText(kNoServerTitle, MobileKitStyle::font(17, QFont::DemiBold),
                                 MobileRole(&MobileKitStyle::onSurface), 1);
    title->setAlignment(Qt::AlignHCenter);
    layout->addWidget(title);
    auto *text = new MobileText(kNoServerText, MobileKitStyle::font(13), MobileRole(&MobileKitStyle::onSurfaceVariant),
                                0);
    text->setAlignment(Qt::AlignHCenter);
    layout->addWidget(text);
    layout->addStretch(2);
    box->setAccessibleName(kNoServerTitle);
    return box;
}

// The call to rebuild() has to come last: it reads the filter bar, chips, stack, header button and
// footer, so they must exist by then. The parts are made without a parent; the layouts and the
// stack adopt those added to them.
void MobileSyncListPage::build()
{
    QPointer<MobileSyncListController> guard(controller());
    QPointer<MobileSyncListPage> self(this);
    auto *body = new QWidget;
    body->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new Rule);
    _filterBar = buildFilterBar();
    column->addWidget(_filterBar);

    _stack = new QStackedWidget;
    _warning = buildNoSyncServerWarning();
    _stack->addWidget(_warning);
    auto *spinner = new MobileSpinner(28);
    _loading = centred(spinner);
    _stack->addWidget(_loading);
    // Left empty here, as the wording depends on the filter and is set in rebuild().
    _emptyText = new MobileText({}, MobileKitStyle::font(14), MobileRole(&MobileKitStyle::onSurfaceVariant), 1);
    _emptyText->setAlignment(Qt::AlignHCenter);
    _empty = centred(_emptyText);
    _stack->addWidget(_empty);
    _list = new QScrollArea;
    _list->setFrameShape(QFrame::NoFrame);
    _list->setWidgetResizable(true);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A phone shows no scroll bar; the wheel and drags still scroll.
    _list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->viewport()->setAutoFillBackground(false);
    auto *inner = new QWidget;
    inner->setAutoFillBackground(false);
    _rowsLayout = new QVBoxLayout(inner);
    _rowsLayout->setContentsMargins(0, 0, 0, 8);
    _rowsLayout->setSpacing(0);
    // Stays the last item: rows are inserted in front of it, so a short list sits at the top.
    _rowsLayout->addStretch(1);
    _list->setWidget(inner);
    _stack->addWidget(_list);
    _pull = new MobilePullToRefresh(_list, [guard]() -> QCoro::Task<void> {
        if (guard)
            co_await guard->refresh();
    });
    column->addWidget(_stack, 1);

    _more = new MobileIconButton(QStringLiteral("more_horiz"), kMore);
    _more->setToolTip(kMore);
    connect(_more, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->showGlobalActionsSheet();
    });
    _footer = buildFooter();

    MobileSettingsScaffold::Options options;
    options.title = kTitle;
    options.body = body;
    options.actions = {_more};
    options.bottom = _footer;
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

// The areas are tried in a fixed order: no server, loading, no tasks, list. A load in progress
// thus hides an empty list, and a missing server hides both. With a server, no load and 0 tasks,
// the empty hint shows.
void MobileSyncListPage::rebuild()
{
    if (!_stack)
        return;
    MobileSyncListController *c = controller();
    const bool server = c->hasSyncServer();
    _more->setVisible(server);
    _filterBar->setVisible(server);
    _footer->setVisible(server);
    for (int i = 0; i < _chips.size(); ++i)
        _chips[i]->setSelected(MobileSyncTaskFilter(i) == c->filter());
    if (!server) {
        _stack->setCurrentWidget(_warning);
        return;
    }
    if (c->isLoading()) {
        _stack->setCurrentWidget(_loading);
        return;
    }
    if (c->tasks().isEmpty()) {
        // Also needed with no tasks, to remove the rows left from the previous list.
        rebuildRows();
        _emptyText->setText(mobileSyncEmptyText(c->filter()));
        _stack->setCurrentWidget(_empty);
        return;
    }
    rebuildRows();
    _stack->setCurrentWidget(_list);
}

// Reuses the row of a task that is still listed, so the widget survives a reload. With rows A, B,
// C and tasks C, A, D, the rows C and A get the new data, D is created, B is removed, and the
// layout ends as C, A, D.
void MobileSyncListPage::rebuildRows()
{
    MobileSyncListController *c = controller();
    QHash<QString, MobileSyncTaskItem *> kept;
    for (MobileSyncTaskItem *row : std::as_const(_rows))
        kept.insert(row->currentTask().taskId, row);
    QList<MobileSyncTaskItem *> rows;
    QPointer<MobileSyncListController> guard(c);
    for (const SyncTask &task : c->tasks()) {
        // take() also removes the entry, so after the loop kept holds the rows without a task. It
        // returns null for an id with no row.
        MobileSyncTaskItem *row = kept.take(task.taskId);
        if (row) {
            row->setTask(task);
        } else {
            MobileSyncTaskItem::Actions actions;
            // The id is copied into the callback, as the task it comes from belongs to a list that
            // the next load replaces.
            actions.onRetry = [guard, id = task.taskId] {
                if (guard)
                    guard->retryTask(id);
            };
            actions.onDelete = [guard, id = task.taskId] {
                if (guard)
                    guard->deleteTask(id);
            };
            row = new MobileSyncTaskItem(task, c, actions);
        }
        rows.append(row);
    }
    // Rows whose task left the list go; a row may be the one whose sheet led
    // here, so it is deleted once that is over.
    for (MobileSyncTaskItem *gone : std::as_const(kept)) {
        _rowsLayout->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    // Going upwards, places 0 to i-1 are already right when row i is inserted. Taking the row out
    // first keeps it from being in the layout twice; for a new row that does nothing.
    for (int i = 0; i < rows.size(); ++i) {
        _rowsLayout->removeWidget(rows[i]);
        _rowsLayout->insertWidget(i, rows[i]);
        rows[i]->show();
    }
    _rows = rows;
}

QCoro::Task<void> MobileSyncListPage::showGlobalActionsSheet()
{
    QPointer<MobileSyncListPage> self(this);
    QPointer<MobileSyncListController> guard(controller());
    QList<MobileActionSheetItem> items;
    items.append({QStringLiteral("refresh"), QStringLiteral("刷新"), std::nullopt,
                  [guard] {
        if (guard)
            guard->refresh();
                  },
                  std::nullopt});
    // The confirmation needs the page as its parent, so this callback guards the page and not the
    // controller.
    items.append({QStringLiteral("delete"), QStringLiteral("清空已完成"), std::nullopt,
                  [self] {
        if (self)
            self->confirmDeleteCompletedTasks();
                  },
                  std::nullopt, true});
    co_await showMobileActionSheet(this, items, kTitle);
}

QCoro::Task<void> MobileSyncListPage::confirmDeleteCompletedTasks()
{
    QPointer<MobileSyncListPage> self(this);
    const std::optional<bool> answer = co_await MobileDialog::showDeleteConfirm(this, kClearText);
    // A dialog closed without an answer counts as no. The page is checked first, because it may be
    // deleted while the dialog is open.
    if (!self || !answer.value_or(false))
        co_return;
    co_await controller()->deleteCompletedTasks();
}

} // namespace tavrio
