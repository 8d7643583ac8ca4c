#pragma once

#include <QWidget>

namespace tavrio {

class MobileText;

// A small box of the hero card: a label over a value, each on one line.
class TaskQuickItem final : public QWidget
{
    Q_OBJECT

public:
    TaskQuickItem(const QString &label, const QString &value, QWidget *parent = nullptr);

    QString value() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MobileText *_value;
};

} // namespace tavrio
