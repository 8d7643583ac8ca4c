#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// One of a space card's three actions: a leading glyph and its label, in
// the look its role asks for.
class SpaceCardButton final : public DesktopPressable
{
    Q_OBJECT

public:
    enum class Look {
        outlined,       // 导入数据
        accentOutlined, // 配置同步
        accentFilled,   // 切换
        mutedFilled,    // 当前空间
        errorOutlined,  // 删除
    };

    SpaceCardButton(const QString &text, const QString &glyph, Look look, QWidget *parent = nullptr);

    Look look() const { return _look; }
    const QString &glyph() const { return _glyph; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _glyph;
    Look _look;
};

} // namespace tavrio
