#include "app/widgets/app_bar_timer/app_bar_timer_view.h"

#include "app/service/config/config_service_impl.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/app/view_openers.h"
#include "app/widgets/app_bar_timer/circle_timer.h"
#include "app/widgets/nav/chrome_icon_button.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {

// The running countdown: a white chip that Tab reaches and Enter or Space presses.
class Chip final : public QAbstractButton
{
public:
    explicit Chip(QWidget *parent) : QAbstractButton(parent) { setFocusPolicy(Qt::TabFocus); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &tokens = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(hasFocus() ? tokens.primaryColor() : tokens.line(), 1));
        p.setBrush(Qt::white);
        p.drawRoundedRect(box, 8, 8);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
            event->accept();
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
};

} // namespace

AppBarTimerView::AppBarTimerView(AppBarTimerController *controller, QWidget *parent)
    : ui_kit::MvcView<AppBarTimerController>(controller, {}, parent)
{
    initialize();
}

void AppBarTimerView::build()
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    _button = new ChromeIconButton(QStringLiteral("checklist"), 16,
                                   DesktopLayoutTokens::current().titlebarIconButtonStyle(), this);
    _button->setToolTip(kTodoTip);
    // The task pages fill the popup in; it finds this view's controller above the button.
    connect(_button, &QAbstractButton::clicked, this,
            [this] { ViewOpeners::open(ViewOpeners::View::todoList, _button); });
    row->addWidget(_button);

    _chip = new Chip(this);
    _chip->setObjectName(QStringLiteral("timerChip"));
    _chip->setFixedHeight(DesktopLayoutTokens::Control::chip);
    _chip->setCursor(Qt::PointingHandCursor);
    _chip->setAccessibleName(kChipName);
    connect(_chip, &QAbstractButton::clicked, this, &AppBarTimerView::openTimedTask);
    auto *chipRow = new QHBoxLayout(_chip);
    chipRow->setContentsMargins(8, 0, 8, 0);
    chipRow->setSpacing(7);
    _ring = new CircleTimer(_chip);
    _time = new QLabel(_chip);
    QFont font = _time->font();
    font.setPixelSize(12);
    font.setWeight(QFont::Bold);
    _time->setFont(font);
    chipRow->addWidget(_ring);
    chipRow->addWidget(_time);
    row->addWidget(_chip);
    rebuild();
}

void AppBarTimerView::rebuild()
{
    if (!_chip)
        return;
    auto *c = controller();
    _button->setVisible(!c->isRunning);
    _chip->setVisible(c->isRunning);
    if (!c->isRunning)
        return;
    const bool timeout = c->isTimeout();
    const QColor text = timeout ? QColor::fromRgba(kTimeoutColour) : QColor::fromRgba(kTextColour);
    _ring->set(timeout ? 0 : c->getProgress(),
               timeout ? QColor::fromRgba(kTimeoutColour) : DesktopLayoutTokens::current().primaryColor());
    _time->setText(c->getTimeTotal());
    QPalette pal = _time->palette();
    pal.setColor(QPalette::WindowText, text);
    _time->setPalette(pal);
}

void AppBarTimerView::openTimedTask()
{
    // The task pages fill the panel in: the timed task's item tree and its stop button.
    const auto id = ConfigServiceImpl::instance().readConfig<QString>(AppBarTimerController::kTaskIdKey);
    if (id && !id->isEmpty())
        ViewOpeners::open(ViewOpeners::View::timedTaskTree, _chip, *id);
}

} // namespace tavrio
