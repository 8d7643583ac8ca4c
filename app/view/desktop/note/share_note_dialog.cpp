#include "app/view/desktop/note/share_note_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/note/note_dialog_host.h"
#include "app/view/desktop/settings/blocks/settings_switch.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_panel.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "app/widgets/qr/qr_code_widget.h"

#include <QFrame>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrio {

namespace {

constexpr int kWidth = 460;
constexpr int kHeight = 620;
constexpr int kQrSide = 150;

const DesktopLayoutTokens &tokens()
{
    return DesktopLayoutTokens::current();
}

QLabel *label(const QString &text, const TextStyle &style, QWidget *parent = nullptr)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(style.font);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, style.color);
    l->setPalette(palette);
    return l;
}

// The soft card of the dialog's body: the mixed surface with a thin outline.
DesktopPanel *softCard(QWidget *child, QMargins padding)
{
    // The kit's default panel fill is a light grey whatever the theme.
    return new DesktopPanel(child, padding, DesktopPanelStyle::dialogPanel(tokens(), tokens().neutralSurfaceMixColor(0.82)));
}

QWidget *horizontalLine()
{
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, tokens().neutralLineColor());
    line->setPalette(palette);
    return line;
}

} // namespace

ShareNoteDialog::ShareNoteDialog(ShareNoteDialogController *controller, QWidget *parent)
    : ui_kit::MvcView<ShareNoteDialogController>(controller, {}, parent)
{
    initialize();
}

void ShareNoteDialog::build()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(0);
    column->addWidget(_buildTitleCard());
    column->addSpacing(12);
    column->addWidget(_buildPublicSwitch());
    column->addSpacing(16);
    _loadingGroup = _buildLoadingLink();
    column->addWidget(_loadingGroup);
    _qrCard = _buildQrCode();
    column->addWidget(_qrCard, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    _linkGroup = _buildShareLink();
    column->addWidget(_linkGroup);
    column->addSpacing(16);
    _passwordGroup = _buildPasswordField();
    column->addWidget(_passwordGroup);
    column->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body);
    scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);

    auto *content = new QWidget;
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);
    contentColumn->addWidget(scroll, 1);
    contentColumn->addWidget(horizontalLine());
    contentColumn->addWidget(_buildFooter());

    DesktopDialogFrameOptions options;
    options.title = kTitle;
    options.icon = QStringLiteral("share");
    options.width = kWidth;
    options.height = kHeight;
    options.contentPadding = QMargins();
    options.onClose = [this] { Q_EMIT finished(false); };
    _frame = new DesktopDialogFrame(content, options);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_frame);
    rebuild();
}

QWidget *ShareNoteDialog::_buildTitleCard()
{
    const QString title = controller()->note().title.value_or(QString());
    auto *text = label(title.trimmed().isEmpty() ? kUntitled : title, tokens().dialogTitleStyle());
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    // At most two lines: the label is as tall as two lines of its font.
    text->setMaximumHeight(QFontMetrics(text->font()).lineSpacing() * 2 + 2);
    text->setMinimumWidth(1);
    return softCard(text, QMargins(14, 14, 14, 14));
}

QWidget *ShareNoteDialog::_buildPublicSwitch()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(label(kPublic, tokens().dialogBodyStyle()));
    texts->addWidget(label(kPublicHint, tokens().dialogMutedStyle()));
    layout->addLayout(texts, 1);
    _publicSwitch = new SettingsSwitch(false);
    _publicSwitch->setAccessibleName(kPublic);
    connect(_publicSwitch, &QAbstractButton::toggled, this, [this](bool on) { controller()->updatePublic(on); });
    layout->addWidget(_publicSwitch, 0, Qt::AlignVCenter);
    return softCard(row, QMargins(14, 12, 14, 12));
}

QWidget *ShareNoteDialog::_buildLoadingLink()
{
    auto *text = label(kGenerating, tokens().dialogMutedStyle());
    return _fieldGroup(kLinkGroup, softCard(text, QMargins(12, 10, 12, 10)));
}

QWidget *ShareNoteDialog::_buildQrCode()
{
    _qr = new QrCodeWidget(kQrSide);
    DesktopPanelStyle style = DesktopPanelStyle::dialogPanel(tokens());
    style.fill = Qt::white;
    style.radius = 12;
    style.shadow = DesktopLayoutTokens::shadowColor(0.08);
    return new DesktopPanel(_qr, QMargins(12, 12, 12, 12), style);
}

