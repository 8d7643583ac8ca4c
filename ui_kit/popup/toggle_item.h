#pragma once

#include <QWidget>

#include <functional>

namespace ui_kit {

// A pressable item that tracks selected, hovered and pressed; subclasses (or
// the content inside) draw from the three flags.
class ToggleItem : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ToggleItem)

public:
    explicit ToggleItem(QWidget *parent = nullptr);
    ~ToggleItem() override;

    // The parent's selection; resets the shown one.
    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    bool isHovered() const { return _hovered; }
    bool isPressed() const { return _pressed; }

    std::function<void(bool)> onChanged;
    std::function<void(QWidget *)> onTap;
    std::function<void(QWidget *)> onEnter;
    std::function<void(QWidget *)> onExit;

Q_SIGNALS:
    void flagsChanged();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool _selected = false;
    bool _hovered = false;
    bool _pressed = false;
};

} // namespace ui_kit
