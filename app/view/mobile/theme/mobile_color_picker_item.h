#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

#include <cstdint>

namespace tavrio {

// A theme colour's 48 × 48 circle; marked, it is ringed in primary, glows in
// its own colour and carries a white check.
class MobileColorPickerItem final : public DesktopPressable
{
    Q_OBJECT

public:
    static constexpr int kCircle = 48;
    static constexpr int kMargin = 6;

    MobileColorPickerItem(const QString &name, const QString &label, std::uint32_t argb, bool marked,
                          QWidget *parent = nullptr);

    const QString &name() const { return _name; }
    bool isMarked() const { return _marked; }
    QSize sizeHint() const override { return {kCircle + 2 * kMargin, kCircle + 2 * kMargin}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _name;
    std::uint32_t _argb;
    bool _marked;
};

} // namespace tavrio
