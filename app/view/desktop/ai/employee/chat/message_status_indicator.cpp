/*
 * Draws a small chip with an icon, a text and, for failures that can be tapped, a trailing refresh
 * icon. Everything shown derives from the status in the fields: setFields stores them, starts or
 * stops the animations, then refreshes the tooltip, cursor and size. Two animations exist together
 * or not at all, and their presence decides both how the chip paints and whether it accepts a tap.
 * Mouse and keyboard run the same callback.
 */
#include "app/view/desktop/ai/employee/chat/message_status_indicator.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace tavrio {

namespace {

constexpr int kIcon = 13;
constexpr int kPadX = 6;
constexpr int kPadY = 3;
constexpr int kGap = 4;
constexpr int kRadius = 4;

using S = MessageProcessingStatus;

// An empty string counts as no text, so callers show the plain label instead of one ending in a
// bare dash.
bool hasText(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace

MessageStatusIndicator::MessageStatusIndicator(Fields fields, QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFields(std::move(fields));
}

MessageStatusIndicator::~MessageStatusIndicator() = default;

void MessageStatusIndicator::setFields(Fields fields)
{
    _fields = std::move(fields);
    // Must come before the cursor is chosen: takesTaps() looks at whether the pulse exists, so an
    // earlier call would answer for the previous status.
    syncPulse();
    setToolTip(tooltipText());
    setAccessibleName(label());
    setCursor(takesTaps() && _fields.onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The label and the trailing icon both change the width, so the layout has to ask for
    // sizeHint() again.
    updateGeometry();
    update();
}

bool MessageStatusIndicator::spins() const
{
    return _fields.status == S::processing || _fields.status == S::retrying;
}

bool MessageStatusIndicator::takesTaps() const
{
    return !isPulsing();
}

void MessageStatusIndicator::syncPulse()
{
    // Acts only when the need for animation changes. Going from processing to retrying keeps both
    // animations running without a jump.
    if (spins() && !_pulse) {
        _pulse = new QVariantAnimation(this);
        _pulse->setStartValue(0.0);
        _pulse->setEndValue(1.0);
        _pulse->setDuration(kPulseMs);
        _pulse->setEasingCurve(QEasingCurve::InOutQuad);
        // Forward then back, again and again.
        connect(_pulse, &QVariantAnimation::finished, this, [this] {
            if (!_pulse)
                return;
            // Turning the direction round before each start makes the tint rise for 1500 ms and
            // fall for 1500 ms, a full cycle of 3 s. Looping alone would snap from the end value
            // back to the start.
            _pulse->setDirection(_pulse->direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward
                                                                                    : QAbstractAnimation::Forward);
            _pulse->start();
        });
        connect(_pulse, &QVariantAnimation::valueChanged, this, [this] { update(); });
        _pulse->start();
        _spin = new QVariantAnimation(this);
        _spin->setStartValue(0.0);
        _spin->setEndValue(360.0);
        _spin->setDuration(1000);
        _spin->setLoopCount(-1);
        _spin->start();
    } else if (!spins() && _pulse) {
        _pulse->stop();
        delete _pulse;
        _pulse = nullptr;
        // The two animations are created as a pair, so a live pulse guarantees that the spin
        // pointer is valid here.
        _spin->stop();
        delete _spin;
        _spin = nullptr;
    }
}

QString MessageStatusIndicator::shortened(const QString &error)
{
    // Exactly 20 characters stay whole; 21 become the first 20 plus three dots. The full text is
    // still available through the tooltip.
    return error.size() > kErrorCut ? error.left(kErrorCut) + QStringLiteral("...") : error;
}

QString MessageStatusIndicator::label() const
{
    switch (_fields.status) {
    case S::none: return {};
    case S::queued: return QStringLiteral("排队中");
    case S::processing: return QStringLiteral("处理中...");
    case S::completed: return QStringLiteral("已完成");
    case S::failed:
        return hasText(_fields.errorText) ? QStringLiteral("失败 - ") + shortened(*_fields.errorText)
                                          : QStringLiteral("失败");
    case S::interrupted: return QStringLiteral("已打断");
    case S::revoked: return QStringLiteral("已撤回");
    case S::retrying: return _fields.retryStatusText;
    case S::exhausted:
        return hasText(_fields.errorText) ? QStringLiteral("重试耗尽 - ") + shortened(*_fields.errorText)
                                          : QStringLiteral("重试耗尽");
    }
    return {};
}

QString MessageStatusIndicator::iconName(MessageProcessingStatus status)
{
    switch (status) {
    case S::none: return QStringLiteral("circle_outlined");
    case S::queued: return QStringLiteral("schedule");
    case S::processing: return QStringLiteral("circle");
    case S::completed: return QStringLiteral("check_circle");
    case S::failed:
    case S::exhausted: return QStringLiteral("error_outline");
    case S::interrupted: return QStringLiteral("warning_amber");
    case S::revoked: return QStringLiteral("undo");
    case S::retrying: return QStringLiteral("refresh");
    }
    return {};
}

QColor MessageStatusIndicator::colorFor(MessageProcessingStatus status)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    switch (status) {
    case S::none: return Qt::transparent;
    case S::queued:
    case S::revoked: return t.faintColor();
    case S::processing:
    case S::completed: return t.primaryColor();
    case S::failed:
    case S::exhausted: return t.roseColor();
    case S::interrupted:
    case S::retrying: return t.amberColor();
    }
    return Qt::transparent;
}

QString MessageStatusIndicator::tooltipText() const
{
    // Other statuses return an empty text, which also clears a tooltip left by an earlier failure.
    // For these three the retry detail wins over the error text.
    if (_fields.status != S::retrying && _fields.status != S::failed && _fields.status != S::exhausted)
        return {};
    if (hasText(_fields.retryDetailText))
        return *_fields.retryDetailText;
    return _fields.errorText.value_or(QString());
}

QSize MessageStatusIndicator::sizeHint() const
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    const QFontMetrics fm(t.font(12, QFont::Medium));
    // This has to match the positions used in paintEvent. Without the trailing icon the width is
    // the text plus 6 + 13 + 4 + 6 = 29; with it, 17 more, so the text plus 46.
    int w = kPadX + kIcon + kGap + fm.horizontalAdvance(label()) + kPadX;
    if ((_fields.status == S::failed || _fields.status == S::exhausted) && _fields.onTap)
        w += kGap + kIcon;
    return {w, std::max(kIcon, fm.height()) + 2 * kPadY};
}

void MessageStatusIndicator::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = colorFor(_fields.status);
    QColor fill = color;
    const double v = _pulse ? _pulse->currentValue().toDouble() : 0.0;
    // The tint moves between 6% and 14% opacity while pulsing and rests at 10%, the middle of that
    // range, otherwise.
    fill.setAlphaF(_pulse ? 0.06 + 0.08 * v : 0.1);
    if (color.alpha() > 0) {
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), kRadius, kRadius);
        p.fillPath(box, fill);
    }
    int x = kPadX;
    const QRect iconRect(x, (height() - kIcon) / 2, kIcon, kIcon);
    if (_spin) {
        QPen pen(color, 1.5);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the minus sign
        // makes it turn clockwise: at 90 the start is -1440. The span of 270 * 16 leaves a quarter
        // of the circle open.
        const int start = int(-_spin->currentValue().toDouble() * 16);
        p.drawArc(QRectF(iconRect).adjusted(1, 1, -1, -1), start, 270 * 16);
        // Painting happens on every frame, so the connection must be unique; otherwise each paint
        // would add another one and updates would pile up.
        connect(_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update), Qt::UniqueConnection);
    } else {
        p.setPen(color);
        p.setFont(materialIconFont(kIcon));
        p.drawText(iconRect, Qt::AlignCenter, materialGlyph(iconName(_fields.status)));
    }
    x += kIcon + kGap;
    p.setPen(color);
    p.setFont(t.font(12, QFont::Medium));
    const bool retryIcon = (_fields.status == S::failed || _fields.status == S::exhausted) && _fields.onTap;
    // At the hinted width of text plus 46, this gives text plus 23; as x is also 23, the label
    // fits exactly. In a narrower chip it is elided, and the max with 0 prevents a negative width.
    const int textRight = width() - kPadX - (retryIcon ? kIcon + kGap : 0);
    p.drawText(QRect(x, 0, std::max(0, textRight - x), height()), Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(label(), Qt::ElideRight, std::max(0, textRight - x)));
    if (retryIcon) {
        p.setFont(materialIconFont(kIcon));
        p.drawText(QRect(width() - kPadX - kIcon, (height() - kIcon) / 2, kIcon, kIcon), Qt::AlignCenter,
                   materialGlyph(QStringLiteral("refresh")));
    }
}

void MessageStatusIndicator::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && takesTaps()
        && _fields.onTap) {
        // Called through a copy because the callback may call setFields, which would replace the
        // stored function while it is still running. Nothing of the widget is touched afterwards.
        auto tap = _fields.onTap;
        tap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void MessageStatusIndicator::keyPressEvent(QKeyEvent *event)
{
    // Tab focus makes the chip reachable without a mouse, so Return, Enter and Space do what a
    // click does. Keys it does not use go on to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        && takesTaps() && _fields.onTap) {
        auto tap = _fields.onTap;
        tap();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tavrio
