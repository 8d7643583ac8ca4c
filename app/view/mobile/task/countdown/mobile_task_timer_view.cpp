/*
 * Shows a task's countdown and lets the user choose its limit, start it and stop it. The timer
 * controller holds the state: user actions write to it, its changed signal leads to refresh(), and
 * refresh() derives the ring, the digits, the pill, the chips and the visible button from it. The
 * view keeps just the page's options and its sizes, which applySizes() takes from the window.
 * onInitState() and onDispose() on the timer form a pair tied to the life of this view.
 */
#include "app/view/mobile/task/countdown/mobile_task_timer_view.h"

#include "app/service/config/config_service_impl.h"
#include "app/view/desktop/task/detail/timer/zolt_task_timer_controller.h"
#include "app/view/mobile/task/countdown/countdown_chip.h"
#include "app/view/mobile/task/countdown/countdown_edit_dialog.h"
#include "app/view/mobile/task/countdown/countdown_limit.h"
#include "app/view/mobile/task/countdown/countdown_texts.h"
#include "app/view/mobile/task/countdown/countdown_time_button.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_status_pill.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/app_bar_timer/circle_timer.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrio {

namespace texts = countdown_texts;

namespace {

constexpr int kRingWide = 280;
constexpr int kRingNarrow = 240;

// The task whose timer runs, as the store says; the timer's own task when none is stored.
QString runningTaskId(const ZoltTaskTimerController &timer)
{
    const QVariant stored = ConfigServiceImpl::instance().readValue(ZoltTaskTimerController::kTaskIdKey);
    // Both a missing and an empty stored value end up as an empty string, which selects the
    // fallback below.
    const QString id = stored.isNull() ? QString() : stored.toString();
    return id.isEmpty() ? timer.taskId : id;
}

class ChevronIcon final : public QWidget
{
public:
    ChevronIcon() { setFixedSize(22, 22); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        MobileKitStyle::drawIcon(p, rect(), QStringLiteral("chevron_right"), 22,
                                 MobileKitStyle::current().onSurfaceVariant);
    }
};

} // namespace

