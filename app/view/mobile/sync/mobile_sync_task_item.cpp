/*
 * Draws one row for a sync task and keeps it in step with that task. The constructor builds the
 * frame of icon, body and button, and rebuildBody() fills the body from _currentTask. Later data
 * arrives through setTask() or the poller's taskFetched signal; both replace _currentTask, update
 * the icon and rebuild the body. The watch on the poller goes by task id, so stopPolling() has to
 * run while _currentTask still holds the watched id. The action sheet and the delete dialog are
 * coroutines during which the row can go away, so their callbacks go through QPointers.
 */
#include "app/view/mobile/sync/mobile_sync_task_item.h"

#include "app/view/mobile/sync/mobile_sync_list_controller.h"
#include "app/view/mobile/sync/mobile_sync_row_poller.h"
#include "app/view/mobile/sync/mobile_task_status_icon.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/desktop/desktop_pressable.h"
#include "app/widgets/dialog/mobile_dialog.h"
#include "app/widgets/status_bar/sync_file_info_dialog.h"
#include "app/widgets/status_bar/sync_task_texts.h"
#include "base/date_time.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// Leaves out the id, which onFetched() checks first. The error message counts too, so a poll that
// brings a new message at the same status and progress still redraws the row.
bool sameState(const SyncTask &a, const SyncTask &b)
{
    return a.status == b.status && a.progress == b.progress && a.errorMessage == b.errorMessage;
}

// A small badge filled in primary: "全量同步".
class FilledBadge final : public QWidget
{
public:
    // The size is fixed once from the text, with the same font that paintEvent() uses; changing
    // one font means changing the other, or the text no longer fits. The extra 12 and 4 leave 6 at
    // either side and 2 above and below, so a text 40 wide gives a badge 52 wide.
    explicit FilledBadge(QString text) : _text(std::move(text))
    {
        setAccessibleName(_text);
        const QFontMetrics metrics(MobileKitStyle::font(10, QFont::DemiBold));
        setFixedSize(metrics.horizontalAdvance(_text) + 12, metrics.height() + 4);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(k.primary);
        p.drawRoundedRect(QRectF(rect()), 4, 4);
        p.setPen(k.onPrimary);
        p.setFont(MobileKitStyle::font(10, QFont::DemiBold));
        p.drawText(rect(), Qt::AlignCenter, _text);
    }

private:
    QString _text;
};

// A file chip: a file icon and the file's name; a tap opens its record.
class FileChip final : public DesktopPressable
{
public:
    explicit FileChip(const QString &name) : DesktopPressable(name)
    {
        setAccessibleName(name);
        setCursor(Qt::PointingHandCursor);
        const QFontMetrics metrics(MobileKitStyle::font(11));
        setFixedHeight(metrics.height() + 8);
        setMaximumWidth(110);
        // The minimum is capped by the same 110 as the maximum, so the two cannot conflict: a name
        // 50 wide asks for at least 80, a name 200 wide for 110, and that one is elided when
        // painted.
        setMinimumWidth(std::min(110, metrics.horizontalAdvance(name) + 30));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(k.outlineVariant, 1));
        p.setBrush(MobileKitStyle::withOpacity(k.primary, isDown() ? 0.16 : 0.06));
        // The half-pixel inset keeps the 1-wide outline inside the widget; on the bare rect its
        // outer half would be clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        MobileKitStyle::drawIcon(p, QRectF(4, 0, 16, height()), QStringLiteral("insert_drive_file"), 13,
                                 k.onSurfaceVariant);
        p.setFont(MobileKitStyle::font(11));
        p.setPen(k.onSurface);
        // The text starts just past the icon's box, which ends at 20, and stops 4 short of the
        // right edge, so a chip 110 wide has 84 for the name. Eliding in the middle keeps the
        // start and the extension readable.
        const QRect textBox(22, 0, width() - 26, height());
        p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(p.font()).elidedText(text(), Qt::ElideMiddle, textBox.width()));
    }
};

// A progress bar 3 pixels high that takes a fraction, not a percentage. It has no setter:
// rebuildBody() makes a new one when the progress changes.
class ThinBar final : public QWidget
{
public:
    explicit ThinBar(double value) : _value(value)
    {
        setObjectName(QStringLiteral("syncTaskProgress"));
        setFixedHeight(3);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.fillRect(rect(), MobileKitStyle::withOpacity(k.primary, 0.15));
        // The clamp keeps a value outside 0 to 1 from giving a negative or overlong bar: 0.45 on a
        // width of 200 fills 90, and 1.2 fills 200.
        p.fillRect(QRectF(0, 0, width() * std::clamp(_value, 0.0, 1.0), height()), k.primary);
    }

private:
    double _value;
};

// Gives the secondary lines one shared font. The result has no parent until the caller adds it to
// a layout.
MobileText *small(const QString &text, MobileRole colour, int lines = 1)
{
    return new MobileText(text, MobileKitStyle::font(12), colour, lines);
}

} // namespace

