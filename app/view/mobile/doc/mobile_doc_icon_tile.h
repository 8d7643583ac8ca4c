#pragma once

#include <QWidget>

namespace tavrio {

// The 36 × 36 tile at the head of a repository card: the library icon in the
// primary colour on the primary colour at 10 %.
class MobileDocIconTile final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSize = 36;
    static constexpr int kIcon = 20;

    explicit MobileDocIconTile(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavrio
