/*
 * One employee as a button: avatar, name, optional description and online state. Mouse, Space and
 * Enter all end in clicked, which is passed on as tapped. The contents are fixed at construction;
 * afterwards only the highlight changes, driven by hover, focus and the current mark that the
 * owner sets.
 */
#include "app/view/desktop/ai/employee/chat_tools/session_employee_row.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/chat_tools/session_employee_avatar.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/widgets/desktop/desktop_text_block.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// The 7-pixel online dot in the primary colour.
class OnlineDot final : public QWidget
{
public:
    explicit OnlineDot(QWidget *parent) : QWidget(parent) { setFixedSize(7, 7); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(DesktopLayoutTokens::current().primaryColor());
        p.drawEllipse(rect());
    }
};

} // namespace

// The employee and accent are moved into members, so the body must read _employee and _accent, not
// the emptied parameters.
SessionEmployeeRow::SessionEmployeeRow(agent::AiEmployeeEntity employee, QColor accent, bool online, QWidget *parent)
    : QAbstractButton(parent), _employee(std::move(employee)), _accent(std::move(accent)), _online(online)
{
    setObjectName(QStringLiteral("sessionEmployeeRow"));
    connect(this, &QAbstractButton::clicked, this, &SessionEmployeeRow::tapped);
    setMinimumHeight(kMinHeight);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(_employee.name);
    // A description of blanks only counts as none: it gets no line of its own, and the stretches
    // above and below then centre the name alone.
    const QString description = _employee.description.value_or(QString()).trimmed();
    setAccessibleDescription((online ? kOnline : kOffline)
                             + (description.isEmpty() ? QString() : QStringLiteral(" ") + description));
    const EmployeeColourRole text = &DesktopLayoutTokens::textColor;
    const EmployeeColourRole muted = &DesktopLayoutTokens::mutedColor;

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    _avatar = new SessionEmployeeAvatar(_employee.name, _employee.avatar.value_or(QString()), _accent, this);
    row->addWidget(_avatar, 0, Qt::AlignVCenter);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addStretch(1);
    auto *name = EmployeeDetailStyle::text(_employee.name, 13, QFont::Bold, text, 1, 0, this);
    name->setObjectName(QStringLiteral("sessionEmployeeName"));
    lines->addWidget(name);
    if (!description.isEmpty()) {
        auto *second = EmployeeDetailStyle::text(description, 12, QFont::Normal, muted, 1, 0, this);
        second->setObjectName(QStringLiteral("sessionEmployeeDescription"));
        lines->addWidget(second);
    }
    lines->addStretch(1);
    row->addLayout(lines, 1);
    auto *status = new QHBoxLayout;
    status->setSpacing(5);
    // The dot exists only for an online employee; offline is told by the word alone.
    if (online)
        status->addWidget(new OnlineDot(this), 0, Qt::AlignVCenter);
    auto *word = EmployeeDetailStyle::text(online ? kOnline : kOffline, 11, QFont::DemiBold, muted, 1, 0, this);
    word->setObjectName(QStringLiteral("sessionEmployeeStatus"));
    status->addWidget(word, 0, Qt::AlignVCenter);
    row->addLayout(status);
}

// The owner calls this on all its rows at each move, so rows whose state stays the same skip the
// repaint.
void SessionEmployeeRow::setCurrent(bool current)
{
    if (current == _current)
        return;
    _current = current;
    update();
}

// Paints only the highlight, which lies beneath the child widgets. Hover, focus and the current
// mark look the same, and a row with none of them shows what is behind it.
void SessionEmployeeRow::paintEvent(QPaintEvent *)
{
    if (!_hovered && !_current && !hasFocus())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(path, DesktopLayoutTokens::current().primarySoft());
}

void SessionEmployeeRow::mousePressEvent(QMouseEvent *event)
{
    // The base class ignores presses of buttons other than the left one, so the event has to be
    // accepted after this call, not before.
    QAbstractButton::mousePressEvent(event);
    // The press is the card's, never the barrier's behind the dialog.
    event->accept();
}

void SessionEmployeeRow::keyPressEvent(QKeyEvent *event)
{
    // Space is the button's own; Enter picks too, as everywhere in the dialog.
    const int key = event->key();
    // Holding Enter sends repeats, and only the first press may pick.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !event->isAutoRepeat()) {
        // The click can close the dialog this row belongs to, so nothing of the row is used after
        // it.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// The flag is set before the repaint is asked for, since paintEvent() reads it.
void SessionEmployeeRow::enterEvent(QEnterEvent *event)
{
    _hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SessionEmployeeRow::leaveEvent(QEvent *event)
{
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// paintEvent() asks hasFocus(), so gaining or losing the focus needs a repaint for the highlight
// to follow the keyboard.
void SessionEmployeeRow::focusInEvent(QFocusEvent *event)
{
    update();
    QAbstractButton::focusInEvent(event);
}

void SessionEmployeeRow::focusOutEvent(QFocusEvent *event)
{
    update();
    QAbstractButton::focusOutEvent(event);
}

} // namespace tavrio
