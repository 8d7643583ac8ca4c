/*
 * Runs the avatar dialog from picking a picture through cropping and preview to the upload. Its
 * state is `_snapshot`, the account loaded on first show, and `_selection`, the new picture as PNG
 * bytes; refresh() must follow a change to either, since it alone brings the widgets in line. The
 * slow steps are coroutines that may resume after the dialog is gone, so they hold a QPointer and
 * test it before touching the page again.
 */
#include "app/view/desktop/user/change_avatar_page.h"

#include "app/service/user/account_texts.h"
#include "app/service/user/avatar_address.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/user/account_dialog.h"
#include "app/view/desktop/user/account_form.h"
#include "app/view/desktop/user/account_page_support.h"
#include "app/view/desktop/user/account_rows.h"
#include "app/view/desktop/user/avatar_crop_dialog.h"
#include "app/view/desktop/user/avatar_preview.h"
#include "app/view/desktop/user/desktop_avatar_image_source.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "base/error.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrio {

namespace texts = account_texts;

// Carries the widgets from the public constructor to the private one, because the base class needs
// `content` before the page's own members can be set.
struct ChangeAvatarPage::Parts
{
    QWidget *content;
    AvatarPreview *preview;
    QLabel *caption;
    QPushButton *gallery;
    QPushButton *camera;
    QWidget *selectionRow;
    QPushButton *clear;
    QPushButton *save;
};

namespace {

// A function-local static is created on first use, so it doesn't depend on the initialisation
// order of other globals. It starts out empty, which selects the desktop source.
ChangeAvatarPage::SourceFactory &sourceFactory()
{
    static ChangeAvatarPage::SourceFactory factory;
    return factory;
}

// A tile: the icon in the strong primary colour above a bold label.
QPushButton *tile(const QString &icon, const QString &label)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *button = new StyledPushButton(label, tokens.secondaryButtonStyle());
    button->setAccessibleName(label);
    button->setIcon(AccountForm::glyphIcon(icon, tokens.primaryStrongColor(), 24));
    button->setIconSize(QSize(24, 24));
    QFont font = button->font();
    font.setPixelSize(13);
    font.setBold(true);
    button->setFont(font);
    button->setMinimumHeight(56);
    return button;
}

DesktopDialogFrameOptions avatarOptions()
{
    DesktopDialogFrameOptions o;
    o.title = QStringLiteral("修改头像");
    o.icon = QStringLiteral("photo_camera");
    o.width = 400;
    return o;
}

} // namespace

// Takes effect for pages built afterwards, as the constructor picks the source once; an empty
// factory restores the default.
void ChangeAvatarPage::setSourceFactoryForTesting(SourceFactory factory)
{
    sourceFactory() = std::move(factory);
}

// The lambda runs before the base class is constructed, so it captures nothing and must not use
// the page. Signals are connected later, in the private constructor.
ChangeAvatarPage::ChangeAvatarPage(QWidget *parent) : ChangeAvatarPage([] {
    const auto &tokens = DesktopLayoutTokens::current();
    Parts p;
    p.content = new QWidget;
    auto *column = new QVBoxLayout(p.content);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(12);
    p.preview = new AvatarPreview;
    column->addWidget(p.preview, 0, Qt::AlignHCenter);
    p.caption = accountText(QStringLiteral("当前头像"), 13, false, tokens.mutedColor());
    p.caption->setAlignment(Qt::AlignCenter);
    column->addWidget(p.caption);
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    p.gallery = tile(QStringLiteral("photo_library"), QStringLiteral("相册"));
    p.camera = tile(QStringLiteral("photo_camera"), QStringLiteral("拍照"));
    tiles->addWidget(p.gallery, 1);
    tiles->addWidget(p.camera, 1);
    column->addLayout(tiles);
    p.clear = accountSecondaryButton(QStringLiteral("清除"));
    p.save = new StyledPushButton(QStringLiteral("保存"), tokens.primaryButtonStyle());
    p.save->setAccessibleName(QStringLiteral("保存"));
    p.save->setMinimumHeight(40);
    // Both buttons sit in one widget so that refresh() can show or hide them together.
    p.selectionRow = accountButtonRow(p.clear, p.save);
    column->addWidget(p.selectionRow);
    return p;
}(), parent)
{
}

