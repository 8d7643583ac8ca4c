#pragma once

#include "app/widgets/file_picker/file_picker_controller.h"
#include "app/widgets/file_picker/file_picker_style.h"

#include <QWidget>

namespace tavrio {

// The picker's source list: "存储位置", then one row per source in the
// controller's order, the current one highlighted. Unsupported sources are
// shown disabled; a tap on another switches the controller to it.
class StorageSourceSelector final : public QWidget
{
    Q_OBJECT

public:
    StorageSourceSelector(FilePickerController *controller, FilePickerStyle style, QWidget *parent = nullptr);

    int rowCount() const { return int(_controller->adapters().size()); }
    QRect rowRect(int index) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int rowAt(const QPoint &point) const;
    int titleHeight() const;

    FilePickerController *_controller;
    FilePickerStyle _style;
    int _hover = -1;
};

} // namespace tavrio
