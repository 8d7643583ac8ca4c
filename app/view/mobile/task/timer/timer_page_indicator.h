#pragma once

#include <QList>
#include <QWidget>

class QVariantAnimation;

namespace tavrio {

class DesktopPressable;

// Two pills, one per page: the current one 24 wide in the accent colour, the
// other 8 wide at 30 %; width and colour follow over 300 ms. A tap on a pill
// asks for its page.
class TimerPageIndicator final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 40;
    static constexpr int kCurrentWidth = 24;
    static constexpr int kOtherWidth = 8;

    explicit TimerPageIndicator(QStringList pageNames, QWidget *parent = nullptr);

    int current() const { return _current; }
    void setCurrent(int page);
    QList<DesktopPressable *> pills() const { return _pills; }
    // 0 .. 1 per pill: how far it has become the current one.
    double weight(int pill) const { return _weights.value(pill); }

Q_SIGNALS:
    void pageRequested(int page);

private:
    void applyWeights();

    QList<DesktopPressable *> _pills;
    QList<double> _weights;
    QList<double> _from;
    int _current = 0;
    QVariantAnimation *_fade;
};

} // namespace tavrio
