/*
 * Paints an upload button whose icon turns into a rotating arc while loading. setLoading starts or
 * stops an endless animation; its ticks store _angle and request a repaint, and paintEvent picks
 * the glyph or the arc from _loading. sizeHint and paintEvent measure with the same font, icon
 * size and gap, so they must change together.
 */
#include "app/view/desktop/task/detail/files/upload_file_button.h"

#include "app/view/desktop/task/detail/files/task_node_file_texts.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QPainter>
#include <QVariantAnimation>

namespace tavrio {

namespace {

constexpr int kIcon = 16;
constexpr int kGap = 6;
constexpr double kStroke = 2;

} // namespace

UploadFileButton::UploadFileButton(QWidget *parent)
    : DesktopPressable(task_node_file_text::kUpload, parent),
      _style(DesktopLayoutTokens::current().primaryButtonStyle()), _spin(new QVariantAnimation(this))
{
    setCursor(Qt::PointingHandCursor);
    _spin->setStartValue(0);
    _spin->setEndValue(360);
    _spin->setDuration(1000);
    // A loop count of -1 repeats until stop(), at one full turn per second.
    _spin->setLoopCount(-1);
    connect(_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _angle = v.toInt();
        update();
    });
}

void UploadFileButton::setLoading(bool loading)
{
    if (loading == _loading)
        return;
    _loading = loading;
    setEnabled(!loading);
    if (loading)
        _spin->start();
    else
        _spin->stop();
    update();
}

QSize UploadFileButton::sizeHint() const
{
    const auto &tokens = DesktopLayoutTokens::current();
    const QFontMetrics metrics(tokens.font(13, QFont::Medium));
    const QMargins pad = _style.padding;
    return {pad.left() + kIcon + kGap + metrics.horizontalAdvance(text()) + pad.right(),
            qMax(DesktopLayoutTokens::Control::button, metrics.height() + pad.top() + pad.bottom())};
}

void UploadFileButton::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    ControlState state = controlState();
    // Taken from isEnabled(), so the box and foreground follow the disabling done in setLoading.
    state.disabled = !isEnabled();
    paintButtonBox(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _style, state);
    const QColor fg = buttonForeground(_style, state, tokens.onPrimaryColor());
    const QFont font = tokens.font(13, QFont::Medium);
    const int textWidth = QFontMetrics(font).horizontalAdvance(text());
    // Icon and text are centred as one group: a 52 px text in a 100 px button gives (100 - 74) / 2
    // = 13.
    const int left = (width() - (kIcon + kGap + textWidth)) / 2;
    const QRectF icon(left, (height() - kIcon) / 2.0, kIcon, kIcon);
    if (_loading) {
        p.setPen(QPen(fg, kStroke, Qt::SolidLine, Qt::RoundCap));
        // drawArc counts in sixteenths of a degree, and a negative start angle makes the arc turn
        // clockwise. The span of 270 degrees leaves a quarter open, and the 1 px inset keeps the 2
        // px pen inside the icon box.
        p.drawArc(icon.adjusted(kStroke / 2, kStroke / 2, -kStroke / 2, -kStroke / 2), -_angle * 16, 270 * 16);
    } else {
        desktop_kit::drawGlyph(p, icon, QStringLiteral("upload"), kIcon, fg);
    }
    p.setFont(font);
    p.setPen(fg);
    p.drawText(QRect(int(icon.right()) + kGap, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace tavrio
