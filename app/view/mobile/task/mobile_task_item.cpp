/*
 * Shows one task of the mobile list as a card with a completion button, name, scope, date,
 * progress bar and menu. The constructor reads the row map and the list's progress table once and
 * builds the child widgets from them; nothing here updates them afterwards. A tap or an activating
 * key opens the task's detail, while the completion button and the menu start detached actions.
 * Those actions get the task's id and the window instead of the row, so they can outlive this
 * widget.
 */
#include "app/view/mobile/task/mobile_task_item.h"

#include "app/service/content/content_support.h"
#include "app/service/nav/navigation_helper.h"
#include "app/view/mobile/task/mobile_task_controller.h"
#include "app/view/mobile/task/task_list_controller.h"
#include "app/view/mobile/task/task_progress.h"
#include "app/view/mobile/task/task_row_actions.h"
#include "app/view/mobile/task/task_row_labels.h"
#include "app/view/mobile/task/task_row_map.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// Stands in for a missing or null name; a stored empty name is shown empty.
const QString kUntitled = QStringLiteral("未命名任务");
const QString kMenuTitle = QStringLiteral("任务操作");

// A thin rounded bar filled to a share.
class ProgressBar final : public QWidget
{
public:
    // `share` is a fraction from 0 to 1. The fixed height of 4 matches the corner radius of 2,
    // which makes the ends half circles.
    explicit ProgressBar(double share) : _share(share) { setFixedHeight(4); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Fetched at each paint instead of being stored, so a repaint uses whatever style is
        // current by then.
        const MobileKitStyle style = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(MobileKitStyle::withOpacity(style.onSurfaceVariant, 0.16));
        p.drawRoundedRect(rect(), 2, 2);
        // A share of 0 leaves just the pale track. Otherwise the fill is proportional: 0.25 of a
        // 200 pixel wide bar gives 50 pixels.
        if (_share > 0) {
            p.setBrush(style.primary);
            p.drawRoundedRect(QRectF(0, 0, width() * _share, height()), 2, 2);
        }
    }

private:
    double _share;
};

// A small Material icon of the meta row.
class MetaIcon final : public QWidget
{
public:
    explicit MetaIcon(QString icon) : _icon(std::move(icon)) { setFixedSize(14, 14); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        MobileKitStyle::drawIcon(p, QRectF(rect()), _icon, 13, MobileKitStyle::current().onSurfaceVariant);
    }

private:
    QString _icon;
};

} // namespace

MobileTaskItem::MobileTaskItem(QVariantMap row, TaskListController *list, MobileTaskController *tasks, QWidget *parent)
    : QWidget(parent), _row(std::move(row)), _list(list), _tasks(tasks)
{
    const QString id = uuid();
    // Kept for the widget's lifetime: it picks the icon, the strike-out and the card's opacity,
    // and the completion button asks for its opposite.
    _completed = task_rows::isCompleted(_row);
    const QVariant nameValue = _row.value(task_rows::kName);
    const QString name = nameValue.isNull() ? kUntitled : nameValue.toString();
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(name);
    setCursor(Qt::PointingHandCursor);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 10, 4, 10);
    layout->setSpacing(8);
    _check = new MobileIconButton(_completed ? QStringLiteral("check_circle")
                                             : QStringLiteral("radio_button_unchecked"),
                                  _completed ? QStringLiteral("标记为未完成") : QStringLiteral("标记为已完成"));
    // The id is captured by value, and the row serves as the connection's context, so the handler
    // can't run once the row is destroyed.
    connect(_check, &QAbstractButton::clicked, this, [this, id] {
        content::startDetached(task_row_actions::toggleCompleted(window(), _tasks, id, !_completed),
                               QStringLiteral("更新任务状态失败"));
    });
    layout->addWidget(_check, 0, Qt::AlignTop);

    auto *middle = new QVBoxLayout;
    middle->setSpacing(6);
    QFont nameFont = MobileKitStyle::font(15, QFont::Medium);
    nameFont.setStrikeOut(_completed);
    _name = new MobileText(nameValue.isNull() ? kUntitled : nameValue.toString(), nameFont,
                           _completed ? MobileRole(&MobileKitStyle::onSurfaceVariant)
                                      : MobileRole(&MobileKitStyle::onSurface));
    middle->addWidget(_name);
    auto *meta = new QHBoxLayout;
    meta->setSpacing(4);
    meta->addWidget(new MetaIcon(QStringLiteral("work_outline")));
    auto *scope = new MobileText(task_row_labels::scopeLabel(_row), MobileKitStyle::font(12),
                                 &MobileKitStyle::onSurfaceVariant);
    meta->addWidget(scope);
    meta->addSpacing(10);
    meta->addWidget(new MetaIcon(QStringLiteral("calendar_today")));
    _meta = new MobileText(task_row_labels::dateLabel(_row), MobileKitStyle::font(12),
                           &MobileKitStyle::onSurfaceVariant);
    meta->addWidget(_meta);
    meta->addStretch(1);
    middle->addLayout(meta);
    // Without a list, or without an entry for this id, the text is "-", and percent() decides what
    // that means together with the completed flag. Dividing by 100.0 turns its result into the
    // bar's share, so 45 becomes 0.45.
    const QString progressText = list ? list->taskProgress.value(id, QStringLiteral("-")) : QStringLiteral("-");
    _progress = task_progress::percent(progressText, _completed) / 100.0;
    _bar = new ProgressBar(_progress);
    middle->addWidget(_bar);
    layout->addLayout(middle, 1);

    _menu = new MobileIconButton(QStringLiteral("more_horiz"), kMenuTitle);
    connect(_menu, &QAbstractButton::clicked, this, &MobileTaskItem::openMenu);
    layout->addWidget(_menu, 0, Qt::AlignTop);
}

