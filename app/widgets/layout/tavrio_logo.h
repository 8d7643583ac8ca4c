#pragma once

#include <QWidget>

namespace tavrio {

// The application's mark: a rounded tile with the initial and the name.
class TavrioLogo final : public QWidget
{
    Q_OBJECT

public:
    explicit TavrioLogo(int height = 48, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _height;
};

} // namespace tavrio
