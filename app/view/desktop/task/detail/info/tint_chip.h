#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

namespace tavrio {

// A small read-only pill: its label on a tinted fill, as the task panes show
// a difficulty, a quadrant or a state.
class TintChip final : public QWidget
{
    Q_OBJECT

public:
    TintChip(const QString &text, QColor textColour, QColor fill, const QFont &font, QWidget *parent = nullptr);

    const QString &text() const { return _text; }
    const QColor &fill() const { return _fill; }
    const QColor &textColour() const { return _textColour; }
    void setLook(const QString &text, QColor textColour, QColor fill);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _text;
    QColor _textColour;
    QColor _fill;
};

} // namespace tavrio