// Builds every child first and attaches the timer last, because refresh() and applySizes() use the
// children without checking for them. The timer may be null; start, stop and the quick choices
// then do nothing.
MobileTaskTimerView::MobileTaskTimerView(ZoltTaskTimerController *timer, Options options, QWidget *parent)
    : QWidget(parent), _timer(timer), _options(std::move(options))
{
    setObjectName(QStringLiteral("mobileTaskTimerView"));
    _column = new QVBoxLayout(this);
    _column->setSpacing(0);
    // The children's widths follow the window; they must not hold the window wide in turn.
    _column->setSizeConstraint(QLayout::SetNoConstraint);
    _column->addStretch(1);

    _ringBox = new QWidget;
    auto *stack = new QGridLayout(_ringBox);
    stack->setContentsMargins(0, 0, 0, 0);
    _ring = new CircleTimer;
    stack->addWidget(_ring, 0, 0);
    auto *centre = new QWidget;
    auto *centreColumn = new QVBoxLayout(centre);
    centreColumn->setContentsMargins(0, 0, 0, 0);
    centreColumn->setSpacing(10);
    _time = new CountdownTimeButton;
    connect(_time, &QAbstractButton::clicked, this, [this] { showTimerEditDialog(); });
    centreColumn->addWidget(_time, 0, Qt::AlignHCenter);
    // The slot keeps the pill's place in the layout while refreshPill() replaces the pill inside
    // it.
    _pillSlot = new QWidget;
    auto *pillRow = new QHBoxLayout(_pillSlot);
    pillRow->setContentsMargins(0, 0, 0, 0);
    centreColumn->addWidget(_pillSlot, 0, Qt::AlignHCenter);
    // Goes into the same grid cell as the ring, so the time and the pill lie on top of it,
    // centred.
    stack->addWidget(centre, 0, 0, Qt::AlignCenter);
    _column->addWidget(_ringBox, 0, Qt::AlignHCenter);
    _column->addSpacing(28);

    auto *cardBody = new QWidget;
    auto *cardRow = new QHBoxLayout(cardBody);
    cardRow->setContentsMargins(0, 0, 0, 0);
    cardRow->setSpacing(8);
    auto *cardTexts = new QVBoxLayout;
    cardTexts->setSpacing(4);
    _cardTitle = new MobileText(QString(), MobileKitStyle::font(15, QFont::DemiBold), &MobileKitStyle::onSurface, 1);
    _cardProgress = new MobileText(QString(), MobileKitStyle::font(12), &MobileKitStyle::onSurfaceVariant, 1);
    cardTexts->addWidget(_cardTitle);
    cardTexts->addWidget(_cardProgress);
    cardRow->addLayout(cardTexts, 1);
    cardRow->addWidget(new ChevronIcon, 0, Qt::AlignVCenter);
    MobileSurfaceCard::Options cardOptions;
    // Looks the callback up at the tap, so a page that set none gets a card whose tap does
    // nothing.
    cardOptions.onTap = [this] {
        if (_options.onTaskInfo)
            _options.onTaskInfo();
    };
    cardOptions.padding = QMargins(16, 12, 12, 12);
    _card = new MobileSurfaceCard(cardBody, cardOptions);
    _column->addWidget(_card, 0, Qt::AlignHCenter);

    _quick = new QWidget;
    auto *quickColumn = new QVBoxLayout(_quick);
    quickColumn->setContentsMargins(0, 0, 0, 0);
    quickColumn->setSpacing(10);
    quickColumn->addWidget(new MobileText(texts::kQuickPick, MobileKitStyle::font(14, QFont::DemiBold),
                                          &MobileKitStyle::onSurfaceVariant));
    auto *grid = new QGridLayout;
    grid->setSpacing(10);
    int index = 0;
    for (const int minutes : texts::kViewChoices) {
        auto *chip = new CountdownChip(minutes);
        connect(chip, &QAbstractButton::clicked, this, [this, minutes] {
            if (!_timer)
                return;
            // Widened before the multiplication, so the product is computed in 64 bits; 25 minutes
            // become 1,500,000 ms. The tapped chip is not marked here: refresh() derives the
            // highlight from maxDuration.
            _timer->maxDuration = qint64(minutes) * 60'000;
            _timer->save();
            _timer->updateView();
        });
        grid->addWidget(chip, index / 3, index % 3);
        _chips << chip;
        ++index;
    }
    quickColumn->addLayout(grid);
    _column->addWidget(_quick, 0, Qt::AlignHCenter);
    _column->addSpacing(24);

    _startButton = new MobileFilledButton(texts::kStart);
    _startButton->setLeadingIcon(QStringLiteral("play_arrow"));
    // onError is white on the light red; on the dark theme's pale red it keeps the label readable.
    _stopButton = new MobileFilledButton(texts::kStop, &MobileKitStyle::error, &MobileKitStyle::onError);
    _stopButton->setLeadingIcon(QStringLiteral("stop"));
    for (MobileFilledButton *button : {_startButton, _stopButton}) {
        button->setMinimumHeight(50);
        // Both buttons lead to the same slot, which decides by the timer's state. refresh() shows
        // one of them at a time.
        connect(button, &QAbstractButton::clicked, this, &MobileTaskTimerView::press);
        _column->addWidget(button, 0, Qt::AlignHCenter);
    }
    _column->addStretch(1);

    if (_timer) {
        // Connected before onInitState(), so a change reported during that call already reaches
        // the view.
        connect(_timer, &ui_kit::MvcController::changed, this, &MobileTaskTimerView::refresh);
        _timer->onInitState(this, nullptr);
    }
    // Runs before refresh(), which passes the digit size chosen here on to the time button.
    applySizes();
    refresh();
}

MobileTaskTimerView::~MobileTaskTimerView()
{
    if (_timer) {
        // Disconnected first, so that a change reported from onDispose() cannot call refresh() on
        // a view that is being destroyed.
        disconnect(_timer, nullptr, this, nullptr);
        _timer->onDispose();
    }
}

MobileFilledButton *MobileTaskTimerView::actionButton() const
{
    return _timer && _timer->isRunning ? _stopButton : _startButton;
}

QString MobileTaskTimerView::timeText() const
{
    return _timer ? _timer->getTimeTotal() : QString();
}

void MobileTaskTimerView::setTaskTitle(std::optional<QString> title)
{
    _options.taskTitle = std::move(title);
    // The title affects nothing but the card, so the ring and the digits are left alone.
    refreshCard();
}

void MobileTaskTimerView::setProgressText(std::optional<QString> text)
{
    _options.progressText = std::move(text);
    refreshCard();
}

// Toggles the timer, then tells the page. The callbacks belong to the page and may destroy this
// view, so self is checked before _options is read.
void MobileTaskTimerView::press()
{
    if (!_timer)
        return;
    QPointer<MobileTaskTimerView> self(this);
    // Read before stopTimer(), while the store still describes the run that is ending.
    if (_timer->isRunning) {
        // The stop ends whichever task's timer runs; its record goes to that task.
        const QString stopped = runningTaskId(*_timer);
        _timer->stopTimer();
        if (self && _options.onStop)
            _options.onStop(stopped);
        return;
    }
    // A start refused because another task's timer runs leaves everything as
    // it was, the page open and no record written; the view now shows that timer.
    if (!_timer->startTimer())
        return;
    const QString started = _timer->taskId;
    if (self && _options.onStart)
        _options.onStart(started);
    // Checked again because onStart may already have closed the page. Closing comes last, after
    // the start has been reported.
    if (self && _options.closePage)
        _options.closePage();
}

