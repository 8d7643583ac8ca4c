#include "app/widgets/dialog/desktop_dialog_host.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/app/compositor_probe.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/window_picture.h"
#include "ui_kit/popup/dialog_focus.h"
#include "ui_kit/popup/key_hold.h"
#include "ui_kit/popup/keyboard_keeper.h"
#include "ui_kit/popup/popup_overlay.h"
#include "ui_kit/utils/platform.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QToolButton>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace tavrio {

using Space = DesktopLayoutTokens::Space;

namespace {

// The text highest on `dialog` (the first made where none is laid out yet): its title.
QString shownTitle(QWidget *dialog)
{
    QString title;
    int top = 0;
    for (QWidget *child : dialog->findChildren<QWidget *>()) {
        if (!child->isVisibleTo(dialog))
            continue;
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(child);
        const QString text = read && read->role() == QAccessible::StaticText ? read->text(QAccessible::Name)
                                                                             : QString();
        const int y = child->mapTo(dialog, QPoint()).y();
        if (!text.trimmed().isEmpty() && (title.isEmpty() || y < top)) {
            title = text.trimmed();
            top = y;
        }
    }
    return title;
}

// Whether a shortcut or action inside `host` answers `key`.
bool ownsShortcut(QWidget *host, const QKeyEvent *key)
{
    const QKeySequence pressed(key->keyCombination());
    const auto list = host->findChildren<QShortcut *>();
    if (std::any_of(list.begin(), list.end(),
                    [&](QShortcut *s) { return s->isEnabled() && s->keys().contains(pressed); }))
        return true;
    QList<QWidget *> widgets = host->findChildren<QWidget *>();
    widgets << host;
    for (QWidget *w : std::as_const(widgets))
        for (const QAction *action : w->actions())
            if (action->isEnabled() && action->shortcuts().contains(pressed))
                return true;
    return false;
}

} // namespace

DesktopDialogHost::DesktopDialogHost(QWidget *context, QWidget *dialog, bool barrierDismissible)
    : QDialog(context ? context->window() : nullptr, Qt::FramelessWindowHint | Qt::Dialog), _dialog(dialog),
      _barrierDismissible(barrierDismissible), _inWindow(ui_kit::platformIsMobile() && parentWidget()),
      _barrier(_inWindow ? DesktopLayoutTokens::shadowColor(0.54) : QColor(Qt::transparent)),
      _paintsBehind(!_inWindow && !windowSystemComposites())
{
    if (_inWindow)
        setWindowFlags(Qt::Widget);
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);
    // 32 across and 24 down from the window edges.
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(Space::huge, Space::xxxl, Space::huge, Space::xxxl);
    dialog->setParent(this);
    layout->addWidget(dialog, 0, 0, Qt::AlignCenter);
    if (QWidget *window = parentWidget(); window && _inWindow) {
        setGeometry(window->rect());
        window->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { keepTheKeys(now); });
    } else if (window) {
        setGeometry(window->geometry());
        _behind = new WindowPicture(window, this);
        _behind->setCovered([this] { return coveredBehind(); });
        connect(_behind, &WindowPicture::changed, this,
                [this](const QRegion &area) { update(area.translated(-offsetInWindow())); });
    }
}

