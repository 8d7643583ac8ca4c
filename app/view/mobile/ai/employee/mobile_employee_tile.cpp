/*
 * Draws one employee as a card and turns mouse input into the callbacks it was given. The card
 * reports taps itself, while an event filter on it times how long the button is held. Both sides
 * share the _longPressed flag, which keeps the tap that ends a long press from also opening the
 * employee. Texts and online state are set once in the constructor, so changed data needs a new
 * tile.
 */
#include "app/view/mobile/ai/employee/mobile_employee_tile.h"

#include "app/view/mobile/ai/employee/mobile_employee_avatar.h"
#include "app/view/mobile/ai/employee/mobile_employee_texts.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace tavrio {

namespace texts = mobile_employee_texts;

namespace {

// The 7-pixel state dot.
class StateDot final : public QWidget
{
public:
    explicit StateDot(bool online) : _online(online) { setFixedSize(7, 7); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The style is looked up at each paint, so a changed theme shows at the next repaint.
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_online ? k.primary : k.outlineVariant);
        p.drawEllipse(rect());
    }

private:
    bool _online;
};

} // namespace

MobileEmployeeTile::MobileEmployeeTile(const agent::AiEmployeeEntity &employee, bool online, Actions actions,
                                       QWidget *parent)
    : QWidget(parent), _employeeId(employee.uuid), _actions(std::move(actions))
{
    auto *body = new QWidget;
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    MobileEmployeeAvatar::Options avatar;
    avatar.online = online;
    avatar.ring = MobileKitStyle::current().surface;
    _avatar = new MobileEmployeeAvatar(employee.name, employee.avatar.value_or(QString()), avatar);
    row->addWidget(_avatar, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(3);
    auto *head = new QHBoxLayout;
    head->setSpacing(4);
    head->addWidget(
        new MobileText(employee.name, MobileKitStyle::font(15, QFont::DemiBold), &MobileKitStyle::onSurface), 1);
    _more = new MobileIconButton(QStringLiteral("more_horiz"), texts::moreActions);
    _more->setFixedSize(34, 34);
    head->addWidget(_more, 0, Qt::AlignTop);
    column->addLayout(head);
    _description = new MobileText(shownDescription(employee.description), MobileKitStyle::font(13),
                                  &MobileKitStyle::onSurfaceVariant, 2);
    column->addWidget(_description);
    auto *state = new QHBoxLayout;
    state->setSpacing(5);
    state->addWidget(new StateDot(online), 0, Qt::AlignVCenter);
    _state = new MobileText(online ? texts::online : texts::offline, MobileKitStyle::font(11),
                            &MobileKitStyle::onSurfaceVariant);
    state->addWidget(_state, 1);
    column->addLayout(state);
    row->addLayout(column, 1);

    MobileSurfaceCard::Options card;
    card.padding = QMargins(12, 10, 8, 10);
    card.borderColor = MobileRole(&MobileKitStyle::outlineVariant);
    card.accessibleName = employee.name;
    // After a hold of 700 ms the timer has fired at 500 and set the flag, so this tap is swallowed
    // and the flag cleared. After 200 ms the flag is still false and the tap goes through.
    card.onTap = [this] {
        if (_longPressed) {
            _longPressed = false;
            return;
        }
        // Calling an empty std::function throws, so this check is what makes the callback
        // optional; the other two are guarded the same way.
        if (_actions.onTap)
            _actions.onTap();
    };
    _card = new MobileSurfaceCard(body, card);
    auto *outer = new QVBoxLayout(this);
    // The bottom margin makes the gap to the next tile.
    outer->setContentsMargins(0, 0, 0, 8);
    outer->addWidget(_card);

    connect(_more, &QAbstractButton::clicked, this, [this] {
        if (_actions.onMore)
            _actions.onMore();
    });
    _press = new QTimer(this);
    _press->setSingleShot(true);
    _press->setInterval(kLongPressMs);
    connect(_press, &QTimer::timeout, this, [this] {
        _longPressed = true;
        if (_actions.onLongPress)
            _actions.onLongPress();
    });
    // The filter sees the card's events before the card does, so a release stops the timer before
    // the card can report a tap.
    _card->installEventFilter(this);
}

QString MobileEmployeeTile::shownDescription(const std::optional<QString> &description)
{
    // A missing description and one of spaces only end up alike, as an empty string; "  Writes
    // code " is shown as "Writes code".
    const QString trimmed = description.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? texts::noDescription : trimmed;
}

QString MobileEmployeeTile::descriptionText() const
{
    return _description->text();
}

QString MobileEmployeeTile::stateText() const
{
    return _state->text();
}

bool MobileEmployeeTile::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _card) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Clears a flag left over from a long press that ended without a tap; otherwise the
            // next tap would be lost.
            _longPressed = false;
            _press->start();
            break;
        case QEvent::MouseButtonRelease:
        case QEvent::Leave: _press->stop(); break;
        case QEvent::ContextMenu:
            // A context menu request counts as a long press at once, without the timer, and
            // returning true ends the event here.
            if (_actions.onLongPress)
                _actions.onLongPress();
            return true;
        default: break;
        }
    }
    // Press and release are passed on, so the card can still make a tap of them.
    return QWidget::eventFilter(watched, event);
}

} // namespace tavrio
