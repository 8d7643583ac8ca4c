/*
 * Animates a row's background between colours. Painting code asks colourFor for the colour of the
 * moment; each animation step stores a new colour and schedules a repaint, which lets the row ask
 * again until the fade ends.
 */
#include "app/view/desktop/ai/employee/team_style/team_row_fade.h"

#include <QVariantAnimation>
#include <QWidget>

namespace tavrio {

// The row is the QObject parent, so this object is deleted with it and does not outlive _row.
TeamRowFade::TeamRowFade(QWidget *row, int durationMs)
    : QObject(row), _row(row), _animation(new QVariantAnimation(this))
{
    _animation->setDuration(durationMs);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _shown = value.value<QColor>();
        _row->update();
    });
}

QColor TeamRowFade::colourFor(const QColor &target)
{
    if (!_started) {
        _started = true;
        _shown = _target = target;
        return _shown;
    }
    // Compared with the last target, not with the shown colour, so repaints during a fade do not
    // restart it.
    if (target != _target) {
        _target = target;
        // _shown keeps the colour reached so far, so a fade interrupted midway continues from
        // there without a jump.
        _animation->stop();
        // A transparent end keeps its hue, so the fade does not pass through black.
        QColor from = _shown.alpha() == 0 ? QColor(target.red(), target.green(), target.blue(), 0) : _shown;
        QColor to = target.alpha() == 0 ? QColor(_shown.red(), _shown.green(), _shown.blue(), 0) : target;
        _animation->setStartValue(from);
        _animation->setEndValue(to);
        _animation->start();
    }
    return _shown;
}

bool TeamRowFade::isRunning() const
{
    return _animation->state() == QAbstractAnimation::Running;
}

} // namespace tavrio