QWidget *ShareNoteDialog::_buildShareLink()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    _link = label(QString(), tokens().dialogBodyStyle());
    _link->setMinimumWidth(1);
    _link->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(_link, 1);
    _copy = new DesktopIconButton(QStringLiteral("content_copy"), 16, tokens().iconButtonStyle(), kCopyLink);
    connect(_copy, &QAbstractButton::clicked, this, [this] { controller()->copyShareLink(); });
    layout->addWidget(_copy);
    return _fieldGroup(kLinkGroup, softCard(row, QMargins(12, 6, 6, 6)));
}

QWidget *ShareNoteDialog::_buildPasswordField()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    _password = new QLineEdit;
    _password->setPlaceholderText(kPasswordHint);
    _password->setAccessibleName(kPasswordGroup);
    _password->setFrame(false);
    _password->setFont(tokens().dialogBodyStyle().font);
    connect(_password, &QLineEdit::textEdited, this, [this](const QString &text) { controller()->updatePassword(text); });
    layout->addWidget(_password, 1);
    _generate = new DesktopIconButton(QStringLiteral("refresh"), 16, tokens().iconButtonStyle(), kGeneratePassword);
    connect(_generate, &QAbstractButton::clicked, this, [this] { controller()->generatePassword(); });
    layout->addWidget(_generate);
    return _fieldGroup(kPasswordGroup, softCard(row, QMargins(12, 6, 6, 6)));
}

QWidget *ShareNoteDialog::_fieldGroup(const QString &text, QWidget *box)
{
    auto *group = new QWidget;
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(label(text, tokens().dialogBodyStyle()));
    column->addWidget(box);
    return group;
}

QWidget *ShareNoteDialog::_buildFooter()
{
    auto *footer = new QWidget;
    auto *layout = new QHBoxLayout(footer);
    layout->setContentsMargins(18, 12, 18, 18);
    layout->setSpacing(8);
    _delete = new StyledPushButton(kDelete, tokens().dangerButtonStyle());
    _delete->setAccessibleName(kDelete);
    connect(_delete, &QPushButton::clicked, this, [this] {
        // Not awaited: the dialog goes at once and the toast follows.
        controller()->deleteShare();
        Q_EMIT finished(true);
    });
    layout->addWidget(_delete);
    layout->addStretch(1);
    _cancel = new StyledPushButton(kCancel, tokens().secondaryButtonStyle());
    _cancel->setAccessibleName(kCancel);
    connect(_cancel, &QPushButton::clicked, this, [this] { Q_EMIT finished(false); });
    layout->addWidget(_cancel);
    _primary = new StyledPushButton(kCreate, tokens().primaryButtonStyle());
    connect(_primary, &QPushButton::clicked, this, [this] { controller()->upsertShare(); });
    layout->addWidget(_primary);
    return footer;
}

void ShareNoteDialog::rebuild()
{
    if (!_frame)
        return;
    ShareNoteDialogController *c = controller();
    const auto &share = c->share();
    const bool loaded = share.has_value();
    const bool isPublic = loaded && share->isPublic;
    _publicSwitch->setOn(isPublic);
    _publicSwitch->setEnabled(loaded);
    _loadingGroup->setVisible(!loaded);
    _qrCard->setVisible(loaded);
    _linkGroup->setVisible(loaded);
    _passwordGroup->setVisible(loaded && !isPublic);
    const QString link = c->shareLink();
    _qr->setText(link);
    _link->setToolTip(link);
    _link->setText(_link->fontMetrics().elidedText(link, Qt::ElideRight, std::max(40, _link->width())));
    _link->setAccessibleName(link);
    const QString password = loaded ? share->password.value_or(QString()) : QString();
    if (_password->text() != password)
        _password->setText(password);
    _delete->setVisible(c->isSaved());
    const QString primary = c->isSaved() ? kUpdate : kCreate;
    _primary->setText(primary);
    _primary->setAccessibleName(primary);
    _primary->setEnabled(c->canSave());
}

void ShareNoteDialog::open(QWidget *parent, const cloud_client::ZoltNote &note)
{
    auto *controller = new ShareNoteDialogController(note, parent);
    auto *dialog = new ShareNoteDialog(controller);
    DesktopDialogHost *host = openNoteDialog(parent, dialog);
    QPointer<DesktopDialogHost> guard(host);
    connect(dialog, &ShareNoteDialog::finished, host, [guard](bool deleted) {
        if (!guard)
            return;
        if (deleted)
            guard->closeWith(true);
        else
            guard->dismiss();
    });
}

} // namespace tavrio
