#include "app/view/desktop/user/account_card.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/user/desktop_user_colors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrio {

AccountCard::AccountCard(QWidget *parent)
    : QWidget(parent), _column(new QVBoxLayout(this)), _fill(DesktopUserColors::surfaceMix(DesktopLayoutTokens::current()))
{
    _column->setContentsMargins(16, 14, 16, 14);
    _column->setSpacing(10);
}

void AccountCard::setOnTap(std::function<void()> onTap)
{
    _onTap = std::move(onTap);
    setFocusPolicy(_onTap ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void AccountCard::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (hasFocus())
        p.setPen(QPen(tokens.primaryColor(), 1));
    else if (_outlined)
        p.setPen(QPen(tokens.neutralLineColor(0.12), 1));
    else
        p.setPen(Qt::NoPen);
    QColor fill = _fill;
    if (_onTap && _hovered)
        fill = tokens.neutralSurfaceHoverColor();
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

void AccountCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        auto onTap = _onTap;
        onTap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void AccountCard::keyPressEvent(QKeyEvent *event)
{
    if (_onTap && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        auto onTap = _onTap;
        onTap();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AccountCard::enterEvent(QEnterEvent *event)
{
    _hovered = true;
    update();
    QWidget::enterEvent(event);
}

void AccountCard::leaveEvent(QEvent *event)
{
    _hovered = false;
    update();
    QWidget::leaveEvent(event);
}

} // namespace tavrio
