#pragma once

#include <QWidget>

namespace ui_kit {

// A row aligned to the end with 8 pixels between neighbours.
class SpacingRow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SpacingRow)

public:
    static constexpr int spacing = 8;
    enum class MainAxisSize { min, max };

    explicit SpacingRow(const QList<QWidget *> &children, MainAxisSize size = MainAxisSize::max,
                        QWidget *parent = nullptr);
    ~SpacingRow() override;
};

} // namespace ui_kit
