#pragma once

#include <QAccessible>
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

    // What a click does, for the keyboard and for assistive tools.
    void tap();
    // The role assistive tools see; entries of a menu say so.
    virtual QAccessible::Role accessibleRole() const { return QAccessible::Button; }

Q_SIGNALS:
    void flagsChanged();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Enter and Space tap; the arrows move between the items beside this one.
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool _selected = false;
    bool _hovered = false;
    bool _pressed = false;
};

} // namespace ui_kit
