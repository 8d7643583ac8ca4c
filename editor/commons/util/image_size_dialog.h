#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace editor {

// Sets the shown size of a picture: width and height fields (digits only), an
// aspect lock, the natural size in device-independent pixels with a reset,
// and apply or cancel.
class ImageSizeDialog final : public QDialog
{
    Q_OBJECT

public:
    using Apply = std::function<void(double width, double height)>;

    // `naturalWidth`/`naturalHeight` in pixels, `shownWidth`/`shownHeight` as
    // shown now, `pixelRatio` the display's device pixel ratio.
    ImageSizeDialog(int naturalWidth, int naturalHeight, double shownWidth, double shownHeight, double pixelRatio,
                    Apply onApply, QWidget *parent = nullptr);

    // Opens the dialog over `context` and returns at once.
    static ImageSizeDialog *open(QWidget *context, int naturalWidth, int naturalHeight, double shownWidth,
                                 double shownHeight, Apply onApply);

    QLineEdit *widthField() const { return _width; }
    QLineEdit *heightField() const { return _height; }
    QCheckBox *lockBox() const { return _lock; }
    QLabel *naturalLabel() const { return _natural; }
    QLabel *messageLabel() const { return _message; }
    QPushButton *resetButton() const { return _reset; }
    QPushButton *applyButton() const { return _apply; }
    QPushButton *cancelButton() const { return _cancel; }

    static inline const QString kTitle = QStringLiteral("调整图片大小");
    static inline const QString kInvalid = QStringLiteral("请输入有效的数字");

protected:
    // A click beside the dialog cancels it, as 取消 does, and still reaches
    // what it lands on; so does the window behind taking the keyboard.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void widthEdited(const QString &text);
    void heightEdited(const QString &text);
    void lockToggled(bool on);
    void applyClicked();

    double _ratio;
    double _naturalShownWidth;
    double _naturalShownHeight;
    Apply _onApply;
    QLineEdit *_width;
    QLineEdit *_height;
    QCheckBox *_lock;
    QLabel *_natural;
    QLabel *_message;
    QPushButton *_reset;
    QPushButton *_apply;
    QPushButton *_cancel;
};

// Opens the size dialog for an image over `context` and returns at once;
// `onApply` gets the new shown width and height.
void showImageSizeAdjustmentDialog(QWidget *context, int naturalWidth, int naturalHeight, double shownWidth,
                                   double shownHeight, ImageSizeDialog::Apply onApply);

} // namespace editor
