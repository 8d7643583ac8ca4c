#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace tavrio {

// A rounded card of the account views; clickable when given an action.
class AccountCard final : public QWidget
{
    Q_OBJECT

public:
    explicit AccountCard(QWidget *parent = nullptr);

    QVBoxLayout *column() const { return _column; }
    void setFill(const QColor &fill) { _fill = fill; update(); }
    // A row inside a list draws no outline of its own.
    void setOutlined(bool outlined) { _outlined = outlined; update(); }
    void setOnTap(std::function<void()> onTap);
    bool isTappable() const { return bool(_onTap); }
    // Runs the action, as a click, the keyboard or an assistive tool's press does.
    void tap();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QVBoxLayout *_column;
    QColor _fill;
    std::function<void()> _onTap;
    bool _hovered = false;
    bool _outlined = true;
};

} // namespace tavrio
