/*
 * Builds the share page's widgets once and afterwards copies the controller's state into them.
 * User actions go to the controller, whose updates come back through rebuild, so the widgets hold
 * no truth of their own. A two-page stack switches between the spinner and the scrolling content.
 * Deleting and saving are coroutines, started detached from the button handlers.
 */
#include "app/view/mobile/note/share/mobile_note_share_view.h"

#include "app/route/app_router.h"
#include "app/service/content/content_support.h"
#include "app/view/desktop/settings/blocks/settings_switch.h"
#include "app/view/mobile/note/share/mobile_note_share_texts.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_section_label.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/qr/qr_code_widget.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace texts = mobile_note_share_texts;

namespace {

// Puts two widgets side by side: the left one takes the spare width, the right one keeps its own.
// The layout reparents both to the returned box, which the caller has to place in a parent.
QWidget *row(QWidget *left, QWidget *right)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(left, 1, Qt::AlignVCenter);
    layout->addWidget(right, 0, Qt::AlignVCenter);
    return box;
}

} // namespace

MobileNoteShareView::MobileNoteShareView(MobileNoteShareController *controller, QWidget *parent)
    : ui_kit::MvcView<MobileNoteShareController>(controller, {}, parent)
{
    setAccessibleName(texts::kTitle);
    // Before the start: a load that answers at once may already ask to leave.
    // The page goes after the coroutine that asked for it has returned.
    connect(controller, &MobileNoteShareController::closeRequested, this,
            [] { QTimer::singleShot(0, [] { Routes::webRouter().pop(); }); });
    // Runs last in the constructor, since it leads to build and to the controller's start, which
    // need the connection above.
    initialize();
}

bool MobileNoteShareView::isShowingSpinner() const
{
    // The stack does not exist before build, hence the null check; index 0 is the spinner page.
    return _body && _body->currentIndex() == 0;
}