// Returns null while the timer runs, as the limit can be changed only when it is idle; the time
// button is disabled in that state as well.
DesktopDialogHost *MobileTaskTimerView::showTimerEditDialog()
{
    if (!_timer || _timer->isRunning)
        return nullptr;
    return CountdownEditDialog::open(this, _timer).host;
}

void MobileTaskTimerView::refresh()
{
    if (!_timer)
        return;
    const MobileKitStyle k = MobileKitStyle::current();
    const bool running = _timer->isRunning;
    const bool over = _timer->isTimeout();
    // After a timeout the ring is drawn with progress 0 and the error colour, whatever
    // getProgress() would say.
    _ring->set(over ? 0.0 : _timer->getProgress(), over ? k.error : k.primary, Qt::transparent, 10);
    _time->set(_timer->getTimeTotal(), !running, over, _digits);
    refreshPill(running, over);
    const qint64 limit = countdown_limit::wholeMinutes(_timer->maxDuration);
    // A chip lights up only on an exact match. A limit of 90 minutes chosen in the dialog has no
    // chip here, so none is highlighted.
    for (CountdownChip *chip : _chips)
        chip->setHighlighted(chip->minutes() == limit);
    _quick->setVisible(!running);
    _startButton->setVisible(!running);
    _stopButton->setVisible(running);
    refreshCard();
}

// Creates the pill on first need and replaces it only when the timeout state flips, since its text
// and colour are given at construction. refresh() runs on every change of the timer, so without
// the test below the pill would be rebuilt each time.
void MobileTaskTimerView::refreshPill(bool running, bool over)
{
    _pillSlot->setVisible(running);
    // When the timer is idle the hidden pill is kept, and the next run reuses it if the state is
    // the same.
    if (!running || (_pill && _pillOver && *_pillOver == over))
        return;
    delete _pill;
    const MobileKitStyle k = MobileKitStyle::current();
    _pill = new MobileStatusPill(over ? texts::kTimeout : texts::kRunning, over ? k.error : k.primary,
                                 QStringLiteral("fiber_manual_record"));
    _pillOver = over;
    _pillSlot->layout()->addWidget(_pill);
}

void MobileTaskTimerView::refreshCard()
{
    const bool running = _timer && _timer->isRunning;
    // The card is tied to a running timer and needs a title; an idle view shows the quick choices
    // instead.
    const bool shown = running && _options.taskTitle.has_value();
    _card->setVisible(shown);
    if (!shown)
        return;
    _cardTitle->setText(*_options.taskTitle);
    _card->setAccessibleName(*_options.taskTitle);
    const QString progress = _options.progressText.value_or(QString());
    // Without a progress text the line is hidden, so the bare prefix does not show; "3/5" reads
    // "进度 3/5".
    _cardProgress->setVisible(!progress.isEmpty());
    _cardProgress->setText(texts::kProgressPrefix + progress);
}

// Measures the window rather than the view, except when the view is itself the window. Safe to
// repeat, it runs at construction, on each resize and on show, as the view may only then have its
// final window.
void MobileTaskTimerView::applySizes()
{
    const QWidget *screen = window();
    const QSize area = screen && screen != this ? screen->size() : size();
    // A width of 0 means that there is no size yet and counts as wide.
    const bool narrow = area.width() > 0 && area.width() < kNarrowScreen;
    const int ring = narrow ? kRingNarrow : kRingWide;
    _digits = narrow ? 40 : 48;
    _ringBox->setFixedSize(ring, ring);
    _ring->setFixedSize(ring, ring);
    const int margin = int(area.height() * 0.05);
    _column->setContentsMargins(20, margin, 20, margin);
    // Three quarters of the window, but at least 200: a width of 400 gives 300, while 240 would
    // give 180 and is raised to 200.
    const int wide = qMax(200, int(area.width() * 0.75));
    _card->setFixedWidth(wide);
    _quick->setFixedWidth(wide);
    _startButton->setFixedWidth(wide);
    _stopButton->setFixedWidth(wide);
    // The digit size may just have changed, so the time button gets it at once instead of waiting
    // for the next change of the timer.
    if (_timer)
        _time->set(_timer->getTimeTotal(), !_timer->isRunning, _timer->isTimeout(), _digits);
}

void MobileTaskTimerView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The ring and the pill keep the colours they were given; a theme change repaints them.
    if (event->type() == QEvent::PaletteChange) {
        // Forgetting the state makes refreshPill() build a new pill in the new colours. If the
        // timer is idle, the rebuild happens when it next runs.
        _pillOver.reset();
        refresh();
    }
}

void MobileTaskTimerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applySizes();
}

void MobileTaskTimerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    applySizes();
}

} // namespace tavrio
