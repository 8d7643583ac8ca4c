#pragma once

#include <QWidget>

namespace tavrio {

// The thin bar under the todo detail's progress figure: the primary colour
// once every item is done, the tertiary colour before that.
class TodoProgressBar final : public QWidget
{
    Q_OBJECT

public:
    explicit TodoProgressBar(double value, QWidget *parent = nullptr);

    double value() const { return _value; }
    QColor fillColour() const;
    QSize sizeHint() const override { return {100, 4}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double _value;
};

} // namespace tavrio
