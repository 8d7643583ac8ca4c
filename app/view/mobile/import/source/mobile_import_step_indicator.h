#pragma once

#include <QWidget>

class QVariantAnimation;

namespace tavrio {

// Five numbered circles joined by thin lines: the current step filled in
// primary, the steps before it green with a white check mark, the later ones
// neutral. A step change fades the fills over 180 ms.
class MobileImportStepIndicator final : public QWidget
{
    Q_OBJECT

public:
    explicit MobileImportStepIndicator(int current, QWidget *parent = nullptr);

    int current() const { return _current; }
    void setCurrent(int current);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _current;
    int _previous;
    QVariantAnimation *_fade;
};

} // namespace tavrio