void MobileNoteShareView::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _bar = new MobileTopBar({texts::kTitle, {}, 17, [] { Routes::webRouter().pop(); }, {}});
    column->addWidget(_bar);
    _body = new QStackedWidget;
    column->addWidget(_body, 1);

    auto *spinnerPage = new QWidget;
    auto *spinnerLayout = new QVBoxLayout(spinnerPage);
    spinnerLayout->addWidget(new MobileSpinner(28), 0, Qt::AlignCenter);
    // The order of adding sets the indexes: the spinner becomes 0 and the scroll area 1, which
    // rebuild and isShowingSpinner rely on.
    _body->addWidget(spinnerPage);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // With no sideways scrolling, the content is held to the viewport's width and long texts have
    // to wrap or be cut.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the content fills its background, so what lies behind the page
    // shows between the cards.
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *items = new QVBoxLayout(content);
    items->setContentsMargins(16, 16, 16, 24);
    items->setSpacing(14);
    scroll->setWidget(content);
    _body->addWidget(scroll);

    _title = new MobileText({}, MobileKitStyle::font(16, QFont::Bold), &MobileKitStyle::onSurface, 2);
    _title->setAlignment(Qt::AlignCenter);
    items->addWidget(new MobileSurfaceCard(
        _title,
        {{}, {14, 14, 14, 14}, {}, MobileRole(&MobileKitStyle::primary, 0.08), MobileRole(Qt::transparent), {}}));

    auto *publicText = new QWidget;
    auto *publicColumn = new QVBoxLayout(publicText);
    publicColumn->setContentsMargins(0, 0, 0, 0);
    publicColumn->setSpacing(4);
    publicColumn->addWidget(
        new MobileText(texts::kPublic, MobileKitStyle::font(15, QFont::DemiBold), &MobileKitStyle::onSurface));
    publicColumn->addWidget(
        new MobileText(texts::kPublicHint, MobileKitStyle::font(12), &MobileKitStyle::onSurfaceVariant, 2));
    _public = new SettingsSwitch(false);
    _public->setAccessibleName(texts::kPublic);
    items->addWidget(new MobileSurfaceCard(row(publicText, _public), {}));

    // Readers need dark modules on white in the dark theme too.
    _qr = new QrCodeWidget(200);
    _qr->setFixedSize(200, 200);
    _qr->setAccessibleName(texts::kQrCode);
    // The code has a fixed size of 200 by 200, so a holder centres it while the card takes the
    // full width.
    auto *qrHolder = new QWidget;
    auto *qrLayout = new QHBoxLayout(qrHolder);
    qrLayout->setContentsMargins(0, 0, 0, 0);
    qrLayout->addWidget(_qr, 0, Qt::AlignCenter);
    _qrBox = new MobileSurfaceCard(qrHolder, {{}, {12, 12, 12, 12}, {}, MobileRole(Qt::white), {}, {}});
    items->addWidget(_qrBox);

    items->addWidget(new MobileSectionLabel(texts::kLinkLabel));
    auto *linkBox = new QWidget;
    auto *linkStack = new QVBoxLayout(linkBox);
    linkStack->setContentsMargins(0, 0, 0, 0);
    _link = new MobileText({}, MobileKitStyle::font(13), &MobileKitStyle::onSurface, 1);
    _copy = new MobileIconButton(QStringLiteral("content_copy"), texts::kCopy);
    _copy->setToolTip(texts::kCopy);
    // The link row and the pending text share one card; rebuild shows one of the two, depending on
    // whether a share exists.
    _linkRow = row(_link, _copy);
    _linkPending = new MobileText(texts::kLinkPending, MobileKitStyle::font(13), &MobileKitStyle::onSurfaceVariant);
    linkStack->addWidget(_linkRow);
    linkStack->addWidget(_linkPending);
    items->addWidget(new MobileSurfaceCard(linkBox, {{}, {14, 6, 6, 6}, {}, {}, {}, {}}));

    // Groups the label with the field, so that a single setVisible hides both for a public share.
    _passwordGroup = new QWidget;
    auto *passwordColumn = new QVBoxLayout(_passwordGroup);
    passwordColumn->setContentsMargins(0, 0, 0, 0);
    passwordColumn->setSpacing(14);
    passwordColumn->addWidget(new MobileSectionLabel(texts::kPasswordLabel));
    _password = new QLineEdit;
    _password->setFrame(false);
    _password->setPlaceholderText(texts::kPasswordHint);
    _password->setAccessibleName(texts::kPasswordLabel);
    _password->setFont(MobileKitStyle::font(15));
    _password->setFixedHeight(36);
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPalette palette = _password->palette();
        // A transparent base lets the surrounding card show through, so the frameless field looks
        // like part of it.
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Text, k.onSurface);
        palette.setColor(QPalette::PlaceholderText, MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.8));
        _password->setPalette(palette);
    }
    _regenerate = new MobileIconButton(QStringLiteral("refresh"), texts::kRegenerate);
    _regenerate->setToolTip(texts::kRegenerate);
    passwordColumn->addWidget(new MobileSurfaceCard(row(_password, _regenerate), {{}, {14, 4, 6, 4}, {}, {}, {}, {}}));
    items->addWidget(_passwordGroup);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    // Red with white text in both themes; the dark theme's error role is too light for white.
    _delete = new MobileFilledButton(texts::kDelete, MobileRole(QColor(0xD3, 0x2F, 0x2F)), MobileRole(Qt::white));
    // The caption is a starting value; rebuild switches it to the update text once the share is
    // stored.
    _save = new MobileFilledButton(texts::kCreate);
    buttons->addWidget(_delete, 1);
    buttons->addWidget(_save, 1);
    items->addSpacing(4);
    items->addLayout(buttons);
    items->addStretch(1);

    // The handlers capture the controller's pointer alone, and the view as context object ends the
    // connections when it is destroyed.
    MobileNoteShareController *c = controller();
    connect(_public, &QAbstractButton::toggled, this, [c](bool on) { c->updatePublic(on); });
    // The lambda drops the click's checked flag and calls with the default empty message, which
    // shows the plain "copied" text.
    connect(_copy, &QAbstractButton::clicked, this, [c] { c->copyShareLink(); });
    // textEdited fires for the user's typing but not for setText, so the write in rebuild does not
    // come back here as an edit.
    connect(_password, &QLineEdit::textEdited, this, [c](const QString &text) { c->updatePassword(text); });
    connect(_regenerate, &QAbstractButton::clicked, this, [c] { c->regeneratePassword(); });
    connect(_delete, &QAbstractButton::clicked, this,
            [c] { content::startDetached(c->deleteShare(), QStringLiteral("删除分享失败")); });
    connect(_save, &QAbstractButton::clicked, this,
            [c] { content::startDetached(c->upsertShare(), QStringLiteral("保存分享失败")); });
    // The controller may have changed while it started, before the children existed.
    rebuild();
}

// Copies the controller's whole state into the widgets, so it can run at any time after build, in
// any state: loading, without a note, without a share, or with a draft.
void MobileNoteShareView::rebuild()
{
    const MobileNoteShareController *c = controller();
    _body->setCurrentIndex(c->isLoading() ? 0 : 1);
    // A missing note, a note without a title and an empty title all end up as the untitled text.
    const QString title = c->note ? c->note->title.value_or(QString()) : QString();
    _title->setText(title.isEmpty() ? texts::kUntitled : title);
    const auto &share = c->share;
    // Without a share the switch is off, though the password group stays hidden too, as it needs a
    // private share to exist.
    _public->setOn(share && share->isPublic);
    // Empty when there is no share; the code's box and the link row are then hidden as well.
    const QString link = c->shareLink();
    _qrBox->setVisible(share.has_value());
    // A password edit also leads here, usually with the same link, so the code is set anew only
    // when the link differs.
    if (_qr->text() != link)
        _qr->setText(link);
    _link->setText(link);
    _linkRow->setVisible(share.has_value());
    _linkPending->setVisible(!share);
    _passwordGroup->setVisible(share && !share->isPublic);
    const QString password = share ? share->password.value_or(QString()) : QString();
    // setText moves the cursor to the end. With "abcd" and an X typed after the b, the controller
    // already holds "abXcd"; writing it back would throw the cursor from behind the X to the end.
    if (_password->text() != password)
        _password->setText(password);
    // A draft has nothing on the server to delete, so the button appears once the share has an id.
    _delete->setVisible(c->isStored());
    _save->setText(c->isStored() ? texts::kUpdate : texts::kCreate);
    // Clearing the password of a private share disables saving until something is typed or
    // generated, or the share is made public.
    _save->setEnabled(c->canSave());
}

} // namespace tavrio
