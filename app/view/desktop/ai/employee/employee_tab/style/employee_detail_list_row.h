#pragma once

#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_box.h"

#include <QList>

class QLabel;

namespace tavrio {

class DesktopTextBlock;

// One bordered row of the employee tabs' lists: icon, title, optional
// subtitle of at most two lines, trailing controls. With a tap action the
// whole row is clickable and reachable by keyboard.
class EmployeeDetailListRow final : public EmployeeDetailBox
{
    Q_OBJECT

public:
    static constexpr int kMinHeight = 52;
    static constexpr int kIconBox = 22;

    struct Options
    {
        QString icon;
        QString title;
        QString subtitle;
        EmployeeColourRole iconColour; // none: strong primary
        std::function<void()> onTap;
        QList<QWidget *> trailing;
    };

    explicit EmployeeDetailListRow(Options options, QWidget *parent = nullptr);

    DesktopTextBlock *titleText() const { return _title; }
    DesktopTextBlock *subtitleText() const { return _subtitle; }
    bool isClickable() const { return bool(_onTap); }
    // Runs the tap action, as a click or Enter does; nothing without one.
    void tap();
    // The child widgets of the row in order, the icon first.
    QList<QWidget *> rowChildren() const;

protected:
    std::optional<QColor> overlayColour() const override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> _onTap;
    QLabel *_icon = nullptr;
    DesktopTextBlock *_title = nullptr;
    DesktopTextBlock *_subtitle = nullptr;
    QList<QWidget *> _trailing;
    bool _hovered = false;
    bool _pressed = false;
};

} // namespace tavrio
