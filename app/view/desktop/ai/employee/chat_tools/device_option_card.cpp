/*
 * Shows one device as a framed card and turns a click or key press into a clicked() signal
 * carrying the device id. Whether the card is current is fixed at construction and decides its
 * look, its focus policy and whether input is acted on. Hover and focus changes only ask for a
 * repaint; overlayColour() then works out the tint from the state at that moment.
 */
#include "app/view/desktop/ai/employee/chat_tools/device_option_card.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/widgets/desktop/desktop_text_block.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// Replaces the colour's alpha rather than scaling it, so the result does not depend on the alpha
// the token had.
QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// The colours are functions of the tokens, not ready values. Both looks share the same margins, so
// the content of current and other cards lines up.
EmployeeDetailBox::Options cardLook(bool current)
{
    if (current)
        return {[](const DesktopLayoutTokens &t) { return t.neutralSurfacePressedColor(); },
                [](const DesktopLayoutTokens &t) { return withAlpha(t.primaryColor(), 0.46); },
                QMargins(12, 10, 12, 10)};
    return {[](const DesktopLayoutTokens &t) {
        return EmployeeDetailStyle::mix(t.neutralSurfaceColor(), t.neutralSurfaceSoftColor(), 0.04);
            },
            [](const DesktopLayoutTokens &t) { return t.line(); }, QMargins(12, 10, 12, 10)};
}

// The white "当前" tag on the primary colour.
class CurrentTag final : public QLabel
{
public:
    explicit CurrentTag(QWidget *parent) : QLabel(DeviceOptionCard::kCurrentTag, parent)
    {
        setFont(DesktopLayoutTokens::current().font(11, QFont::Bold));
        setContentsMargins(8, 2, 8, 2);
        setAlignment(Qt::AlignCenter);
    }

protected:
    // Draws background and text itself and does not call QLabel's painting. The label still
    // supplies the text, the font and, with the contents margins, a size hint that leaves 8 px at
    // each side of the tag.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(DesktopLayoutTokens::current().primaryColor());
        p.drawRoundedRect(rect(), 4, 4);
        p.setPen(Qt::white);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

DeviceOptionCard::DeviceOptionCard(const QString &deviceId, const QString &label, bool current, QWidget *parent)
    : EmployeeDetailBox(cardLook(current), parent), _deviceId(deviceId), _label(label), _current(current)
{
    setObjectName(QStringLiteral("deviceOption"));
    setAccessibleName(current ? label + QStringLiteral(" ") + kCurrentTag : label);
    setAccessibleDescription(deviceId);
    // The current card sets neither a focus policy nor the hand cursor, in step with the handlers
    // below, which ignore its input.
    if (!current) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }
    const EmployeeColourRole strong = &DesktopLayoutTokens::primaryStrongColor;
    const EmployeeColourRole muted = &DesktopLayoutTokens::mutedColor;
    const EmployeeColourRole text = &DesktopLayoutTokens::textColor;

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(EmployeeDetailStyle::glyph(current ? QStringLiteral("check_circle") : QStringLiteral("devices"), 20,
                                              current ? strong : muted, this),
                   0, Qt::AlignVCenter);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    auto *title = EmployeeDetailStyle::text(label, 13, current ? QFont::Bold : QFont::DemiBold, current ? strong : text,
                                            1, 0, this);
    title->setObjectName(QStringLiteral("deviceOptionLabel"));
    lines->addWidget(title);
    auto *id = EmployeeDetailStyle::text(deviceId, 11, QFont::Normal, muted, 1, 0, this);
    id->setObjectName(QStringLiteral("deviceOptionId"));
    lines->addWidget(id);
    // The stretch gives the two text lines all spare width, which pushes the tag to the right end
    // of the row.
    row->addLayout(lines, 1);
    if (current) {
        auto *tag = new CurrentTag(this);
        tag->setObjectName(QStringLiteral("deviceOptionCurrentTag"));
        row->addWidget(tag, 0, Qt::AlignVCenter);
    }
}

void DeviceOptionCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that got the press, even when the pointer has moved off
    // it. The rect test lets the user cancel by dragging away before letting go.
    if (!_current && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked(_deviceId);
        return;
    }
    EmployeeDetailBox::mouseReleaseEvent(event);
}

void DeviceOptionCard::keyPressEvent(QKeyEvent *event)
{
    // Keys that do not choose the card go to the base class, as does every key on the current
    // card.
    const int key = event->key();
    if (!_current && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        Q_EMIT clicked(_deviceId);
        return;
    }
    EmployeeDetailBox::keyPressEvent(event);
}

void DeviceOptionCard::enterEvent(QEnterEvent *event)
{
    // The current card never counts as hovered, so moving the mouse over it brings no tint.
    _hovered = !_current;
    update();
    EmployeeDetailBox::enterEvent(event);
}

void DeviceOptionCard::leaveEvent(QEvent *event)
{
    _hovered = false;
    update();
    EmployeeDetailBox::leaveEvent(event);
}

void DeviceOptionCard::focusInEvent(QFocusEvent *event)
{
    // overlayColour() asks hasFocus() directly, so there is no flag to keep here; without the
    // repaint the tint would lag behind the focus.
    update();
    EmployeeDetailBox::focusInEvent(event);
}

void DeviceOptionCard::focusOutEvent(QFocusEvent *event)
{
    update();
    EmployeeDetailBox::focusOutEvent(event);
}

std::optional<QColor> DeviceOptionCard::overlayColour() const
{
    // Hover and keyboard focus show alike, so the focused card can be seen.
    if (_hovered || hasFocus())
        return DesktopLayoutTokens::current().primarySoft(0.08);
    return std::nullopt;
}

} // namespace tavrio
