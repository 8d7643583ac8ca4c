#pragma once

#include <QWidget>

namespace tavrio {

// The server dialog's two steps, 服务器 and 密钥: 32 px dots joined by a 3 px
// bar, a done step checked, the current one numbered on the primary colour.
class ServerStepIndicator final : public QWidget
{
    Q_OBJECT

public:
    explicit ServerStepIndicator(int current, QWidget *parent = nullptr);
    int current() const { return _current; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _current;
};

} // namespace tavrio