ChangeAvatarPage::ChangeAvatarPage(Parts p, QWidget *parent)
    : DesktopDialogFrame(p.content, avatarOptions(), parent), _preview(p.preview), _caption(p.caption),
      _gallery(p.gallery), _camera(p.camera), _selectionRow(p.selectionRow), _clear(p.clear), _save(p.save)
{
    setObjectName(QStringLiteral("ChangeAvatarPage"));
    _source = sourceFactory() ? sourceFactory()(this) : std::make_unique<DesktopAvatarImageSource>(this);
    connect(_gallery, &QPushButton::clicked, this, [this] { pickImageFromGallery(); });
    connect(_camera, &QPushButton::clicked, this, [this] { pickImageFromCamera(); });
    connect(_clear, &QPushButton::clicked, this, [this] { clearNewImage(); });
    connect(_save, &QPushButton::clicked, this, [this]() -> QCoro::Task<void> {
        // Taken before the await: the closure and its captured `this` may be destroyed with the
        // page meanwhile, while `self` and `saved` live in the coroutine's own frame.
        QPointer<ChangeAvatarPage> self(this);
        const bool saved = co_await uploadAvatar();
        // A failed upload leaves the dialog open with its selection, so saving can be tried again;
        // a page already hidden is not closed a second time.
        if (self && saved && self->isVisible()) {
            if (auto *host = accountDialogHost(self))
                host->closeWith(true);
        }
    });
    refresh();
}

ChangeAvatarPage::~ChangeAvatarPage() = default;

QString ChangeAvatarPage::currentAvatar() const
{
    return AvatarAddress::currentAvatar(_snapshot.account, _snapshot.profile, AvatarAddress::host());
}

void ChangeAvatarPage::showEvent(QShowEvent *event)
{
    DesktopDialogFrame::showEvent(event);
    // Show events can recur. The flag is set before the load starts, so a second show while it is
    // still running doesn't begin another.
    if (!_fetched) {
        _fetched = true;
        fetchUserInfo();
    }
}

void ChangeAvatarPage::refresh()
{
    // Stays null when nothing is selected or the bytes can't be decoded, and the preview then
    // falls back to the current avatar.
    QImage picture;
    if (_selection)
        picture.loadFromData(*_selection, "PNG");
    _preview->setPicture(picture);
    _preview->setUrl(currentAvatar());
    _caption->setText(_selection ? QStringLiteral("已选择新头像") : QStringLiteral("当前头像"));
    _selectionRow->setVisible(_selection.has_value());
}

QCoro::Task<void> ChangeAvatarPage::fetchUserInfo()
{
    QPointer<ChangeAvatarPage> self(this);
    const AccountSnapshot fresh = co_await AccountFlows::instance().loadAccount();
    // The page may have been destroyed during the load, and `_snapshot` with it.
    if (!self)
        co_return;
    // `_selection` is left alone, so a picture chosen while the account was loading stays in the
    // preview.
    _snapshot = fresh;
    refresh();
}

QCoro::Task<void> ChangeAvatarPage::pickImageFromGallery()
{
    co_await pickAndCropImage(AvatarImageSource::Kind::gallery);
}

QCoro::Task<void> ChangeAvatarPage::pickImageFromCamera()
{
    co_await pickAndCropImage(AvatarImageSource::Kind::camera);
}

// Awaits picking, decoding and cropping in turn, with an early return after a cancelled step or
// when the page has gone. `_selection` is replaced only at the very end, so giving up midway keeps
// an earlier choice.
QCoro::Task<void> ChangeAvatarPage::pickAndCropImage(AvatarImageSource::Kind kind)
{
    QPointer<ChangeAvatarPage> self(this);
    try {
        const auto bytes = co_await _source->pick(kind, 90);
        if (!bytes || !self || !self->isVisible())
            co_return;
        QImage image = co_await AvatarImageSource::decode(*bytes);
        // Decoding takes a while too; without this check the crop dialog could open over a page
        // that has been closed.
        if (!self || !self->isVisible())
            co_return;
        const auto cropped = co_await AvatarCropDialog::crop(self, std::move(image));
        if (!self || !cropped)
            co_return;
        // The crop is encoded once, and these bytes serve both the preview, which decodes them as
        // PNG, and the upload. `buffer` writes into `png`, which therefore has to be declared
        // first and outlive it.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (cropped->save(&buffer, "PNG") && !png.isEmpty()) {
            self->_selection = png;
            self->refresh();
        }
    } catch (const std::exception &e) {
        // Exceptions from picking, decoding or cropping arrive here. The toast needs the page as
        // its context, so the message is dropped if the page is gone.
        if (self)
            Toast::show(self, texts::kImageFailedPrefix + base::errorMessage(e));
    }
}

void ChangeAvatarPage::clearNewImage()
{
    // The preview returns to the current avatar, and refresh() hides the row with the clear and
    // save buttons.
    _selection.reset();
    refresh();
}

QCoro::Task<bool> ChangeAvatarPage::uploadAvatar()
{
    QPointer<ChangeAvatarPage> self(this);
    // With nothing selected the flow receives empty bytes, and its outcome decides the messages
    // and the result.
    const AccountOutcome outcome = co_await AccountFlows::instance().uploadAvatar(_selection.value_or(QByteArray()));
    if (self)
        showAccountToasts(self, outcome);
    // Answered even when the page is gone and no toast could be shown; callers must check the page
    // themselves.
    co_return outcome.ok;
}

} // namespace tavrio
