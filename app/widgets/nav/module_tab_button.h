#pragma once

#include <QAbstractButton>

namespace tavrio {

// One module tab of the title bar; the active one cannot be pressed.
class ModuleTabButton final : public QAbstractButton
{
    Q_OBJECT

public:
    ModuleTabButton(const QString &label, bool active, QWidget *parent = nullptr);
    bool isActive() const { return _active; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool _active;
    bool _hovered = false;
};

} // namespace tavrio
