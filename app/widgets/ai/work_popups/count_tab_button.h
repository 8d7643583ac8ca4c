#pragma once

#include <QAbstractButton>

namespace tavrio {

// A sheet tab: its label and, above 0, a count pill ("99+" from 100 on).
class CountTabButton final : public QAbstractButton
{
    Q_OBJECT

public:
    CountTabButton(QString label, QWidget *parent = nullptr);
    void setCount(int count);
    int count() const { return _count; }
    const QString &label() const { return _label; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _label;
    int _count = 0;
};

} // namespace tavrio
