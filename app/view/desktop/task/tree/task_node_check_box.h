#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// The compact checkbox of an item row. `gray` fills a checked box in the faint
// colour (an item done because an ancestor is), otherwise in the primary one.
class TaskNodeCheckBox final : public DesktopPressable
{
    Q_OBJECT

public:
    static constexpr int kSide = 18;
    static inline const QString kName = QStringLiteral("完成");

    explicit TaskNodeCheckBox(QWidget *parent = nullptr);

    void setState(bool checked, bool enabled, bool gray);
    bool gray() const { return _gray; }
    QSize sizeHint() const override { return {kSide + 4, kSide + 4}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _gray = false;
};

} // namespace tavrio
