#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace ui_kit {
class CustomAlertDialog;
class PopupWindowWidget;
} // namespace ui_kit

namespace editor {

// "图片信息": the image's file and natural size as selectable text, and
// "确定" to close.
struct ImageInfoDialog
{
    static inline const QString title = QStringLiteral("图片信息");
    static inline const QString ok = QStringLiteral("确定");
    static constexpr int width = 500;
    static constexpr int height = 400;

    ui_kit::CustomAlertDialog *dialog = nullptr;
    QLabel *text = nullptr;
    QPushButton *okButton = nullptr;

    static ImageInfoDialog build(const QString &text);
    // Shows the dialog over the window of `context`; the popup it lives in.
    static ui_kit::PopupWindowWidget *show(QWidget *context, const QString &text);
};

} // namespace editor
