/*
 * Shows one space's details in a desktop dialog and lets the user rename it, copy its folder path
 * and open the server and key dialogs. createHost() wraps the body in a frame and a host, and
 * show() waits for that host. build() makes three stacked pages once, then rebuild() picks one
 * from the controller's state and, for a loaded space, has buildContent() create the content page
 * afresh. Clicks go to the controller, whose view updates lead back to rebuild(), so the widget
 * members describe the latest content page.
 */
#include "app/view/desktop/settings/space/dialogs/space_detail_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/settings/blocks/settings_scroll_area.h"
#include "app/view/desktop/settings/space/dialogs/server_config_dialog.h"
#include "app/view/desktop/settings/space/dialogs/space_detail_texts.h"
#include "app/view/desktop/settings/space/dialogs/space_info_card.h"
#include "app/view/desktop/settings/space/wizard/key_config_dialog.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace detailTexts = space_detail_texts;

namespace {

// The colour goes into the palette's WindowText role, which QLabel uses for plain text. Without a
// parent the label belongs to nobody until a layout installed on a widget takes it in.
QLabel *tinted(const QString &text, const QFont &font, const QColor &colour, QWidget *parent = nullptr)
{
    auto *l = new QLabel(text, parent);
    l->setFont(font);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
    return l;
}

QPushButton *button(const QString &text, const char *variant)
{
    auto *b = new QPushButton(text);
    b->setProperty("tavrioVariant", QString::fromLatin1(variant));
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(DesktopLayoutTokens::Control::button);
    // In a QDialog an auto-default button can answer Enter; here Enter in the name field is
    // handled by its own returnPressed connection.
    b->setAutoDefault(false);
    return b;
}

// Cuts ISO text to seconds: "2024-05-06T07:08:09.123Z" becomes "2024-05-06 07:08:09". The first 19
// characters hold date and time, so fractions and a zone suffix drop off; no zone conversion takes
// place here.
QString createTimeText(const base::DateTime &time)
{
    return time.toIso8601().replace(u'T', u' ').left(19);
}

// The name section while it is edited: a card-looking box around the form.
class EditBox final : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &t = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The half-pixel inset centres the 1 px outline on whole pixels; on the bare rectangle
        // half of the line would fall outside the widget.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.fillPath(shape, t.neutralSurfaceColor());
        p.strokePath(shape, QPen(t.neutralLineColor(), 1));
    }
};

} // namespace

SpaceDetailDialog::SpaceDetailDialog(SpaceDetailDialogController *controller, QWidget *parent)
    : ui_kit::MvcView<SpaceDetailDialogController>(controller, {}, parent)
{
    // Has to come before initialize(): the controller's onInitState() takes its own context for
    // toasts when none is set yet. Virtual calls made from this constructor already reach this
    // class's build() and rebuild().
    controller->setToastContext(this);
    initialize();
}

// Builds the dialog from the inside out: body with its own controller, frame, then host. The
// frame's close request is wired to the host's dismiss(). Content padding is zero because
// buildContent() sets its own 24 px margins inside the scroll area.
DesktopDialogHost *SpaceDetailDialog::createHost(QWidget *context, const QString &spaceUuid)
{
    auto *body = new SpaceDetailDialog(new SpaceDetailDialogController(spaceUuid));
    const auto &t = DesktopLayoutTokens::current();
    DesktopDialogFrameOptions options;
    options.title = detailTexts::kTitle;
    options.width = kWidth;
    options.height = kHeight;
    options.contentPadding = QMargins(0, 0, 0, 0);
    options.backgroundColor = t.neutralBackgroundColor();
    auto *frame = new DesktopDialogFrame(body, options);
    auto *host = new DesktopDialogHost(context, frame, true);
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    return host;
}

// The uuid is taken by value so that the coroutine frame keeps its own copy while suspended. The
// context is used before the first suspension, and the QPointer turns null if the host is
// destroyed.
QCoro::Task<void> SpaceDetailDialog::show(QWidget *context, QString spaceUuid)
{
    QPointer<DesktopDialogHost> host = createHost(context, spaceUuid);
    co_await showDesktopDialog(host);
}

// Gives -1 until build() has created the stack.
int SpaceDetailDialog::shownBody() const
{
    return _stack ? _stack->currentIndex() : -1;
}