// The controller may be null: the row then does not poll, file chips show a shortened id and the
// cancel action does nothing. The icon, the button and the body layout are created without a
// parent and get one when they are added to the row's layout.
MobileSyncTaskItem::MobileSyncTaskItem(const SyncTask &task, MobileSyncListController *controller, Actions actions,
                                       QWidget *parent)
    : QWidget(parent), _currentTask(task), _controller(controller), _actions(std::move(actions)),
      _icon(new MobileTaskStatusIcon(task.status)), _body(new QVBoxLayout),
      _more(new MobileIconButton(QStringLiteral("more_horiz"), kMore))
{
    setAutoFillBackground(false);
    auto *row = new QHBoxLayout(this);
    // The last pixel of the bottom margin carries the divider that paintEvent() draws.
    row->setContentsMargins(16, 10, 8, 11);
    row->setSpacing(12);
    row->addWidget(_icon, 0, Qt::AlignTop);
    _body->setContentsMargins(0, 0, 0, 0);
    row->addLayout(_body, 1);
    _more->setToolTip(kMore);
    connect(_more, &QAbstractButton::clicked, this, [this] { showTaskActionsSheet(); });
    row->addWidget(_more, 0, Qt::AlignTop);
    rebuildBody();
    // Only a row made for a running task follows it.
    if (task.status == SyncTaskStatus::running && controller && controller->poller()) {
        // Records that a watch was taken, so stopPolling() gives back exactly that one, and a row
        // made for a task that was not running gives back none.
        _polling = true;
        controller->poller()->watch(task.taskId);
        connect(controller->poller(), &MobileSyncRowPoller::taskFetched, this, &MobileSyncTaskItem::onFetched);
    }
}

MobileSyncTaskItem::~MobileSyncTaskItem()
{
    // Without this the poller would go on watching a task on behalf of a row that is gone.
    stopPolling();
}

// May be called repeatedly: after the first call the flag turns the others away. The flag is
// cleared before the poller is looked up, so isPolling() is right even when the controller or its
// poller no longer exists.
void MobileSyncTaskItem::stopPolling()
{
    if (!_polling)
        return;
    _polling = false;
    if (_controller && _controller->poller()) {
        disconnect(_controller->poller(), nullptr, this, nullptr);
        // This must be the id given to watch(), so a caller that moves the row to another task
        // calls this before it replaces _currentTask.
        _controller->poller()->unwatch(_currentTask.taskId);
    }
}

void MobileSyncTaskItem::onFetched(const SyncTask &task)
{
    // The signal can carry another row's task, hence the id check. A fetch that changes neither
    // status, progress nor error ends here too, which spares the row a rebuild on every poll.
    if (task.taskId != _currentTask.taskId || sameState(task, _currentTask))
        return;
    _currentTask = task;
    _icon->setStatus(task.status);
    rebuildBody();
    // A task that has left the running state needs no more fetches. Its id is unchanged at this
    // point, so stopping after the assignment still releases the right watch.
    if (task.status != SyncTaskStatus::running)
        stopPolling();
}

void MobileSyncTaskItem::setTask(const SyncTask &task)
{
    if (task.taskId == _currentTask.taskId && task.status == _currentTask.status
        && task.progress == _currentTask.progress)
        return;
    // Comes before the assignment because unwatch() needs the old id. Polling is only ended here,
    // not begun, even when the new task is running.
    if (_polling && (task.taskId != _currentTask.taskId || task.status != SyncTaskStatus::running))
        stopPolling();
    _currentTask = task;
    _icon->setStatus(task.status);
    rebuildBody();
}

// Messages and files have fixed names. A data task takes the label of its data type and falls back
// to "数据" when it carries none.
QString MobileSyncTaskItem::typeLabel(const SyncTask &task)
{
    switch (task.type) {
    case SyncTaskType::message: return QStringLiteral("消息");
    case SyncTaskType::file: return QStringLiteral("文件");
    case SyncTaskType::data: break;
    }
    return task.dataType ? dataTypeLabel(*task.dataType) : QStringLiteral("数据");
}

// Returns a widget without a parent, which the caller adds to its layout. For tasks on anything
// but files it is a plain count, so 12 targets read "12 项".
QWidget *MobileSyncTaskItem::buildTargetList()
{
    const SyncTask &task = _currentTask;
    if (task.type != SyncTaskType::file)
        return small(QString::number(task.targetUuids.size()) + QStringLiteral(" 项"),
                     MobileRole(&MobileKitStyle::onSurfaceVariant));
    auto *box = new QWidget;
    box->setAutoFillBackground(false);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(6);
    // At most three chips are made; mid() copes with shorter lists, so one file gives one chip and
    // five files give the first three.
    for (const QString &id : task.targetUuids.mid(0, 3)) {
        auto *chip = new FileChip(_controller ? _controller->getFileName(id) : id.left(8));
        QPointer<MobileSyncListController> controller = _controller;
        QPointer<MobileSyncTaskItem> self(this);
        // The record is looked up at the tap, not when the chip is built, and an id without a
        // record opens nothing. The id is captured by value because the list it comes from is
        // replaced along with _currentTask.
        connect(chip, &QAbstractButton::clicked, this, [self, controller, id] {
            if (!self || !controller)
                return;
            if (const auto info = controller->getFileInfo(id))
                SyncFileInfoDialog::show(self, *info);
        });
        _chips.append(chip);
        row->addWidget(chip);
    }
    row->addStretch(1);
    return box;
}

