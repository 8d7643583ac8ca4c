#pragma once

#include <QColor>
#include <QObject>

class QVariantAnimation;
class QWidget;

namespace tavrio {

// Fades a row's background towards the colour its state asks for, over a fixed
// time; the first colour is taken at once.
class TeamRowFade final : public QObject
{
    Q_OBJECT

public:
    TeamRowFade(QWidget *row, int durationMs);

    // The colour to paint now for `target`, starting a fade when the target changed.
    QColor colourFor(const QColor &target);
    bool isRunning() const;

private:
    QWidget *_row;
    QVariantAnimation *_animation;
    QColor _shown;
    QColor _target;
    bool _started = false;
};

} // namespace tavrio
