/*
 * Draws one state of a connection test: the constructor picks the glyph, colours and child widgets
 * from the status it is given, and paintEvent() draws the frame to match. The status is not
 * changed afterwards, so another status or message needs a new box. Only the enabled state of the
 * test button can be altered in place. The box runs no test itself; it passes the button's click
 * on as testRequested().
 */
#include "app/view/desktop/settings/space/wizard/connection_test_box.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/settings/space/wizard/wizard_glyph.h"
#include "app/view/desktop/user/account_form.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// Changes WindowText, the role a QLabel draws its text with, on a copy of the widget's palette, so
// its other colours stay.
void colour(QWidget *widget, const QColor &c)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, c);
    widget->setPalette(palette);
}

} // namespace

ConnectionTestBox::ConnectionTestBox(ConnectionTestStatus status, const std::optional<QString> &message, bool canTest,
                                     QWidget *parent)
    : QWidget(parent), _status(status), _style(SpaceWizardStyle::current())
{
    using Space = DesktopLayoutTokens::Space;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(Space::lg + 2, Space::lg, Space::lg + 2, Space::lg);
    column->setSpacing(Space::md);
    auto *header = new QHBoxLayout;
    header->setSpacing(Space::md);
    const QColor statusColour = _style.statusColor(status);
    // Idle has no result to signal, so the glyph takes the outline colour a little darker:
    // darker(110) divides the brightness by 1.1, so 220 becomes 200.
    header->addWidget(
        WizardGlyph::label(SpaceWizardStyle::statusGlyph(status), 20,
                           status == ConnectionTestStatus::idle ? _style.outline.darker(110) : statusColour));
    auto *caption = new QLabel(kCaption);
    QFont captionFont = _style.bodyFont;
    captionFont.setBold(true);
    caption->setFont(captionFont);
    colour(caption, status == ConnectionTestStatus::idle ? _style.text : statusColour);
    header->addWidget(caption, 1);
    // While testing no button is made and _test stays null, so callers of testButton() must allow
    // for that.
    if (status != ConnectionTestStatus::testing) {
        const auto &tokens = DesktopLayoutTokens::current();
        _test = new StyledPushButton(kTestButton, tokens.secondaryButtonStyle());
        _test->setIcon(AccountForm::glyphIcon(QStringLiteral("wifi"), tokens.primaryColor()));
        _test->setAccessibleName(kTestButton);
        _test->setCursor(Qt::PointingHandCursor);
        _test->setEnabled(canTest);
        connect(_test, &QPushButton::clicked, this, &ConnectionTestBox::testRequested);
        header->addWidget(_test);
    }
    column->addLayout(header);
    // Presence decides, not content: an empty but present message still gets a label.
    if (message) {
        _message = new QLabel(*message);
        _message->setWordWrap(true);
        // Plain text, so markup characters in a message show as they are.
        _message->setTextFormat(Qt::PlainText);
        _message->setFont(_style.captionFont);
        _message->setTextInteractionFlags(Qt::TextSelectableByMouse);
        colour(_message, status == ConnectionTestStatus::success  ? _style.successText
                         : status == ConnectionTestStatus::failed ? _style.failureText
                                                                  : _style.muted);
        column->addWidget(_message);
    }
    if (status == ConnectionTestStatus::testing) {
        _progress = new QProgressBar;
        // An equal minimum and maximum of 0 puts the bar in its busy mode, as no progress figure
        // is known.
        _progress->setRange(0, 0);
        _progress->setTextVisible(false);
        _progress->setFixedHeight(4);
        _progress->setAccessibleName(QStringLiteral("正在测试连接"));
        QPalette palette = _progress->palette();
        palette.setColor(QPalette::Highlight, _style.warning);
        _progress->setPalette(palette);
        column->addWidget(_progress);
    }
}

void ConnectionTestBox::setCanTest(bool canTest)
{
    // Null while a test runs; the value is then dropped, and the next box gets its own canTest.
    if (_test)
        _test->setEnabled(canTest);
}

void ConnectionTestBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor border = _style.outline;
    if (_status == ConnectionTestStatus::success)
        border = _style.success;
    else if (_status == ConnectionTestStatus::failed)
        border = _style.failure;
    p.setPen(
        QPen(border, _status == ConnectionTestStatus::success || _status == ConnectionTestStatus::failed ? 1.5 : 1));
    p.setBrush(_style.surfaceSoft);
    // The inset of 1 keeps the stroke inside the widget. A pen of 1.5 reaches 0.75 beyond its
    // path, so at a width of 200 the right edge lies at 199 and the stroke ends at 199.75.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
}

} // namespace tavrio
