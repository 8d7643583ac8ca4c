#pragma once

#include <QStringList>
#include <QWidget>

namespace tavrio {

// The wizard's five numbered markers joined by lines; done markers show a check.
class ImportStepIndicator final : public QWidget
{
    Q_OBJECT

public:
    ImportStepIndicator(QStringList labels, int current, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {560, 62}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList _labels;
    int _current;
};

} // namespace tavrio
