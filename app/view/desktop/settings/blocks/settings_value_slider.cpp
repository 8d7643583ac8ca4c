#include "app/view/desktop/settings/blocks/settings_value_slider.h"

#include "app/view/desktop/settings/blocks/settings_block_paint.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionSlider>

#include <cmath>

namespace tavrio {

using namespace settings_paint;

namespace {
constexpr int kSliderThumb = 16;
constexpr int kSliderTrack = 4;
constexpr int kSliderLabelGap = 10;
} // namespace

SettingsSliderControl::SettingsSliderControl(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(kSliderThumb + 8);
    setMinimumWidth(120);
    setAttribute(Qt::WA_Hover);
}

void SettingsSliderControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto &t = tokens();
    const double span = maximum() > minimum() ? double(value() - minimum()) / (maximum() - minimum()) : 0;
    const double left = kSliderThumb / 2.0;
    const double right = width() - kSliderThumb / 2.0;
    const double y = height() / 2.0;
    const double x = left + (right - left) * span;
    const QColor active = isEnabled() ? t.primaryColor() : t.neutralFaintColor();
    p.setPen(Qt::NoPen);
    p.setBrush(t.neutralLineColor(0.12));
    p.drawRoundedRect(QRectF(left, y - kSliderTrack / 2.0, right - left, kSliderTrack), kSliderTrack / 2.0,
                      kSliderTrack / 2.0);
    p.setBrush(active);
    p.drawRoundedRect(QRectF(left, y - kSliderTrack / 2.0, x - left, kSliderTrack), kSliderTrack / 2.0,
                      kSliderTrack / 2.0);
    const bool emphasised = isSliderDown() || underMouse() || hasFocus();
    if (emphasised) {
        p.setBrush(alpha(active, 0.16));
        p.drawEllipse(QPointF(x, y), kSliderThumb * 0.85, kSliderThumb * 0.85);
    }
    p.setBrush(t.neutralSurfaceRaisedColor());
    p.setPen(QPen(active, 2));
    p.drawEllipse(QPointF(x, y), kSliderThumb / 2.0 - 1, kSliderThumb / 2.0 - 1);
}

SettingsValueSlider::SettingsValueSlider(Options options, QWidget *parent)
    : QWidget(parent), _options(std::move(options))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSliderLabelGap);
    _slider = new SettingsSliderControl(this);
    _slider->setRange(0, qMax(1, _options.divisions));
    _slider->setPageStep(1);
    _slider->setValue(indexOf(_options.value));
    _slider->setToolTip(_options.label);
    _slider->setAccessibleDescription(_options.valueLabel);
    _labelWidth = QFontMetrics(tokens().font(13, QFont::DemiBold)).horizontalAdvance(QStringLiteral("00 分钟")) + 4;
    row->addSpacing(_labelWidth);
    row->addWidget(_slider, 1);
    connect(_slider, &QSlider::valueChanged, this, [this](int index) {
        if (_options.onChanged)
            _options.onChanged(valueAt(index));
    });
    setMinimumWidth(_labelWidth + kSliderLabelGap + 120);
}

double SettingsValueSlider::valueAt(int index) const
{
    const int divisions = qMax(1, _options.divisions);
    const double step = (_options.max - _options.min) / divisions;
    return index >= divisions ? _options.max : _options.min + step * index;
}

int SettingsValueSlider::indexOf(double value) const
{
    const int divisions = qMax(1, _options.divisions);
    if (_options.max <= _options.min)
        return 0;
    const double clamped = std::clamp(value, _options.min, _options.max);
    return int(std::lround((clamped - _options.min) / (_options.max - _options.min) * divisions));
}

double SettingsValueSlider::value() const
{
    return valueAt(_slider->value());
}

void SettingsValueSlider::setValue(double value, const QString &valueLabel, const QString &label)
{
    _options.value = value;
    _options.valueLabel = valueLabel;
    _options.label = label;
    {
        const QSignalBlocker block(_slider);
        _slider->setValue(indexOf(value));
    }
    _slider->setToolTip(label);
    _slider->setAccessibleDescription(valueLabel);
    _slider->update();
    update();
}

QSize SettingsValueSlider::sizeHint() const
{
    return {_labelWidth + kSliderLabelGap + 200, _slider->sizeHint().height()};
}

void SettingsValueSlider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(tokens().font(13, QFont::DemiBold));
    p.setPen(tokens().neutralTextColor());
    p.drawText(QRect(0, 0, _labelWidth, height()), Qt::AlignVCenter | Qt::AlignRight, _options.valueLabel);
}

} // namespace tavrio