// The order of the addWidget() calls on _stack fixes the page numbers that rebuild() and
// shownBody() use: 0 loading, 1 missing, 2 content. A new page has to go at the end or those
// numbers must change too. The closing rebuild() selects the page for the present state.
void SpaceDetailDialog::build()
{
    const auto &t = DesktopLayoutTokens::current();
    _stack = new QStackedLayout(this);
    auto *loading = new QWidget;
    auto *spin = new QVBoxLayout(loading);
    spin->addStretch(1);
    spin->addWidget(new ProgressRing(loading), 0, Qt::AlignCenter);
    spin->addStretch(1);
    _stack->addWidget(loading);

    auto *missing = new QWidget;
    auto *missingColumn = new QVBoxLayout(missing);
    missingColumn->addStretch(1);
    // The label's text is an icon name set in the icon family; in an ordinary font the name itself
    // would appear.
    QFont glyph(desktop_kit::kIconFamily);
    glyph.setPixelSize(64);
    missingColumn->addWidget(
        tinted(QStringLiteral("error_outline"), glyph, desktop_kit::withAlpha(t.errorColor(), 0.5)), 0,
        Qt::AlignCenter);
    missingColumn->addWidget(tinted(detailTexts::kMissing, t.font(14), t.neutralMutedColor()), 0, Qt::AlignCenter);
    missingColumn->addStretch(1);
    _stack->addWidget(missing);

    _scroll = settingsScrollArea();
    _stack->addWidget(_scroll);
    rebuild();
}

// Loading is tested before the missing space, because during the first load there is no record yet
// and the missing page would show instead. While a reload runs, the earlier content page stays in
// the scroll area, hidden behind the loading page.
void SpaceDetailDialog::rebuild()
{
    const auto *c = controller();
    if (c->isLoading()) {
        _stack->setCurrentIndex(0);
        return;
    }
    if (!c->space()) {
        _stack->setCurrentIndex(1);
        return;
    }
    buildContent();
    _stack->setCurrentIndex(2);
}

QWidget *SpaceDetailDialog::sectionTitle(const QString &text)
{
    const auto &t = DesktopLayoutTokens::current();
    return tinted(text, t.font(15, QFont::DemiBold), t.neutralTextColor());
}

// Returns either the name card or the edit form, and clears the pointers of the one not built, so
// nameCard() and nameEdit() are never both set. The form starts from the controller's draft, which
// lets typed text survive a rebuild.
QWidget *SpaceDetailDialog::nameSection()
{
    auto *c = controller();
    if (!c->isEditingName()) {
        _nameEdit = nullptr;
        _saveName = _cancelName = nullptr;
        _nameCard = new SpaceInfoCard({QStringLiteral("folder"), detailTexts::kNameLabel, c->shownName(), 2, 18, true,
                                       true, QStringLiteral("edit")});
        _nameCard->setToolTip(detailTexts::kEditName);
        connect(_nameCard, &QAbstractButton::clicked, this, [this] { controller()->startEditingName(); });
        return _nameCard;
    }
    _nameCard = nullptr;
    const auto &t = DesktopLayoutTokens::current();
    auto *box = new EditBox;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(12);
    column->addWidget(tinted(detailTexts::kNameLabel, t.font(12), t.neutralMutedColor()));
    _nameEdit = new QLineEdit(c->nameText());
    _nameEdit->setPlaceholderText(detailTexts::kNameHint);
    _nameEdit->setAccessibleName(detailTexts::kNameLabel);
    _nameEdit->setProperty("tavrioVariant", QStringLiteral("field"));
    _nameEdit->setMinimumHeight(DesktopLayoutTokens::Control::comfortable);
    // Each keystroke stores the draft without asking for a view update; a rebuild here would
    // replace the field while the user types.
    connect(_nameEdit, &QLineEdit::textEdited, this, [this](const QString &text) { controller()->setNameText(text); });
    connect(_nameEdit, &QLineEdit::returnPressed, this, [this] { controller()->saveName(); });
    column->addWidget(_nameEdit);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    _cancelName = button(detailTexts::kCancel, "text");
    _saveName = button(detailTexts::kSave, "filled");
    connect(_cancelName, &QPushButton::clicked, this, [this] { controller()->cancelEditingName(); });
    connect(_saveName, &QPushButton::clicked, this, [this] { controller()->saveName(); });
    row->addWidget(_cancelName);
    row->addWidget(_saveName);
    column->addLayout(row);
    // Focus waits for the next event loop pass, because the form is not yet in the scroll area and
    // its page may not be showing. As the timer's context object, the field cancels the call if it
    // is destroyed first.
    QTimer::singleShot(0, _nameEdit, [edit = QPointer<QLineEdit>(_nameEdit)] {
        if (edit)
            edit->setFocus();
    });
    return box;
}