void DesktopDialogHost::setVisible(bool visible)
{
    // Before the layout first sets the host's size from the dialog's.
    const bool showing = visible && !isVisible();
    if (showing) {
        fitToWindow();
        if (_inWindow) {
            // A layer is modal by its barrier, which covers the whole window,
            // and by keeping the keys; the window system has no part in it.
            if (windowModality() != Qt::NonModal)
                setWindowModality(Qt::NonModal);
            raise();
        }
    }
    QDialog::setVisible(visible);
    // QDialog tells the field it picks that it has the keys before the window
    // has them; were another field chosen next, the first would never hear it
    // lost them and would go on drawing a caret. Taken back: the window, once
    // active, gives the keys to the field chosen by then.
    if (showing && !isActiveWindow())
        if (QWidget *told = focusWidget(); told && !told->hasFocus()) {
            QFocusEvent lost(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QCoreApplication::sendEvent(told, &lost);
        }
}

void DesktopDialogHost::setBarrierColor(const QColor &color)
{
    _barrier = color;
    update();
}

bool DesktopDialogHost::event(QEvent *event)
{
    // The page's shortcuts (back, search) are the page's: while the dialog
    // shows over it they are not, as they would not be behind a modal window.
    if (_inWindow && event->type() == QEvent::ShortcutOverride
        && !ownsShortcut(this, static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QDialog::event(event);
}

bool DesktopDialogHost::eventFilter(QObject *watched, QEvent *event)
{
    // A layer follows the window it covers: turned, resized.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        if (isVisible())
            fitToWindow();
        else
            setGeometry(parentWidget()->rect());
    }
    return QDialog::eventFilter(watched, event);
}

void DesktopDialogHost::keepTheKeys(QWidget *now)
{
    if (!now || now->window() != window())
        return;
    if (!isVisible()) {
        // A focus asked for late (a field's deferred setFocus) that lands in
        // the closed dialog: its window would have kept it to itself; here
        // the keys go back where the close put them.
        if (_ended && isAncestorOf(now))
            ui_kit::KeyboardKeeper::instance()->giveBackFrom(this);
        return;
    }
    if (isAncestorOf(now)) {
        _keysInside = now;
        return;
    }
    if (_ended || liesAbove(now) || ui_kit::KeyHold::isHold(now))
        return;
    QWidget *back = _keysInside && _keysInside->isVisible() && isAncestorOf(_keysInside)
                        ? _keysInside.data()
                        : ui_kit::openingFocus(this, nullptr);
    (back ? back : this)->setFocus(Qt::OtherFocusReason);
}

bool DesktopDialogHost::liesAbove(const QWidget *widget) const
{
    QWidget *window = parentWidget();
    auto *layer = const_cast<QWidget *>(widget);
    while (layer && layer->parentWidget() != window)
        layer = layer->parentWidget();
    if (!layer || !window)
        return false;
    // Children are stacked in the order of the list: the last is on top.
    const QObjectList &stack = window->children();
    return stack.indexOf(layer) > stack.indexOf(const_cast<DesktopDialogHost *>(this));
}

void DesktopDialogHost::fitToWindow()
{
    QWidget *window = parentWidget();
    if (!window || !_dialog)
        return;
    setGeometry(_inWindow ? window->rect() : window->geometry());
    if (!_fullMargins)
        _fullMargins = layout()->contentsMargins();
    QMargins margins = *_fullMargins;
    const QSize area = window->size();
    const int wide = std::max(_dialog->minimumWidth(), _dialog->minimumSizeHint().width());
    if (wide > area.width() - margins.left() - margins.right()) {
        // The margins give way first, so a dialog sized for this window (a
        // share of it) keeps its size; one that would come nearer the edges
        // than that narrows to what the full margins leave. A view around the
        // kit's frame keeps the frame's width, so the frames inside narrow too.
        const int side = (area.width() - wide) / 2;
        if (side >= Space::lg) {
            margins.setLeft(side);
            margins.setRight(side);
        } else {
            const int room = area.width() - margins.left() - margins.right();
            QList<QWidget *> surfaces{_dialog};
            for (DesktopDialogFrame *frame : _dialog->findChildren<DesktopDialogFrame *>())
                surfaces << frame;
            for (QWidget *surface : surfaces) {
                surface->setMaximumWidth(std::min(surface->maximumWidth(), room));
                surface->setMinimumWidth(std::min(surface->minimumWidth(), room));
            }
        }
    }
    const int tall = std::max(_dialog->minimumHeight(), _dialog->minimumSizeHint().height());
    if (tall > area.height() - margins.top() - margins.bottom()) {
        margins.setTop(std::max(0, (area.height() - tall) / 2));
        margins.setBottom(margins.top());
    }
    layout()->setContentsMargins(margins);
}

void DesktopDialogHost::showEvent(QShowEvent *event)
{
    _ended = false;
    if (_paintsBehind && _behind)
        _behind->take();
    // Assistive tools read the window by its dialog's own name where no frame titles it,
    // else by the title a person reads on it.
    if (accessibleName().isEmpty() && _dialog)
        setAccessibleName(_dialog->accessibleName().isEmpty() ? shownTitle(_dialog) : _dialog->accessibleName());
    QDialog::showEvent(event);
    // Left to itself the window gives the keyboard to its first control made,
    // the frame's 关闭, where a Space or an Enter closes the dialog.
    ui_kit::focusAsItOpens(this);
}

void DesktopDialogHost::hideEvent(QHideEvent *event)
{
    if (_behind)
        _behind->stop();
    QDialog::hideEvent(event);
}

void DesktopDialogHost::paintEvent(QPaintEvent *event)
{
    const bool behind = _paintsBehind && _behind && !_behind->isNull();
    if (!behind && _barrier.alpha() == 0)
        return QDialog::paintEvent(event);
    // A part that went stale under a card now gone is drawn before it shows.
    if (behind)
        _behind->catchUp(event->region().translated(offsetInWindow()));
    QPainter p(this);
    // Where nothing composes windows a translucent barrier alone reads black:
    // the page goes under it.
    paintWindowBehind(p);
    p.fillRect(event->rect(), _barrier);
}

QPoint DesktopDialogHost::offsetInWindow() const
{
    const QWidget *window = parentWidget();
    return window ? mapToGlobal(QPoint()) - window->mapToGlobal(QPoint()) : QPoint();
}

QRegion DesktopDialogHost::coveredBehind() const
{
    QRegion covered;
    for (const DesktopDialogFrame *frame : findChildren<DesktopDialogFrame *>()) {
        if (frame->isVisibleTo(this))
            covered += frame->opaqueRegion().translated(frame->mapTo(this, QPoint()) + offsetInWindow());
    }
    return covered;
}

void DesktopDialogHost::paintWindowBehind(QPainter &painter) const
{
    if (!_paintsBehind || !_behind || _behind->isNull())
        return;
    // The part of the window this host covers, pixel for pixel.
    const QPoint offset = offsetInWindow();
    const QPixmap &behind = _behind->pixmap();
    const qreal ratio = behind.devicePixelRatio();
    painter.drawPixmap(rect(), behind, QRectF(QPointF(offset) * ratio, QSizeF(size()) * ratio));
}

void DesktopDialogHost::closeWith(QVariant value)
{
    _result = std::move(value);
    done(QDialog::Accepted);
}

void DesktopDialogHost::dismiss()
{
    _result.reset();
    done(QDialog::Rejected);
}

QPointer<ui_kit::KeyHold> DesktopDialogHost::dismissForPage()
{
    _holdForPage = true;
    dismiss();
    return _hold;
}

void DesktopDialogHost::done(int result)
{
    if (!_ended && isVisible()) {
        _ended = true;
        QWidget *back = ui_kit::KeyboardKeeper::instance()->returnFor(this);
        // Asked while it shows: a hidden window has given the keyboard up.
        // Not yet active, it may still be on its way to the keyboard.
        const bool hadKeyboard = isActiveWindow() || (back && back->isActiveWindow());
        // As it hides the keeper gives the keyboard back, before anyone hears
        // of the end: keys typed at once, and a dialog opened next, find it there.
        hide();
        QWidget *window = back ? back->window() : parentWidget();
        if (_holdForPage && window)
            _hold = ui_kit::KeyHold::start(window, back, hadKeyboard);
    }
    _holdForPage = false;
    QDialog::done(result);
}

bool DesktopDialogHost::focusNextPrevChild(bool next)
{
    // Hidden, it lets the keys go on in the window; shown, Tab stays in it.
    if (_inWindow && !isVisible())
        return QDialog::focusNextPrevChild(next);
    return ui_kit::focusAsRead(this, next) || _inWindow || QDialog::focusNextPrevChild(next);
}

void DesktopDialogHost::reject()
{
    // Escape, and the window system's close.
    dismiss();
}

void DesktopDialogHost::mousePressEvent(QMouseEvent *event)
{
    // A press beside a popup of the dialog (its tag picker) closes that popup only.
    if (ui_kit::PopupOverlay::pressClosedAPopup(window(), event)) {
        event->accept();
        return;
    }
    if (_barrierDismissible && !_dialog->geometry().contains(event->position().toPoint())) {
        dismiss();
        return;
    }
    QDialog::mousePressEvent(event);
    // Nor does a press the dialog leaves reach the window it lies in.
    if (_inWindow)
        event->accept();
}

void DesktopDialogHost::keyPressEvent(QKeyEvent *event)
{
    // QDialog turns an Enter that a field left unhandled into a click of its
    // first auto-default button, which in these dialogs is usually 取消. Only a
    // focused button answers Enter; a field that submits says so itself.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // A tool button (the frame's 关闭, which a dialog often opens on) leaves
    // Enter to its window; it answers Enter as the kit's other buttons do.
    auto *tool = enter ? qobject_cast<QToolButton *>(focusWidget()) : nullptr;
    if (tool && tool->isEnabled()) {
        if (!event->isAutoRepeat())
            tool->click();
        event->accept();
        return;
    }
    if (enter && !qobject_cast<QAbstractButton *>(QApplication::focusWidget())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
    // A key the dialog leaves goes no further than a modal window's would.
    if (_inWindow)
        event->accept();
}

namespace {

// Resumes with the value of the host's first end, also when the host goes with its
// window before the waiter ran: a resumption queued on the host itself would be
// dropped with it and strand the waiter for good, so it is queued on the application.
class HostEnded
{
public:
    explicit HostEnded(DesktopDialogHost *host) : _host(host) {}

    bool await_ready() const noexcept { return _host.isNull(); }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        _state->waiter = waiter;
        auto resumeLater = [state = _state] {
            QMetaObject::invokeMethod(
                qApp,
                [state] {
                if (const auto handle = std::exchange(state->waiter, {}))
                    handle.resume();
                },
                Qt::QueuedConnection);
        };
        QPointer<DesktopDialogHost> host = _host;
        QObject::connect(_host.data(), &QDialog::finished, qApp, [state = _state, host, resumeLater] {
            if (state->ended)
                return;
            state->ended = true;
            if (host)
                state->result = host->result();
            resumeLater();
        });
        QObject::connect(_host.data(), &QObject::destroyed, qApp, [state = _state, resumeLater] {
            if (!std::exchange(state->ended, true))
                resumeLater();
        });
    }
    std::optional<QVariant> await_resume() const { return _state->result; }

private:
    struct State
    {
        std::coroutine_handle<> waiter;
        std::optional<QVariant> result;
        bool ended = false;
    };
    QPointer<DesktopDialogHost> _host;
    std::shared_ptr<State> _state = std::make_shared<State>();
};

} // namespace

QCoro::Task<std::optional<QVariant>> showDesktopDialog(QPointer<DesktopDialogHost> host)
{
    if (!host)
        co_return std::nullopt;
    host->open();
    auto result = co_await HostEnded(host.data());
    if (host)
        host->deleteLater();
    co_return result;
}

QCoro::Task<int> showOwnDialog(QPointer<QDialog> dialog, QWidget *context, bool barrierDismissible)
{
    if (!dialog)
        co_return QDialog::Rejected;
    if (!ui_kit::platformIsMobile() || !context || !context->window()) {
        dialog->open();
        co_await qCoro(dialog.data(), &QDialog::finished);
        co_return dialog ? dialog->result() : int(QDialog::Rejected);
    }
    dialog->setWindowFlags(Qt::Widget);
    dialog->setModal(false);
    QPointer<DesktopDialogHost> host = new DesktopDialogHost(context, dialog, barrierDismissible);
    QObject::connect(dialog, &QDialog::finished, host, [host](int code) {
        if (host && host->isVisible())
            host->closeWith(code);
    });
    QObject::connect(host, &QDialog::rejected, dialog, [dialog] {
        if (dialog && dialog->isVisibleTo(dialog->parentWidget()))
            dialog->done(QDialog::Rejected);
    });
    dialog->setResult(QDialog::Rejected);
    dialog->show();
    const std::optional<QVariant> result = co_await showDesktopDialog(host);
    co_return result ? result->toInt() : int(QDialog::Rejected);
}

} // namespace tavrio
