/*
 * Shows the LAN connection state as a tinted strip with an icon or spinner, a line of text and,
 * for some kinds, a button to the settings. kindFor() decides whether a banner is needed and which
 * one; the kind is then fixed for the widget's life, so a changed state takes a new banner. The
 * icon and the button get their colour through a callback to tint(), the same source the
 * background uses, and so agree with it at each repaint.
 */
#include "app/view/mobile/ai/session_list/mobile_session_banner.h"

#include "app/view/mobile/ai/session_list/mobile_session_list_texts.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/desktop/desktop_pressable.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace T = mobile_session_list_texts;

namespace {

QFont buttonFont()
{
    return MobileKitStyle::font(13, QFont::DemiBold);
}

// The banner's flat "去设置" in the banner's colour.
class BannerTextButton final : public DesktopPressable
{
public:
    // The colour comes as a function and not as a value, so it is looked up anew at each paint and
    // follows a change of the current style.
    BannerTextButton(const QString &label, std::function<QColor()> colour)
        : DesktopPressable(label), _colour(std::move(colour))
    {
        setAccessibleName(label);
    }
    // The text's width in the painting font plus 20, which leaves 10 on each side of the centred
    // label. It has to use the same font as paintEvent(), or the label may not fit.
    QSize sizeHint() const override { return {QFontMetrics(buttonFont()).horizontalAdvance(text()) + 20, 32}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c = _colour();
        QPainterPath box;
        // The inset of 1 leaves room for the focus outline, whose 1.5 wide pen reaches 0.75 beyond
        // the path.
        box.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
        if (controlState().interacting() || isDown())
            p.fillPath(box, MobileKitStyle::withOpacity(c, 0.12));
        // Drawn for keyboard focus and separate from the fill above, so both can show at once. The
        // painter has no brush set, so drawPath() only strokes the outline.
        if (hasKeyboardFocus()) {
            p.setPen(QPen(c, 1.5));
            p.drawPath(box);
        }
        p.setFont(buttonFont());
        p.setPen(c);
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    std::function<QColor()> _colour;
};

// The banner's leading icon in its colour.
class BannerIcon final : public QWidget
{
public:
    BannerIcon(QString icon, std::function<QColor()> colour) : _icon(std::move(icon)), _colour(std::move(colour))
    {
        setFixedSize(20, 20);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        MobileKitStyle::drawIcon(p, QRectF(rect()), _icon, 18, _colour());
    }

private:
    QString _icon;
    std::function<QColor()> _colour;
};

} // namespace

// The order of the checks matters: without a LAN configuration the state is not looked at, so even
// a connected state gives lanMissing. With one, reconnecting counts as connecting, and any state
// not named here ends up as disconnected.
std::optional<MobileSessionBanner::Kind> MobileSessionBanner::kindFor(bool lanConfigured,
                                                                      AIDeviceClient::ConnectionState state)
{
    using S = AIDeviceClient::ConnectionState;
    if (!lanConfigured)
        return Kind::lanMissing;
    if (state == S::connecting || state == S::reconnecting)
        return Kind::connecting;
    if (state == S::connected)
        return std::nullopt;
    return Kind::disconnected;
}

MobileSessionBanner::MobileSessionBanner(Kind kind, QWidget *parent) : QWidget(parent), _kind(kind)
{
    setObjectName(QStringLiteral("mobileSessionBanner"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 6, 6);
    row->setSpacing(10);
    // Captures this, which is sound because the icon and the button become children of the banner
    // through the layout and are destroyed with it.
    const auto colour = [this] { return tint(); };
    if (kind == Kind::connecting)
        row->addWidget(new MobileSpinner(16), 0, Qt::AlignVCenter);
    else
        row->addWidget(
            new BannerIcon(kind == Kind::lanMissing ? QStringLiteral("lan") : QStringLiteral("wifi_off"), colour), 0,
            Qt::AlignVCenter);
    const QString line = kind == Kind::lanMissing   ? T::kLanMissing
                         : kind == Kind::connecting ? T::kConnecting
                                                    : T::kDisconnected;
    _text = new MobileText(line, MobileKitStyle::font(13, QFont::Medium), &MobileKitStyle::onSurface, 2);
    row->addWidget(_text, 1, Qt::AlignVCenter);
    // For connecting, _settings stays null, so users of settingsButton() have to check it.
    if (kind != Kind::connecting) {
        _settings = new BannerTextButton(T::kGoToSettings, colour);
        connect(_settings, &QAbstractButton::clicked, this, &MobileSessionBanner::settingsRequested);
        row->addWidget(_settings, 0, Qt::AlignVCenter);
    }
    setMinimumHeight(44);
    // Gives screen readers the same line that is shown, as the strip itself is custom painted.
    setAccessibleName(line);
}

QString MobileSessionBanner::text() const
{
    return _text->text();
}

QColor MobileSessionBanner::tint() const
{
    const MobileKitStyle k = MobileKitStyle::current();
    // The default branch serves disconnected.
    switch (_kind) {
    case Kind::lanMissing: return k.primary;
    case Kind::connecting: return k.tertiary;
    default: return k.error;
    }
}

void MobileSessionBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = tint();
    QPainterPath box;
    // The half-pixel inset puts the 1 wide border on pixel centres, which keeps it crisp and
    // inside the widget.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(box, MobileKitStyle::withOpacity(c, 0.10));
    p.setPen(QPen(MobileKitStyle::withOpacity(c, 0.28), 1));
    p.drawPath(box);
}

} // namespace tavrio
