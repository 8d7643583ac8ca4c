/*
 * Shows one task as a clickable card and passes the user's choices on to its controllers. build()
 * creates the lasting parts once: title, the two fading buttons and an empty body. rebuild() then
 * refills the body from the controller, at first and after each changed signal. Hovering drives
 * the fade and the border, and a click opens the task. Choices that may reload the list run
 * through guarded pointers or a delayed call, because the card itself can be replaced while they
 * are under way.
 */
#include "app/view/desktop/task/list/task_card.h"

#include "app/service/content/content_support.h"
#include "app/service/nav/navigation_helper.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/utils/zolt_date_utils.h"
#include "app/view/desktop/note/note_tag_picker.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/desktop/task/list/task_attribute_chip.h"
#include "app/view/desktop/task/list/task_card_controller.h"
#include "app/view/desktop/task/list/task_controller.h"
#include "app/view/desktop/task/list/task_menu.h"
#include "app/view/desktop/task/list/task_tag_filter_chip.h"
#include "app/view/desktop/task/list/task_transparent_scroll.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSizePolicy>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tavrio {

namespace {

// Written as 0xAARRGGBB with full alpha, which is why they are read with QColor::fromRgba().
constexpr QRgb kDone = 0xFF4CAF50;
constexpr QRgb kMutedText = 0xFF637083;
constexpr QRgb kSelectedBorder = 0xFF16897A;

// Mixes two colours channel by channel, alpha included: t = 0 gives `a`, t = 1 gives `b`. A
// channel going from 0.2 to 0.7 at t = 0.46 becomes 0.43. Keep t within 0 to 1, or a channel can
// leave the range QColor accepts.
QColor blend(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// The label's text is the icon's name, set in the icon font, so text() on such a label returns the
// name.
QLabel *glyph(const QString &name, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(name, parent);
    QFont font(desktop_kit::kIconFamily);
    font.setPixelSize(15);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

QLabel *text(const QString &value, const QColor &colour, int px, QWidget *parent)
{
    auto *label = new QLabel(value, parent);
    label->setFont(DesktopLayoutTokens::current().font(px));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

} // namespace

TaskCard::TaskCard(TaskCardController *controller, bool selected, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), _controller(controller), _selected(selected), _onTap(std::move(onTap))
{
    controller->setParent(this);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(controller->title());
    build();
    _controller->onInitState(this, nullptr);
    // Connected after build(), which creates the title and body that rebuild() writes to.
    connect(_controller, &ui_kit::MvcController::changed, this, &TaskCard::rebuild);
}

void TaskCard::build()
{
    const auto &t = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(10);
    auto *header = new QHBoxLayout;
    header->setSpacing(4);
    _title = new QLabel(this);
    _title->setFont(t.font(14, QFont::Bold));
    _title->setMinimumWidth(40);
    // Its cut text must not hold the card's width: the row gives it what is left.
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette pal = _title->palette();
    pal.setColor(QPalette::WindowText, t.neutralTextColor());
    _title->setPalette(pal);
    header->addWidget(_title, 1);
    _tagButton = new DesktopIconButton(QStringLiteral("sell"), 16, t.iconButtonStyle(), kEditTags, this);
    _menuButton = new DesktopIconButton(QStringLiteral("more_horiz"), 16, t.iconButtonStyle(), kMore, this);
    // The buttons are made transparent, not hidden: they keep their place in the header, so the
    // title's width does not jump when the pointer enters.
    _tagFade = new QGraphicsOpacityEffect(_tagButton);
    _menuFade = new QGraphicsOpacityEffect(_menuButton);
    _tagFade->setOpacity(0);
    _menuFade->setOpacity(0);
    _tagButton->setGraphicsEffect(_tagFade);
    _menuButton->setGraphicsEffect(_menuFade);
    header->addWidget(_tagButton);
    header->addWidget(_menuButton);
    column->addLayout(header);
    _fade = new QVariantAnimation(this);
    _fade->setDuration(kFadeMs);
    _fade->setEasingCurve(QEasingCurve::InOutQuad);
    // One animation feeds both effects, which keeps the two buttons at the same opacity.
    connect(_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _tagFade->setOpacity(v.toDouble());
        _menuFade->setOpacity(v.toDouble());
    });
    connect(_tagButton, &QAbstractButton::clicked, this, &TaskCard::openTagPicker);
    connect(_menuButton, &QAbstractButton::clicked, this, &TaskCard::openMenu);
    _body = new QWidget(this);
    auto *bodyLayout = new QVBoxLayout(_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(10);
    column->addWidget(_body);
    // Fills the empty body; the constructor needs no separate first call.
    rebuild();
}

// Always starts from the controller's full title. Cutting the label's own text again could shorten
// it but never bring letters back when the card widens.
void TaskCard::elideTitle()
{
    // The label's width is only known once the card is laid out, and changes with
    // the list's width: the title is cut again at every size.
    const QString full = _controller->title();
    // The lower bound matches the label's minimum width: a label 25 px wide would still get a text
    // cut for 40 px.
    const QString shown = QFontMetrics(_title->font()).elidedText(full, Qt::ElideRight, std::max(40, _title->width()));
    if (_title->text() != shown)
        _title->setText(shown);
}

void TaskCard::resizeEvent(QResizeEvent *event)
{
    // The layout has placed the title by now.
    QWidget::resizeEvent(event);
    elideTitle();
}

// Throws away the body's rows and makes new ones from the controller's current values. The header
// is kept, so the buttons, their fade and a menu anchored to them are not disturbed.
void TaskCard::rebuild()
{
    const auto &t = DesktopLayoutTokens::current();
    elideTitle();
    // The tooltip carries the uncut title.
    _title->setToolTip(_controller->title());
    auto *layout = static_cast<QVBoxLayout *>(_body->layout());
    // takeAt() hands over the item but leaves its widget alive, so both need disposing of. One
    // nested level is enough, since the rows added below hold widgets and spacers and no further
    // layouts.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Hidden at once so that old and new rows do not overlap on screen. The deletion waits
            // for the event loop, because the widget may still be handling the event that led
            // here.
            w->hide();
            w->deleteLater();
        }
        // For a nested layout this is the same object as `item`: it is emptied first and then
        // deleted through `item`.
        if (QLayout *l = item->layout())
            while (QLayoutItem *inner = l->takeAt(0)) {
                if (QWidget *w = inner->widget()) {
                    w->hide();
                    w->deleteLater();
                }
                delete inner;
            }
        delete item;
    }
    const QStringList tags = _controller->tagList();
    // Without tags the row is left out altogether, so it takes no height.
    if (!tags.isEmpty()) {
        auto *scroll = new QScrollArea(_body);
        scroll->setObjectName(QStringLiteral("taskCardTags"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // With both bars off, the 26 px row keeps its full height for the chips even when they run
        // past the card's width.
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setFixedHeight(26);
        scroll->viewport()->setAutoFillBackground(false);
        // Has no parent until setWidget() gives it to the scroll area.
        auto *strip = new QWidget;
        strip->setAutoFillBackground(false);
        auto *row = new QHBoxLayout(strip);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        QPointer<TaskCardController> c(_controller);
        for (const QString &tag : tags) {
            auto *chip = new TaskTagFilterChip(tag, _controller->isFilterTag(tag), strip);
            // `tag` is copied into both lambdas, as the list it refers to ends with rebuild().
            connect(chip, &QAbstractButton::clicked, this, [c, tag] {
                // The list reloads and rebuilds its cards: not inside the chip's click.
                QTimer::singleShot(0, c, [c, tag] {
                    if (c)
                        c->selectTag(tag);
                });
            });
            row->addWidget(chip);
        }
        row->addStretch(1);
        scroll->setWidget(strip);
        makeScrollTransparent(scroll);
        layout->addWidget(scroll);
    }

    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    chips->addWidget(
        new TaskAttributeChip(_controller->isImportant() ? QStringLiteral("重要") : QStringLiteral("不重要"),
                              _controller->importanceColor(), _body));
    chips->addWidget(new TaskAttributeChip(_controller->isUrgent() ? QStringLiteral("紧急") : QStringLiteral("不紧急"),
                                           _controller->urgencyColor(), _body));
    // Difficulty 3 reads "难度3". A task without a stored difficulty reads "难度1", the default of
    // difficulty().
    chips->addWidget(new TaskAttributeChip(QStringLiteral("难度") + QString::number(_controller->difficulty()),
                                           _controller->difficultyColor(), _body));
    chips->addStretch(1);
    layout->addLayout(chips);

    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(4);
    QColor iconColour = t.neutralTextColor();
    iconColour.setAlphaF(0.5);
    const QColor muted = t.isDark() ? t.neutralMutedColor() : QColor::fromRgba(kMutedText);
    // Tests whether an estimate is present, not its size: a stored 0 still gets its icon and text.
    if (_controller->estimatedTime()) {
        bottom->addWidget(glyph(QStringLiteral("schedule"), iconColour, _body));
        auto *estimate = text(_controller->formattedEstimatedTime(), muted, 12, _body);
        estimate->setObjectName(QStringLiteral("taskCardEstimate"));
        bottom->addWidget(estimate);
        bottom->addSpacing(10);
    }
    const bool done = _controller->isCompleted();
    bottom->addWidget(glyph(done ? QStringLiteral("check_circle") : QStringLiteral("pie_chart"),
                            done ? QColor::fromRgba(kDone) : iconColour, _body));
    auto *status = text(_controller->statusText(), done ? QColor::fromRgba(kDone) : muted, 12, _body);
    // statusText() finds the label by this name, and timeText() does the same with "taskCardTime";
    // change a name in both places.
    status->setObjectName(QStringLiteral("taskCardStatus"));
    bottom->addWidget(status);
    bottom->addStretch(1);
    // The stretch before it pushes the time to the right edge. Without a creation time no label is
    // made, and timeText() returns an empty string.
    if (const auto created = _controller->createTime()) {
        auto *time = text(ZoltDateUtils::formatDateTime(QDateTime::fromMSecsSinceEpoch(created->ms())), muted, 12,
                          _body);
        time->setObjectName(QStringLiteral("taskCardTime"));
        bottom->addWidget(time);
    }
    layout->addLayout(bottom);
}

QStringList TaskCard::tagChipTexts() const
{
    QStringList out;
    for (auto *chip : findChildren<TaskTagFilterChip *>())
        if (!chip->isHidden() || !isVisible())
            out << chip->text();
    return out;
}

QList<QWidget *> TaskCard::tagChips() const
{
    QList<QWidget *> out;
    for (auto *chip : findChildren<TaskTagFilterChip *>())
        out << chip;
    return out;
}

QStringList TaskCard::attributeTexts() const
{
    QStringList out;
    for (auto *chip : findChildren<TaskAttributeChip *>())
        out << chip->text();
    return out;
}

QString TaskCard::statusText() const
{
    auto *label = findChild<QLabel *>(QStringLiteral("taskCardStatus"));
    return label ? label->text() : QString();
}

QString TaskCard::timeText() const
{
    auto *label = findChild<QLabel *>(QStringLiteral("taskCardTime"));
    return label ? label->text() : QString();
}

// Reading one effect is enough, since both are set to the same value wherever they change.
double TaskCard::buttonsOpacity() const
{
    return _tagFade->opacity();
}

// Stopping an animation leaves the value where it was, so the end opacity is set by hand from the
// hover state.
void TaskCard::finishFade()
{
    _fade->stop();
    _tagFade->setOpacity(_hovered ? 1 : 0);
    _menuFade->setOpacity(_hovered ? 1 : 0);
}

void TaskCard::setHovered(bool hovered)
{
    if (_hovered == hovered)
        return;
    _hovered = hovered;
    _fade->stop();
    // Starts from the present opacity, not from 0 or 1. If the pointer leaves when the buttons are
    // at 0.4, they fade from 0.4 to 0 without a jump, still over the full kFadeMs.
    _fade->setStartValue(_tagFade->opacity());
    _fade->setEndValue(hovered ? 1.0 : 0.0);
    _fade->start();
    // The animation repaints the buttons; the card's own border depends on the hover state too.
    update();
}

void TaskCard::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void TaskCard::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

void TaskCard::mouseReleaseEvent(QMouseEvent *event)
{
    // A press dragged off the card and released outside is no click, which lets the user back out.
    // Other buttons go to the base class.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    _controller->openTask(this);
    if (_onTap)
        _onTap();
}

// The entries capture the uuid, the list and the parent widget, but not the card, so they still
// work after the card has been replaced.
void TaskCard::openMenu()
{
    // The list loads again while the menu is open and builds every card anew: the choice
    // is for this task, as the list holds it then.
    QPointer<TaskController> list(_controller->taskController);
    QPointer<QWidget> page(parentWidget());
    const QString uuid = _controller->taskData ? _controller->taskData->value(QStringLiteral("uuid")).toString()
                                               : QString();
    // Fixed when the menu opens, so the choice does what its label said: on an unfinished task the
    // entry reads "标记完成" and passes true, whatever has changed since.
    const bool done = _controller->isCompleted();
    std::vector<TaskMenuEntry> entries;
    entries.push_back({QStringLiteral("编辑任务"), QStringLiteral("edit"), [page, uuid] {
                           if (page && !uuid.isEmpty())
                               NavigationHelper::navigateToTaskDetail(page, uuid);
                       }});
    entries.push_back({done ? QStringLiteral("标记未完成") : QStringLiteral("标记完成"), QStringLiteral("check_circle"),
                       [list, uuid, done] {
        // Looks the row up when the entry is chosen. If the task has left the list by then, or the
        // list is gone, nothing happens.
        if (const TableRow row = list ? list->rowOf(uuid) : nullptr)
            content::startDetached(list->updateTaskStaus(row, !done), QStringLiteral("[TaskCard] status"));
                       }});
    entries.push_back({QStringLiteral("删除任务"), QStringLiteral("delete"),
                       [list, uuid] {
        if (const TableRow row = list ? list->rowOf(uuid) : nullptr)
            content::startDetached(list->deleteTask(row), QStringLiteral("[TaskCard] delete"));
                       },
                       true, true});
    showTaskMenu(_menuButton, entries, QPointF(-148, 4));
}

void TaskCard::openTagPicker()
{
    QPointer<TaskCardController> c(_controller);
    // The picker works on the controller's own tag selection, the same one updateTags() reads when
    // the callback runs. The guard covers a card replaced while the picker was open.
    showNoteTagPicker(_controller->tagPopupController(), _tagButton, [c] {
        if (c)
            content::startDetached(c->updateTags(), QStringLiteral("[TaskCard] tags"));
    });
}

void TaskCard::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor line = t.line(0.08);
    QColor fill;
    QColor border = line;
    // Selection outranks hover: a selected card keeps its tinted fill and border under the
    // pointer, while other cards get a stronger line.
    if (_selected) {
        fill = t.primarySoft(0.12);
        border = blend(line, QColor::fromRgba(kSelectedBorder), 0.46);
    } else {
        fill = t.isDark() ? t.neutralSurfaceRaisedColor() : DesktopLayoutTokens::surfaceMix(0.96);
    }
    if (_hovered && !_selected)
        border = t.neutralLineColor(0.16);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    // Moved in by half a pixel so that the 1 px pen, which is centred on the path, falls on whole
    // pixels and is not clipped at the edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

} // namespace tavrio
