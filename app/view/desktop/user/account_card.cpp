#include "app/view/desktop/user/account_card.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/user/desktop_user_colors.h"
#include "ui_kit/utils/accessible_item.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// A card with an action is a button to assistive tools, pressed like a tap; the
// interface may be made before the action is given, so the role is asked live.
class AccessibleAccountCard final : public ui_kit::AccessiblePressable
{
public:
    explicit AccessibleAccountCard(AccountCard *card)
        : AccessiblePressable(
            card, QAccessible::Button, [card] { card->tap(); }, [card] { return card->isTappable(); })
        , _card(card)
    {
    }
    QAccessible::Role role() const override
    {
        return _card && _card->isTappable() ? QAccessible::Button : QAccessible::Grouping;
    }

private:
    QPointer<AccountCard> _card;
};

QAccessibleInterface *accountCardFactory(const QString &, QObject *object)
{
    if (auto *card = qobject_cast<AccountCard *>(object))
        return new AccessibleAccountCard(card);
    return nullptr;
}

} // namespace

AccountCard::AccountCard(QWidget *parent)
    : QWidget(parent), _column(new QVBoxLayout(this)),
      _fill(DesktopUserColors::surfaceMix(DesktopLayoutTokens::current()))
{
    static const bool accessible = [] {
        QAccessible::installFactory(accountCardFactory);
        return true;
    }();
    (void)accessible;
    _column->setContentsMargins(16, 14, 16, 14);
    _column->setSpacing(10);
}

void AccountCard::setOnTap(std::function<void()> onTap)
{
    _onTap = std::move(onTap);
    setFocusPolicy(_onTap ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void AccountCard::tap()
{
    if (!_onTap)
        return;
    auto onTap = _onTap;
    onTap();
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
        tap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void AccountCard::keyPressEvent(QKeyEvent *event)
{
    if (_onTap && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        tap();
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
