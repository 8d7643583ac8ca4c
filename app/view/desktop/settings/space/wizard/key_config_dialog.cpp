/*
 * Builds the read-only key dialog: a controller, a body that shows it, a frame around the body and
 * a host over the caller's window. The body holds one page at a time, and rebuild() makes a new
 * page from the controller's state and swaps it for the old one. The loading page comes first,
 * then either the page for an absent record or the key sections from buildLoaded(). The copy
 * buttons go back through the controller, which owns the clipboard step and its toast.
 */
#include "app/view/desktop/settings/space/wizard/key_config_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/settings/space/wizard/space_wizard_style.h"
#include "app/view/desktop/settings/space/wizard/wizard_glyph.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/desktop/desktop_panel.h"
#include "app/widgets/desktop/desktop_panel_style.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrio {

namespace {

using Space = DesktopLayoutTokens::Space;

// Made without a parent; the layout the label is added to gives it one. Plain text keeps stored
// values such as a key id from being read as markup.
QLabel *text(const QString &content, const QFont &font, const QColor &colour)
{
    auto *label = new QLabel(content);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// Lays out glyph, body and an optional trailing widget in a row and wraps the row in a panel. A
// null trailing widget leaves the body the whole remaining width.
QWidget *section(const QString &glyph, QWidget *body, QWidget *trailing = nullptr)
{
    const auto style = SpaceWizardStyle::current();
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Space::lg);
    row->addWidget(WizardGlyph::label(glyph, 22, style.primary), 0, Qt::AlignTop);
    row->addWidget(body, 1);
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    return new DesktopPanel(w, QMargins(Space::xl, Space::lg, Space::xl, Space::lg),
                            DesktopPanelStyle::authInfoBox(DesktopLayoutTokens::current(), false));
}

QWidget *captioned(const QString &caption, QLabel *value)
{
    const auto style = SpaceWizardStyle::current();
    auto *w = new QWidget;
    auto *column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Space::xxs);
    column->addWidget(text(caption, style.captionFont, style.muted));
    column->addWidget(value);
    return w;
}

// The value is copied into the handler when the button is made, so a button keeps its value until
// rebuild() replaces the page.
QToolButton *copyButton(KeyConfigDialogController *controller, const QString &value, const QString &what)
{
    auto *button = new QToolButton;
    QFont glyph(QStringLiteral("Material Icons"));
    glyph.setPixelSize(18);
    button->setFont(glyph);
    // The Material Icons font draws this name as one glyph through a ligature; in another font the
    // word itself would appear.
    button->setText(QStringLiteral("content_copy"));
    button->setToolTip(QStringLiteral("复制"));
    // The visible text is a glyph name, so screen readers get the action plus what is copied, for
    // example 复制密钥.
    button->setAccessibleName(QStringLiteral("复制") + what);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    // The button can't assume that the controller outlives it, so a click after the controller's
    // end does nothing.
    QPointer<KeyConfigDialogController> guard(controller);
    QObject::connect(button, &QToolButton::clicked, button, [guard, value] {
        if (guard)
            guard->copyToClipboard(value);
    });
    return button;
}

// Equal stretches above and below hold the children in the vertical middle.
QWidget *centred(const QList<QWidget *> &children)
{
    auto *w = new QWidget;
    auto *column = new QVBoxLayout(w);
    column->addStretch(1);
    for (QWidget *child : children)
        column->addWidget(child, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return w;
}

} // namespace

KeyConfigDialogBody::KeyConfigDialogBody(KeyConfigDialogController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("KeyConfigDialogBody"));
    // The layout has to be there before initialize(), because build() goes straight to rebuild(),
    // which puts its page into layout().
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    initialize();
}

void KeyConfigDialogBody::build()
{
    rebuild();
}

// Loading is tested before the record: until the query ends there is no record, and the other
// order would show the missing page during each first load.
void KeyConfigDialogBody::rebuild()
{
    const auto style = SpaceWizardStyle::current();
    QWidget *next = nullptr;
    if (controller()->isLoading()) {
        auto *ring = new ProgressRing;
        ring->setAccessibleName(QStringLiteral("正在加载"));
        next = centred({ring});
    } else if (!controller()->space()) {
        QFont big = style.bodyFont;
        // Counts on a body font sized in pixels; pixelSize() is -1 for one sized in points, and
        // the sum would then be 1.
        big.setPixelSize(big.pixelSize() + 2);
        next = centred({WizardGlyph::label(QStringLiteral("error_outline"), 48, style.failure),
                        text(KeyConfigDialogController::kMissing, big, style.text)});
    } else {
        next = buildLoaded();
    }
    // The new page is complete before the old one leaves. The old page is hidden at once, as its
    // deletion waits for the event loop and it would otherwise stay visible beside the new one.
    if (_shown) {
        layout()->replaceWidget(_shown, next);
        _shown->hide();
        _shown->deleteLater();
    } else {
        layout()->addWidget(next);
    }
    _shown = next;
}

