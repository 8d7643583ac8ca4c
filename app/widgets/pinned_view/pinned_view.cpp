#include "app/widgets/pinned_view/pinned_view.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/pinned_view/pinned_view_controller.h"
#include "ui_kit/popup/dialog_focus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace tavrio {

using Space = DesktopLayoutTokens::Space;

namespace {

class RoundCloseButton final : public QAbstractButton
{
public:
    explicit RoundCloseButton(QWidget *parent) : QAbstractButton(parent)
    {
        setFixedSize(PinnedContainer::kCloseSize + Space::md, PinnedContainer::kCloseSize + Space::md);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("关闭"));
        setAccessibleName(QStringLiteral("关闭"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &tokens = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(4, 2, PinnedContainer::kCloseSize, PinnedContainer::kCloseSize);
        for (auto [alpha, dy, blur] : {std::tuple{0.15, 4.0, 6.0}, std::tuple{0.1, 2.0, 2.0}}) {
            p.setPen(Qt::NoPen);
            p.setBrush(DesktopLayoutTokens::shadowColor(alpha * 120 / 255));
            p.drawEllipse(circle.translated(0, dy * 0.5).adjusted(-blur * 0.2, -blur * 0.2, blur * 0.2, blur * 0.2));
        }
        QColor top = tokens.neutralSurfaceColor(), bottom = top;
        top.setAlphaF(0.95);
        bottom.setAlphaF(0.85);
        QLinearGradient gradient(circle.topLeft(), circle.bottomRight());
        gradient.setColorAt(0, top);
        gradient.setColorAt(1, bottom);
        QColor border = tokens.neutralLineColor(0.3);
        p.setPen(QPen(border, 1));
        p.setBrush(gradient);
        p.drawEllipse(circle);
        QColor glyph = tokens.neutralTextColor();
        glyph.setAlphaF(0.7);
        QFont font(QStringLiteral("Material Icons"));
        font.setPixelSize(18);
        p.setFont(font);
        p.setPen(glyph);
        p.drawText(circle, Qt::AlignCenter, QStringLiteral("close"));
    }
};

} // namespace

PinnedContainer::PinnedContainer(QWidget *child, std::function<void()> onClose, QWidget *parent)
    : QWidget(parent), _close(new RoundCloseButton(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, Space::lg, 0, 0);
    column->addWidget(child);
    connect(static_cast<QAbstractButton *>(_close), &QAbstractButton::clicked, this, [onClose] {
        if (onClose)
            onClose();
    });
    _close->raise();
}

void PinnedContainer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = DesktopLayoutTokens::current().neutralSurfaceColor();
    fill.setAlphaF(0.8);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    p.fillPath(path, fill);
    _close->move(width() - _close->width() - 4, 6);
}

PinnedView::PinnedView(PinnedViewController *controller, QWidget *parent) : QWidget(parent), _controller(controller)
{
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(_controller, &ui_kit::MvcController::changed, this, &PinnedView::rebuild);
    // Takes the keyboard as it shows; hidden with it, the keyboard keeper gives
    // it back to where it was.
    connect(_controller, &PinnedViewController::focusRequested, this, [this] {
        setFocus(Qt::OtherFocusReason);
        _focusWanted = true;
    });
    rebuild();
}

void PinnedView::rebuild()
{
    if (_container) {
        // Gone at once, not a turn later beside the one built now; deleted
        // later, as the press that closed it may still be on its way in it.
        _container->hide();
        _container->setParent(nullptr);
        _container->deleteLater();
        _container = nullptr;
        _content = nullptr;
    }
    if (!_controller->isShown()) {
        // Still to hear the release of the click that closed it.
        if (!_controller->closedByPress())
            qApp->removeEventFilter(this);
        setFixedSize(0, 0);
        setVisible(false);
        return;
    }
    qApp->installEventFilter(this);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setVisible(true);
    _content = _controller->buildChild(this);
    if (!_content) {
        setFixedSize(0, 0);
        return;
    }
    // The panel holds the keyboard itself, so it reads as what it shows.
    setAccessibleName(_content->accessibleName().isEmpty() ? kName : _content->accessibleName());
    _container = new PinnedContainer(
        _content, [c = _controller] { c->hide(); }, this);
    layout()->addWidget(_container);
    adjustSize();
    raise();
    // Asked for as it shows: its search field takes the keys when what it shows has one.
    if (std::exchange(_focusWanted, false) && hasFocus())
        if (QWidget *first = ui_kit::openingFocus(_content, nullptr))
            first->setFocus(Qt::OtherFocusReason);
}

bool PinnedView::focusNextPrevChild(bool next)
{
    // Tab goes round the panel, as a person reads it, not on into the page below.
    return (_container && ui_kit::focusAsRead(_container, next)) || QWidget::focusNextPrevChild(next);
}

bool PinnedView::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return false;
    // The click that closed it is over once its release has been handled, or
    // once the next press comes.
    if (_controller->closedByPress()) {
        if (event->type() == QEvent::MouseButtonPress) {
            _controller->pressEnded();
            if (!_controller->isShown())
                qApp->removeEventFilter(this);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            QTimer::singleShot(0, _controller, [c = _controller, self = QPointer<PinnedView>(this)] {
                c->pressEnded();
                if (self && !c->isShown())
                    qApp->removeEventFilter(self);
            });
        }
        return false;
    }
    // A press beside the panel, in its window, closes it and still reaches what lies there.
    if (event->type() != QEvent::MouseButtonPress || !_controller->isShown())
        return false;
    auto *pressed = static_cast<QWidget *>(watched);
    if (pressed->window() != window() || pressed == this || isAncestorOf(pressed))
        return false;
    _controller->closeByPress();
    return false;
}

void PinnedView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && _controller->isShown()) {
        _controller->hide();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PinnedView::show(QWidget *context, std::function<QWidget *(QWidget *)> builder)
{
    if (auto *frame = DesktopPageWrapper::of(context))
        frame->showPinnedView(std::move(builder));
}

void PinnedView::hide(QWidget *context)
{
    if (auto *frame = DesktopPageWrapper::of(context))
        frame->hidePinnedView();
}

bool PinnedView::isShown(QWidget *context)
{
    auto *frame = DesktopPageWrapper::of(context);
    return frame && frame->isPinnedViewShown();
}

} // namespace tavrio
