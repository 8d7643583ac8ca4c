/*
 * Shows a single state of a connection test: the constructor reads the status and message once and
 * creates just the widgets that state needs, and paintEvent later picks its colours from the same
 * stored status. Nothing here changes _status afterwards, so a new status needs a new box, while
 * setCanTest is the one update a live box takes. A click on the button is passed on as
 * testRequested, and running the test is up to the listener.
 */
#include "app/view/mobile/space/create/mobile_connection_test_box.h"

#include "app/view/mobile/space/create/mobile_wizard_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// The QRgb constructor of QColor ignores the leading FF and makes an opaque colour, so tints have
// to go through withOpacity.
const QColor kGreen(0xFF4CAF50);
const QColor kDarkGreen(0xFF1B5E20);
const QColor kRed(0xFFF44336);
const QColor kDarkRed(0xFFB71C1C);
const QColor kOrange(0xFFFF9800);

class StatusIcon final : public QWidget
{
public:
    // The fixed 22 by 22 size matches the icon size passed to drawIcon, so the glyph fills the
    // widget.
    StatusIcon(QString icon, QColor colour) : _icon(std::move(icon)), _colour(colour) { setFixedSize(22, 22); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        MobileKitStyle::drawIcon(p, QRectF(rect()), _icon, 22, _colour);
    }

private:
    QString _icon;
    QColor _colour;
};

} // namespace

QColor MobileConnectionTestBox::statusColour(ConnectionTestStatus status)
{
    switch (status) {
    // darker(130) divides the colour's brightness by 1.3, so a value of 195 becomes 150 and the
    // idle title stands out more than a plain outline on a light background.
    case ConnectionTestStatus::idle: return MobileKitStyle::current().outlineVariant.darker(130);
    case ConnectionTestStatus::testing: return kOrange;
    case ConnectionTestStatus::success: return kGreen;
    case ConnectionTestStatus::failed: return kRed;
    }
    // Reached only by a value that no case lists, and yields an invalid colour. With no default
    // label, the compiler can warn when an enumerator is added.
    return {};
}

QString MobileConnectionTestBox::statusIcon(ConnectionTestStatus status)
{
    switch (status) {
    case ConnectionTestStatus::idle: return QStringLiteral("cloud_queue");
    case ConnectionTestStatus::testing: return QStringLiteral("hourglass_empty");
    case ConnectionTestStatus::success: return QStringLiteral("check_circle");
    case ConnectionTestStatus::failed: return QStringLiteral("error");
    }
    return {};
}

MobileConnectionTestBox::MobileConnectionTestBox(ConnectionTestStatus status, const std::optional<QString> &message,
                                                 bool canTest, QWidget *parent)
    : QWidget(parent), _status(status)
{
    setObjectName(QStringLiteral("connectionTestBox"));
    setAccessibleName(kTitle);
    const MobileKitStyle k = MobileKitStyle::current();
    const QColor colour = statusColour(status);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new StatusIcon(statusIcon(status), colour), 0, Qt::AlignVCenter);
    header->addWidget(new MobileText(kTitle, MobileKitStyle::font(15, QFont::DemiBold), colour), 1, Qt::AlignVCenter);
    // While a test runs no button is created and _test stays null, so users of testButton() must
    // check for that.
    if (status != ConnectionTestStatus::testing) {
        _test = new MobileWizardButton(QStringLiteral("wifi"), kTest, MobileWizardButton::Kind::tonal);
        _test->setEnabled(canTest);
        // Signal to signal: the click is re-emitted without its checked argument.
        connect(_test, &QAbstractButton::clicked, this, &MobileConnectionTestBox::testRequested);
        header->addWidget(_test);
    }
    column->addLayout(header);
    // This tests presence, not content: no message adds no line, while an empty one still gets a
    // label.
    if (message) {
        // On a dark theme the result colours are brightened by 1.3: green's value of 175 goes to
        // about 227. Red's 244 would pass 255, so Qt lowers its saturation instead and the red
        // turns paler. A light theme takes the dark shades so the text stays readable on the tint.
        const MobileRole ink = status == ConnectionTestStatus::success
                                   ? MobileRole(k.dark ? kGreen.lighter(130) : kDarkGreen)
                               : status == ConnectionTestStatus::failed
                                   ? MobileRole(k.dark ? kRed.lighter(130) : kDarkRed)
                                   : MobileRole(&MobileKitStyle::onSurfaceVariant);
        _message = new MobileText(*message, MobileKitStyle::font(13), ink, 0);
        _message->setObjectName(QStringLiteral("connectionTestMessage"));
        column->addWidget(_message);
    }
    if (status == ConnectionTestStatus::testing) {
        _progress = new QProgressBar;
        // An equal minimum and maximum of 0 puts QProgressBar into its busy mode, which shows
        // activity without a percentage.
        _progress->setRange(0, 0);
        _progress->setTextVisible(false);
        _progress->setFixedHeight(4);
        _progress->setAccessibleName(QStringLiteral("正在测试连接"));
        // palette() gives a copy to edit, so the change takes effect only through setPalette.
        QPalette palette = _progress->palette();
        palette.setColor(QPalette::Highlight, kOrange);
        _progress->setPalette(palette);
        column->addWidget(_progress);
    }
}

void MobileConnectionTestBox::setCanTest(bool canTest)
{
    // The form may change during a test, when there is no button to update.
    if (_test)
        _test->setEnabled(canTest);
}

void MobileConnectionTestBox::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // These neutral colours serve both idle and testing; just the two results replace them.
    QColor fill = MobileKitStyle::withOpacity(k.onSurface, 0.04);
    QColor border = MobileKitStyle::withOpacity(k.outlineVariant, 0.6);
    if (_status == ConnectionTestStatus::success) {
        fill = MobileKitStyle::withOpacity(kGreen, 0.10);
        border = kGreen;
    } else if (_status == ConnectionTestStatus::failed) {
        fill = MobileKitStyle::withOpacity(kRed, 0.10);
        border = kRed;
    }
    QPainterPath box;
    // The 1 wide pen is centred on the path, so the half pixel inset keeps the border inside the
    // widget instead of clipping its outer half.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(box, fill);
    p.setPen(QPen(border, 1));
    p.drawPath(box);
}

} // namespace tavrio
