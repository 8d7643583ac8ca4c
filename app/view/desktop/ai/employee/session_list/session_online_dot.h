#pragma once

#include <QWidget>

namespace tavrio {

// The 12 px dot on an avatar's lower right corner while its employee is online:
// the primary colour ringed in the surface colour.
class SessionOnlineDot final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSize = 12;

    explicit SessionOnlineDot(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavrio
