/*
 * Declares a dialog that holds a replacement avatar as optional bytes, next to an account snapshot
 * and an image source it owns. Fetching, picking and uploading are coroutines, so the event loop
 * runs on while they wait and the page can change or close between their steps.
 */
#pragma once

#include "app/service/user/account_flows.h"
#include "app/service/user/avatar_image_source.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace tavrio {

class AvatarPreview;

// "修改头像": pick a picture, crop it square, preview it and upload its PNG.
class ChangeAvatarPage final : public DesktopDialogFrame
{
    Q_OBJECT

public:
    explicit ChangeAvatarPage(QWidget *parent = nullptr);
    ~ChangeAvatarPage() override;

    // Returned by reference, so it follows later changes and is valid only while the page lives.
    const std::optional<QByteArray> &selection() const { return _selection; }
    QString currentAvatar() const;
    QPushButton *galleryButton() const { return _gallery; }
    QPushButton *cameraButton() const { return _camera; }
    QPushButton *clearButton() const { return _clear; }
    QPushButton *saveButton() const { return _save; }
    QLabel *caption() const { return _caption; }
    AvatarPreview *preview() const { return _preview; }

    QCoro::Task<void> fetchUserInfo();
    QCoro::Task<void> pickImageFromGallery();
    QCoro::Task<void> pickImageFromCamera();
    void clearNewImage();
    QCoro::Task<bool> uploadAvatar();

    // The source every new page uses; none restores the desktop's own.
    using SourceFactory = std::function<std::unique_ptr<AvatarImageSource>(QWidget *context)>;
    // The factory is shared by the whole process; a test that sets one has to reset it, or later
    // pages inherit it.
    static void setSourceFactoryForTesting(SourceFactory factory);

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Parts;
    // Takes widgets that already exist, since the base class is constructed before the members.
    ChangeAvatarPage(Parts parts, QWidget *parent);
    QCoro::Task<void> pickAndCropImage(AvatarImageSource::Kind kind);
    void refresh();

    AccountSnapshot _snapshot;
    std::optional<QByteArray> _selection;
    std::unique_ptr<AvatarImageSource> _source;
    AvatarPreview *_preview;
    QLabel *_caption;
    QPushButton *_gallery;
    QPushButton *_camera;
    QWidget *_selectionRow;
    QPushButton *_clear;
    QPushButton *_save;
    bool _fetched = false;
};

} // namespace tavrio
