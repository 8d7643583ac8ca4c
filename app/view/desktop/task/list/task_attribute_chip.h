#pragma once

#include <QColor>
#include <QWidget>

namespace tavrio {

// A task attribute ("重要", "紧急", "难度 3"): its text in its colour on the
// colour at 10 % inside a 1 px border of the colour at 24 %.
class TaskAttributeChip final : public QWidget
{
    Q_OBJECT

public:
    TaskAttributeChip(QString text, QColor colour, QWidget *parent = nullptr);

    const QString &text() const { return _text; }
    const QColor &colour() const { return _colour; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _text;
    QColor _colour;
};

} // namespace tavrio