QString MobileTaskItem::uuid() const
{
    return task_rows::uuidOf(_row);
}

QStringList MobileTaskItem::menuTitles() const
{
    // Repeats the conditions of openMenu(), so a change to the entries there has to be made here
    // too. If this task's timer runs, stopping is offered; if no timer runs, starting is; if
    // another task's timer runs, neither appears.
    const auto timer = task_row_actions::timerState(uuid());
    QStringList titles{QStringLiteral("编辑任务")};
    if (timer.thisRuns)
        titles << QStringLiteral("停止计时");
    if (!timer.thisRuns && !timer.otherRuns)
        titles << QStringLiteral("开始计时");
    titles << QStringLiteral("复制任务") << QStringLiteral("删除任务");
    return titles;
}

void MobileTaskItem::openMenu()
{
    const QString id = uuid();
    const auto timer = task_row_actions::timerState(id);
    // The callbacks run later, when the user picks an entry, and the row may be gone by then. They
    // therefore capture guarded pointers and the id, not `this`.
    QPointer<MobileTaskController> tasks(_tasks);
    QPointer<QWidget> page(window());
    // Makes one callback per menu key: the outer lambda fixes the key, the inner one is what the
    // sheet calls. If the controller no longer exists, the callback does nothing.
    const auto act = [tasks, page, id](const QString &key) {
        return [tasks, page, id, key] {
            if (tasks)
                content::startDetached(task_row_actions::handleMenuAction(page, tasks, key, id),
                                       QStringLiteral("任务操作失败"));
        };
    };
    const MobileKitStyle style = MobileKitStyle::current();
    QList<MobileActionSheetItem> items{
        {QStringLiteral("edit"), QStringLiteral("编辑任务"), std::nullopt, act(task_row_actions::kEdit)}};
    // At most one timer entry is added. While another task is being timed both conditions fail and
    // the menu has three entries instead of four.
    if (timer.thisRuns)
        items.append({QStringLiteral("stop_circle"), QStringLiteral("停止计时"), std::nullopt,
                      act(task_row_actions::kStopTimer), style.error});
    if (!timer.thisRuns && !timer.otherRuns)
        items.append({QStringLiteral("play_circle"), QStringLiteral("开始计时"), std::nullopt,
                      act(task_row_actions::kStartTimer)});
    items.append(
        {QStringLiteral("content_copy"), QStringLiteral("复制任务"), std::nullopt, act(task_row_actions::kCopy)});
    // Built as a named item because its destructive flag is set separately, and appended last to
    // keep deletion at the end.
    MobileActionSheetItem remove{QStringLiteral("delete"), QStringLiteral("删除任务"), std::nullopt,
                                 act(task_row_actions::kDelete)};
    remove.destructive = true;
    items.append(remove);
    const QVariant nameValue = _row.value(task_rows::kName);
    // Detached, so this method returns while the sheet is open. A task without a name gets the
    // general menu title here, not the placeholder used on the card.
    content::startDetached(
        showMobileActionSheet(window(), items, nameValue.isNull() ? kMenuTitle : nameValue.toString()),
        QStringLiteral("打开任务菜单失败"));
}

void MobileTaskItem::paintEvent(QPaintEvent *)
{
    const MobileKitStyle style = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Applies to this painter alone: a completed task's card and border fade, while the child
    // widgets paint themselves at full strength.
    p.setOpacity(_completed ? 0.72 : 1.0);
    p.setPen(QPen(MobileKitStyle::withOpacity(style.outlineVariant, 0.6), 1));
    p.setBrush(MobileKitStyle::withOpacity(style.surface, 0.98));
    // The half pixel inset puts the 1 pixel border on whole pixels and keeps it inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    // The ring is 2 pixels wide and centred 1 pixel inside the edge, so it covers the outermost 2
    // pixels without being clipped.
    if (hasFocus()) {
        p.setPen(QPen(style.primary, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    }
}

void MobileTaskItem::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the card cancels the tap. Clicks on the completion and menu buttons are
    // handled by those buttons and don't open the detail.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        NavigationHelper::navigateToTaskDetail(this, uuid(), true);
    QWidget::mouseReleaseEvent(event);
}

void MobileTaskItem::keyPressEvent(QKeyEvent *event)
{
    // These keys make the card usable without a pointer. They return early so that the event isn't
    // passed on to the parent; other keys go to QWidget, which lets the parent handle them.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        NavigationHelper::navigateToTaskDetail(this, uuid(), true);
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tavrio
