/*
 * Declares the crop dialog, used either through the awaitable crop() or by building it and
 * reaching its view and buttons through the accessors.
 */
#pragma once

#include "app/widgets/dialog/desktop_dialog_frame.h"

#include <qcoro/qcorotask.h>

#include <QImage>

#include <optional>

class QPushButton;

namespace tavrio {

class AvatarCropView;

// Crops a picture to a square; answers the crop, or none when cancelled.
class AvatarCropDialog final : public DesktopDialogFrame
{
    Q_OBJECT

public:
    explicit AvatarCropDialog(QImage image, QWidget *parent = nullptr);

    AvatarCropView *view() const { return _view; }
    QPushButton *confirmButton() const { return _confirm; }
    QPushButton *cancelButton() const { return _cancel; }

    static QCoro::Task<std::optional<QImage>> crop(QWidget *context, QImage image);

private:
    // Widgets created ahead of the base class; the public constructor fills this and delegates to
    // the private one.
    struct Parts;
    AvatarCropDialog(Parts parts, QWidget *parent);

    AvatarCropView *_view;
    QPushButton *_confirm;
    QPushButton *_cancel;
};

} // namespace tavrio
