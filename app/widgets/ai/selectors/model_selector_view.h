#pragma once

#include "ui_kit/popup/popup_window_widget.h"

#include <QPointer>
#include <QWidget>

namespace tavrio {

class ModelSelectorController;

// The composer's model picker: the current entry, a menu of all entries and
// "添加新配置"; "未配置" opens the settings when there is nothing.
class ModelSelectorView final : public QWidget
{
public:
    explicit ModelSelectorView(ModelSelectorController *controller, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The text the control shows now.
    QString shownText() const;
    void showMenu();
    ui_kit::PopupWindowWidget *menu() const { return _menu; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void activate();
    void refresh();

    QPointer<ModelSelectorController> _controller;
    QPointer<ui_kit::PopupWindowWidget> _menu;
    QWidget *_spinner = nullptr;
    bool _hover = false;
};

} // namespace tavrio