// Builds the whole column anew rather than updating labels, since targets, error and bar come and
// go with the task. Callers set _currentTask first.
void MobileSyncTaskItem::rebuildBody()
{
    // The chips belong to the column that is about to go, so the list is emptied with it;
    // otherwise fileChips() would hand out pointers to deleted widgets.
    _chips.clear();
    if (_column) {
        _body->removeWidget(_column);
        // deleteLater() leaves the old column alive until control is back in the event loop, so it
        // is hidden now to keep it from showing behind the new one.
        _column->hide();
        _column->deleteLater();
    }
    const SyncTask &task = _currentTask;
    _column = new QWidget;
    _column->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    const bool reload = task.operation == SyncOperation::reload;
    titleRow->addWidget(
        new MobileText(syncTaskTitle(task), MobileKitStyle::font(14, QFont::DemiBold),
                       reload ? MobileRole(&MobileKitStyle::primary) : MobileRole(&MobileKitStyle::onSurface), 1));
    if (reload)
        titleRow->addWidget(new FilledBadge(kFullSync));
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    column->addWidget(small(syncTaskTypeLabel(task), MobileRole(&MobileKitStyle::onSurfaceVariant)));
    if (!task.targetUuids.isEmpty())
        column->addWidget(buildTargetList());
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(base::DateTime::now().ms());
    column->addWidget(small(syncTaskTimeLine(task, now), MobileRole(&MobileKitStyle::onSurfaceVariant)));
    if (task.errorMessage)
        column->addWidget(small(*task.errorMessage, MobileRole(&MobileKitStyle::error), 2));
    // A running task still at 0 has no bar. The progress is a percentage, so 45 is passed on as
    // 0.45.
    if (task.status == SyncTaskStatus::running && task.progress > 0)
        column->addWidget(new ThinBar(task.progress / 100.0));
    _body->addWidget(_column);
    setAccessibleName(syncTaskTitle(task));
}

// Searches the current column alone, so an old one waiting for its deletion adds nothing. File
// names and the badge are missing from the result, as those widgets are not MobileText.
QStringList MobileSyncTaskItem::texts() const
{
    QStringList out;
    if (!_column)
        return out;
    for (MobileText *text : _column->findChildren<MobileText *>())
        out << text->text();
    return out;
}

void MobileSyncTaskItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Starts at 16, the row's left margin, so the line begins under the icon and runs to the right
    // edge.
    p.fillRect(QRect(16, height() - 1, width() - 16, 1), MobileKitStyle::current().outlineVariant);
}

QCoro::Task<void> MobileSyncTaskItem::showTaskActionsSheet()
{
    QPointer<MobileSyncTaskItem> self(this);
    // A copy, because a poll can replace _currentTask while the sheet is open. The entries
    // therefore match the status at the moment the sheet was opened.
    const SyncTask task = _currentTask;
    const MobileKitStyle k = MobileKitStyle::current();
    QList<MobileActionSheetItem> items;
    if (task.status == SyncTaskStatus::failed)
        items.append({QStringLiteral("refresh"), QStringLiteral("重试"), std::nullopt,
                      [self] {
            if (self && self->_actions.onRetry)
                self->_actions.onRetry();
                      },
                      k.onSurface});
    if (task.status == SyncTaskStatus::pending || task.status == SyncTaskStatus::running) {
        QPointer<MobileSyncListController> controller = _controller;
        items.append({QStringLiteral("stop"), QStringLiteral("取消任务"), std::nullopt,
                      [controller, id = task.taskId] {
            // Needs just the controller and the captured id, so the cancel still goes through when
            // the row itself is gone by the time of the tap.
            if (controller)
                controller->cancelTask(id);
                      },
                      std::nullopt, true});
    }
    if (task.isFinished())
        items.append({QStringLiteral("delete"), QStringLiteral("删除"), std::nullopt,
                      [self] {
            if (self)
                self->confirmDeleteTask();
                      },
                      std::nullopt, true});
    co_await showMobileActionSheet(this, items, syncTaskTitle(task));
}

QCoro::Task<void> MobileSyncTaskItem::confirmDeleteTask()
{
    QPointer<MobileSyncTaskItem> self(this);
    const QString text = QStringLiteral("确定要删除此") + syncOperationDeleteName(_currentTask.operation)
                         + QStringLiteral("任务吗？");
    // The row can be destroyed while the dialog waits, so self is tested before _actions is read.
    // Closing the dialog without an answer gives no value and counts as a no.
    const std::optional<bool> answer = co_await MobileDialog::showDeleteConfirm(this, text);
    if (self && answer.value_or(false) && _actions.onDelete)
        _actions.onDelete();
}

} // namespace tavrio
