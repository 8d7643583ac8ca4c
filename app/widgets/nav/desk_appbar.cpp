#include "app/widgets/nav/desk_appbar.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/nav/chrome_icon_button.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>

namespace tavrio {

namespace {

ButtonStyle closeButtonStyle()
{
    const auto &tokens = DesktopLayoutTokens::current();
    ButtonStyle s = tokens.titlebarIconButtonStyle();
    const QColor muted = tokens.neutralMutedColor();
    s.background = [](const ControlState &st) -> std::optional<QColor> {
        if (st.pressed)
            return QColor(0xFFC50F1F);
        if (st.hovered || st.focused)
            return QColor(0xFFE81123);
        return QColor(0, 0, 0, 0);
    };
    s.foreground = [muted](const ControlState &st) -> std::optional<QColor> {
        return st.interacting() ? QColor(Qt::white) : muted;
    };
    s.overlay = {};
    // Its own colours again after a theme change, not the plain title-bar button's.
    s.rederive = tokens.rederive<ButtonStyle>([](const DesktopLayoutTokens &) { return closeButtonStyle(); });
    return s;
}

} // namespace

DeskAppbar::DeskAppbar(const std::vector<QWidget *> &children, QWidget *parent) : QWidget(parent)
{
    const auto &tokens = DesktopLayoutTokens::current();
    setFixedHeight(kHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(0);
    for (QWidget *child : children) {
        child->setParent(this);
        row->addWidget(child, child->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding ? 1 : 0);
    }
    // Made after the bar's items, so Tab reaches them left to right.
    _minimise = new ChromeIconButton(QStringLiteral("remove"), 18, tokens.titlebarIconButtonStyle(), this);
    _maximise = new ChromeIconButton(QStringLiteral("crop_square"), 18, tokens.titlebarIconButtonStyle(), this);
    _close = new ChromeIconButton(QStringLiteral("close"), 18, closeButtonStyle(), this);
    _minimise->setObjectName(QStringLiteral("windowMinimise"));
    _maximise->setObjectName(QStringLiteral("windowMaximise"));
    _close->setObjectName(QStringLiteral("windowClose"));
    _minimise->setToolTip(kMinimiseText);
    _close->setToolTip(kCloseText);
    row->addWidget(_minimise);
    row->addSpacing(10);
    row->addWidget(_maximise);
    row->addSpacing(10);
    row->addWidget(_close);
    connect(_minimise, &QAbstractButton::clicked, this, [this] { window()->showMinimized(); });
    connect(_maximise, &QAbstractButton::clicked, this, [this] {
        if (_maximized)
            window()->showNormal();
        else
            window()->showMaximized();
    });
    connect(_close, &QAbstractButton::clicked, this, [this] { window()->close(); });
    // A dialog over the whole window lies over these buttons too.
    qApp->installEventFilter(this);
}

void DeskAppbar::showEvent(QShowEvent *event)
{
    QWidget *win = window();
    if (_watched != win) {
        if (_watched)
            _watched->removeEventFilter(this);
        _watched = win;
        win->installEventFilter(this);
    }
    setMaximized(win->isMaximized());
    QWidget::showEvent(event);
}

bool DeskAppbar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _watched && event->type() == QEvent::WindowStateChange)
        setMaximized(_watched->isMaximized());
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()
        && pressThroughDialog(static_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool DeskAppbar::pressThroughDialog(QWidget *receiver, const QMouseEvent *event)
{
    // A modal dialog of this window that covers it covers its title bar:
    // pressed there, the window's own buttons still do what they say, the
    // first time, and the dialog goes with the window it belongs to.
    QWidget *win = window();
    QWidget *over = receiver->window();
    if (event->button() != Qt::LeftButton || !isVisible() || over == win || !over->isModal() || !over->parentWidget()
        || over->parentWidget()->window() != win)
        return false;
    const QPoint at = event->globalPosition().toPoint();
    for (ChromeIconButton *button : {_minimise, _maximise, _close}) {
        if (!button->isVisible() || !button->isEnabled()
            || !QRect(button->mapToGlobal(QPoint()), button->size()).contains(at))
            continue;
        // After the press is done with: the click may close the window, and
        // the dialog goes first, as it would with the window.
        QPointer<QWidget> dialog(over);
        QPointer<ChromeIconButton> pressed(button);
        const bool closes = button == _close;
        QMetaObject::invokeMethod(
            this,
            [dialog, pressed, closes] {
            if (closes && dialog)
                dialog->close();
            if (pressed)
                pressed->click();
            },
            Qt::QueuedConnection);
        return true;
    }
    return false;
}

void DeskAppbar::setMaximized(bool maximized)
{
    _maximized = maximized;
    _maximise->setToolTip(maximized ? kRestoreText : kMaximiseText);
    _maximise->setGlyph(maximized ? QStringLiteral("filter_none") : QStringLiteral("crop_square"));
    // The font's overlapping squares face the other way: turned and mirrored.
    _maximise->setRotation(maximized ? 1.570795 : 0);
}

} // namespace tavrio
