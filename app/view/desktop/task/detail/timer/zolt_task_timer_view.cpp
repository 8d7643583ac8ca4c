#include "app/view/desktop/task/detail/timer/zolt_task_timer_view.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/app_bar_timer/circle_timer.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrio {

ZoltTaskTimerView::ZoltTaskTimerView(ZoltTaskTimerController *controller, std::function<void()> onStart,
                                     std::function<void()> onStop, QWidget *parent)
    : ui_kit::MvcView<ZoltTaskTimerController>(controller, {}, parent), _onStart(std::move(onStart)),
      _onStop(std::move(onStop))
{
    initialize();
}

void ZoltTaskTimerView::build()
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *square = new QWidget(this);
    auto *stack = new QGridLayout(square);
    stack->setContentsMargins(0, 0, 0, 0);
    _ring = new CircleTimer(square);
    _ring->setFixedSize(128, 128);
    stack->addWidget(_ring, 0, 0, Qt::AlignCenter);
    _timeRow = new QWidget(square);
    _timeRow->setObjectName(QStringLiteral("timerTimeRow"));
    _timeRow->installEventFilter(this);
    auto *row = new QHBoxLayout(_timeRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    _time = new QLabel(_timeRow);
    _time->setFont(tokens.font(24, QFont::Bold));
    row->addWidget(_time);
    _pen = new QLabel(QStringLiteral("edit"), _timeRow);
    QFont icons(QStringLiteral("Material Icons"));
    icons.setPixelSize(16);
    _pen->setFont(icons);
    _pen->setAccessibleName(kDialogTitle);
    row->addWidget(_pen);
    stack->addWidget(_timeRow, 0, 0, Qt::AlignCenter);
    column->addWidget(square, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    _button = new StyledPushButton(kStart, tokens.secondaryButtonStyle(), this);
    connect(_button, &QPushButton::clicked, this, &ZoltTaskTimerView::press);
    buttons->addWidget(_button);
    buttons->addStretch();
    column->addLayout(buttons);
    rebuild();
}

void ZoltTaskTimerView::rebuild()
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *c = controller();
    const bool timeout = c->isTimeout();
    _ring->set(timeout ? 0.0 : c->getProgress(), timeout ? tokens.roseColor() : tokens.primaryColor(),
               tokens.neutralSurfaceSoftColor(), 7);
    _time->setText(c->getTimeTotal());
    QPalette palette = _time->palette();
    palette.setColor(QPalette::WindowText, timeout ? tokens.roseColor() : tokens.neutralTextColor());
    _time->setPalette(palette);
    _pen->setVisible(!c->isRunning);
    _pen->setPalette(palette);
    _timeRow->setCursor(c->isRunning ? Qt::ArrowCursor : Qt::PointingHandCursor);
    const QString label = c->isRunning ? kStop : kStart;
    if (_button->text() != label) {
        auto *next = new StyledPushButton(label, c->isRunning ? tokens.dangerButtonStyle() : tokens.secondaryButtonStyle(), this);
        next->setAccessibleName(label);
        connect(next, &QPushButton::clicked, this, &ZoltTaskTimerView::press);
        layout()->itemAt(1)->layout()->replaceWidget(_button, next);
        _button->hide();
        _button->deleteLater();
        _button = next;
    }
    _button->setAccessibleName(label);
}

void ZoltTaskTimerView::press()
{
    auto *c = controller();
    if (c->isRunning) {
        c->stopTimer();
        if (_onStop)
            _onStop();
    } else if (c->startTimer()) {
        // A refused start (another task's timer runs) records nothing.
        if (_onStart)
            _onStart();
    }
}

bool ZoltTaskTimerView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _timeRow && event->type() == QEvent::MouseButtonRelease && !controller()->isRunning)
        showTimerEditDialog();
    return ui_kit::MvcView<ZoltTaskTimerController>::eventFilter(watched, event);
}

DesktopDialogHost *ZoltTaskTimerView::showTimerEditDialog()
{
    const auto &tokens = DesktopLayoutTokens::current();
    const qint64 current = controller()->maxDuration / 60'000;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto *field = new QLineEdit(QString::number(current), content);
    field->setPlaceholderText(kDialogHint);
    field->setAccessibleName(kDialogHint);
    column->addWidget(field);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    column->addLayout(chips);

    auto *cancel = new StyledPushButton(kCancel, tokens.secondaryButtonStyle());
    auto *confirm = new StyledPushButton(kConfirm, tokens.primaryButtonStyle());
    DesktopDialogFrameOptions options;
    options.title = kDialogTitle;
    options.actions = {cancel, confirm};
    auto *frame = new DesktopDialogFrame(content, options);
    auto *host = new DesktopDialogHost(this, frame);
    host->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<ZoltTaskTimerController> guard(controller());
    auto submit = [host, guard](const QString &text) {
        bool ok = false;
        const qint64 minutes = text.trimmed().toLongLong(&ok);
        if (ok && guard)
            guard->setMaxMinutes(minutes);
        host->closeWith(ok);
    };
    for (int minutes : kQuickMinutes) {
        const bool marked = minutes == current;
        auto *chip = new StyledPushButton(QString::number(minutes),
                                          marked ? tokens.primaryButtonStyle() : tokens.secondaryButtonStyle(), content);
        chip->setAccessibleName(QString::number(minutes));
        QFont font = chip->font();
        font.setBold(marked);
        chip->setFont(font);
        connect(chip, &QPushButton::clicked, host, [submit, minutes] { submit(QString::number(minutes)); });
        chips->addWidget(chip);
    }
    chips->addStretch();
    connect(field, &QLineEdit::returnPressed, host, [submit, field] { submit(field->text()); });
    connect(confirm, &QPushButton::clicked, host, [submit, field] { submit(field->text()); });
    connect(cancel, &QPushButton::clicked, host, [host] { host->dismiss(); });
    host->open();
    field->setFocus();
    return host;
}

} // namespace tavrio