QWidget *KeyConfigDialogBody::buildLoaded()
{
    const auto style = SpaceWizardStyle::current();
    KeyConfigDialogController *c = controller();
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(Space::xxl, Space::xl, Space::xxl, Space::xl);
    column->setSpacing(Space::lg);
    column->addWidget(text(KeyConfigDialog::kTitle, style.headingFont, style.text));
    column->addWidget(text(QStringLiteral("密钥用于加密空间数据，请妥善保管"), style.bodyFont, style.muted));
    QFont bold = style.bodyFont;
    bold.setBold(true);
    if (c->hasKeyConfig()) {
        column->addWidget(section(
            c->isPublic() ? QStringLiteral("public") : QStringLiteral("lock"),
            captioned(QStringLiteral("密钥类型"),
                      text(c->isPublic() ? QStringLiteral("公开") : QStringLiteral("非公开"), bold, style.text))));
        // The id and the key are each optional even when a key configuration exists. A missing one
        // shows 未设置 in the muted body style and gets no copy button, so the dereference below
        // happens only when there is a value.
        const auto keyId = c->getSecretKey();
        auto *idValue = text(keyId.value_or(QStringLiteral("未设置")), keyId ? style.monoFont : style.bodyFont,
                             keyId ? style.text : style.muted);
        idValue->setObjectName(QStringLiteral("secretKeyValue"));
        column->addWidget(section(QStringLiteral("vpn_key"), captioned(QStringLiteral("密钥标识"), idValue),
                                  keyId ? copyButton(c, *keyId, QStringLiteral("密钥标识")) : nullptr));
        const auto secret = c->getSecret();
        QFont spaced = style.monoFont;
        spaced.setLetterSpacing(QFont::AbsoluteSpacing, 2);
        // The count of bullets is the constant 32, whatever the key's length, so a key of 8
        // characters and one of 64 look the same. The real key goes only to the copy button.
        auto *secretValue = text(secret ? QString(KeyConfigDialog::kBullets, QChar(0x2022)) : QStringLiteral("未设置"),
                                 secret ? spaced : style.bodyFont, secret ? style.text : style.muted);
        secretValue->setObjectName(QStringLiteral("secretValue"));
        // Undoes the wrapping that text() switches on, so the bullets stay on one line.
        secretValue->setWordWrap(false);
        column->addWidget(section(QStringLiteral("lock"), captioned(QStringLiteral("密钥"), secretValue),
                                  secret ? copyButton(c, *secret, QStringLiteral("密钥")) : nullptr));
    } else {
        auto *lines = new QWidget;
        auto *linesLayout = new QVBoxLayout(lines);
        linesLayout->setContentsMargins(0, 0, 0, 0);
        linesLayout->setSpacing(Space::xxs);
        linesLayout->addWidget(text(QStringLiteral("此空间未配置密钥"), bold, style.text));
        linesLayout->addWidget(text(QStringLiteral("公开模式无需配置密钥"), style.captionFont, style.muted));
        column->addWidget(section(QStringLiteral("key_off"), lines));
    }
    // Takes up the spare height, so the sections stay at the top when they are shorter than the
    // dialog.
    column->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the width of the viewport, so long texts wrap there; setWidget()
    // makes the scroll area its owner.
    scroll->setWidgetResizable(true);
    scroll->setWidget(inner);
    return scroll;
}

// Creates the parts from the inside out, since each takes the previous one. The frame's close
// request is tied to the host's dismiss, without which that request would have no effect here.
DesktopDialogHost *KeyConfigDialog::createHost(QWidget *context, const QString &spaceUuid)
{
    auto *controller = new KeyConfigDialogController(spaceUuid);
    auto *body = new KeyConfigDialogBody(controller);
    DesktopDialogFrameOptions options;
    options.title = kTitle;
    options.width = kWidth;
    options.height = kHeight;
    // No padding from the frame: the loaded page brings its own margins inside the scroll area, so
    // the scroll bar sits at the dialog's edge.
    options.contentPadding = QMargins(0, 0, 0, 0);
    auto *frame = new DesktopDialogFrame(body, options);
    auto *host = new DesktopDialogHost(context, frame, true);
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    return host;
}

// Finishes when the dialog is closed. The uuid is taken by value so that the coroutine has its own
// copy, and the dialog's result is dropped because nothing is chosen here.
QCoro::Task<void> KeyConfigDialog::show(QWidget *context, QString spaceUuid)
{
    co_await showDesktopDialog(createHost(context, spaceUuid));
}

} // namespace tavrio
