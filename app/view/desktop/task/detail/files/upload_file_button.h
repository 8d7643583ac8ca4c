#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

class QVariantAnimation;

namespace tavrio {

// "上传文件" with its icon; while an upload or download runs the icon turns
// into a 16 × 16 turning ring and the button takes no presses.
class UploadFileButton final : public DesktopPressable
{
    Q_OBJECT

public:
    explicit UploadFileButton(QWidget *parent = nullptr);

    void setLoading(bool loading);
    bool loading() const { return _loading; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ButtonStyle _style;
    QVariantAnimation *_spin;
    int _angle = 0;
    bool _loading = false;
};

} // namespace tavrio