// Needs a loaded space, since it dereferences the optional; rebuild() checks that first.
void SpaceDetailDialog::buildContent()
{
    const auto *c = controller();
    const SpaceConfig &space = *c->space();
    // takeWidget() hands the old page back to the caller, so it has to be deleted here. Deletion
    // is deferred because the rebuild may stem from a click on one of the page's own children,
    // which must outlive its signal.
    if (QWidget *old = _scroll->takeWidget())
        old->deleteLater();
    auto *outer = new QWidget;
    auto *centre = new QHBoxLayout(outer);
    centre->setContentsMargins(24, 24, 24, 24);
    _content = new QWidget;
    _content->setMaximumWidth(700);
    // The 1 : 100 : 1 stretch gives the column nearly the full width until it reaches its 700 px
    // limit; the side stretches then share the rest. In an 800 px dialog the margins leave 752, so
    // about 26 px go to each side.
    centre->addStretch(1);
    centre->addWidget(_content, 100);
    centre->addStretch(1);
    auto *column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Together with the stretch at the end this centres the column vertically when it is shorter
    // than the page.
    column->addStretch(1);
    column->addWidget(nameSection());
    column->addSpacing(16);

    column->addWidget(sectionTitle(detailTexts::kInfoTitle));
    column->addSpacing(12);
    // An absent path and an empty one count alike: the card shows the not-set text and the copy
    // button is disabled.
    const QString path = space.storagePath.value_or(QString());
    _pathCard = new SpaceInfoCard({QStringLiteral("folder_open"), detailTexts::kPathLabel,
                                   path.isEmpty() ? detailTexts::kNotSet : path, 3, 14, false});
    const auto &t = DesktopLayoutTokens::current();
    _copyPath = new DesktopIconButton(QStringLiteral("content_copy"), 18, t.iconButtonStyle(), detailTexts::kCopyPath);
    _copyPath->setEnabled(!path.isEmpty());
    // The path is captured by value because the local is gone when the click arrives. The toast
    // hangs on the dialog, which outlasts the button across rebuilds.
    connect(_copyPath, &QAbstractButton::clicked, this, [this, path] {
        QGuiApplication::clipboard()->setText(path);
        Toast::show(this, detailTexts::kCopied);
    });
    _pathCard->setTrailing(_copyPath);
    column->addWidget(_pathCard);
    column->addSpacing(12);

    const QString type = space.serverType.value_or(QString());
    // A stored configuration gives the settings icon whatever the type says; with neither
    // configuration nor type the icon is the pencil; a type without a configuration gets none. The
    // click is connected in all three cases.
    const QString trailing = !space.serverConfig.value_or(QString()).isEmpty() ? QStringLiteral("settings")
                             : type.isEmpty()                                  ? QStringLiteral("edit")
                                                                               : QString();
    _serverCard = new SpaceInfoCard({QStringLiteral("cloud"), detailTexts::kServerLabel,
                                     detailTexts::serverKindName(type), 2, 14, false, true, trailing});
    const QString uuid = c->spaceUuid();
    // Not awaited, and no reload after it: 刷新 shows a server saved there.
    connect(_serverCard, &QAbstractButton::clicked, this, [this, uuid] { ServerConfigDialog::show(this, uuid); });
    column->addWidget(_serverCard);

    // Cleared first because the old card is already queued for deletion; if this record has no
    // create time, createTimeCard() would otherwise return a dangling pointer. _keyCard is cleared
    // for the same reason.
    _timeCard = nullptr;
    if (space.createTime) {
        column->addSpacing(12);
        _timeCard = new SpaceInfoCard({QStringLiteral("calendar_today"), detailTexts::kCreateTimeLabel,
                                       createTimeText(*space.createTime), 1, 14, false});
        column->addWidget(_timeCard);
    }

    _keyCard = nullptr;
    // The whole key section, title included, depends on the stored key text being a JSON object;
    // absent, empty or unreadable text leaves it out.
    if (c->getKeyConfig()) {
        column->addSpacing(16);
        column->addWidget(sectionTitle(detailTexts::kKeyTitle));
        column->addSpacing(12);
        _keyCard = new SpaceInfoCard({QStringLiteral("key"), detailTexts::kKeyTypeLabel, c->getKeyTypeLabel(), 1, 14,
                                      false, true, QStringLiteral("arrow_forward_ios")});
        connect(_keyCard, &QAbstractButton::clicked, this, [this, uuid] { KeyConfigDialog::show(this, uuid); });
        column->addWidget(_keyCard);
    }

    column->addSpacing(24);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    _refresh = button(detailTexts::kRefresh, "outlined");
    connect(_refresh, &QPushButton::clicked, this, [this] { controller()->refresh(); });
    actions->addWidget(_refresh);
    column->addLayout(actions);
    column->addStretch(1);
    setScrollContent(_scroll, outer);
}

} // namespace tavrio
