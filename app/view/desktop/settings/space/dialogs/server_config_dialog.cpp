/*
 * Shows and edits the server and key configuration of one space, as a page stack of loading,
 * missing and steps. The controller and its SpaceWizardCore hold the state; rebuild compares a
 * text summary of that state with the last one and builds the step's widgets anew only when it
 * differs. Otherwise refreshEnabling alone adjusts buttons and key fields, so typing does not
 * replace the field being typed in. User actions go to the controller or the core, never directly
 * into other widgets. The member pointers to step widgets are valid just for the step now built
 * and are null when it has no such widget.
 */
#include "app/view/desktop/settings/space/dialogs/server_config_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/settings/blocks/settings_scroll_area.h"
#include "app/view/desktop/settings/space/dialogs/read_only_config_card.h"
#include "app/view/desktop/settings/space/dialogs/server_config_forms.h"
#include "app/view/desktop/settings/space/dialogs/server_config_texts.h"
#include "app/view/desktop/settings/space/dialogs/server_step_indicator.h"
#include "app/view/desktop/settings/space/pane/space_card_button.h"
#include "app/view/desktop/settings/space/wizard/connection_test_box.h"
#include "app/view/desktop/settings/space/wizard/key_dialogs.h"
#include "app/view/desktop/settings/space/wizard/server_option_card.h"
#include "app/view/desktop/settings/space/wizard/wizard_glyph.h"
#include "app/view/desktop/settings/space/wizard/wizard_segmented_choice.h"
#include "app/view/desktop/settings/space/wizard/wizard_text_field.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tavrio {

namespace serverTexts = server_config_texts;

namespace {

// One choice in the server type grid. A value of none stands for a space that is not synchronised,
// matching the optional the core returns for its selected type.
struct ServerOption
{
    std::optional<QString> value;
    QString title;
    QString line;
    QString glyph;
};

// Built once on the first call and shared afterwards. The order of the entries is the order of the
// cards in the grid and of _options.
const std::vector<ServerOption> &serverOptions()
{
    static const std::vector<ServerOption> table = {
        {std::nullopt, QStringLiteral("不同步"), QStringLiteral("仅本地存储"), QStringLiteral("storage")},
        {SpaceServerType::official, QStringLiteral("官方同步"), QStringLiteral("Tavrio官方服务器"),
         QStringLiteral("cloud")},
        {SpaceServerType::privateServer, QStringLiteral("私有化部署"), QStringLiteral("私有化部署服务器"),
         QStringLiteral("business")},
        {SpaceServerType::s3, QStringLiteral("S3同步"), QStringLiteral("Amazon S3兼容存储"),
         QStringLiteral("cloud_queue")},
        {SpaceServerType::webdav, QStringLiteral("WebDAV同步"), QStringLiteral("WebDAV协议同步"),
         QStringLiteral("cloud_sync")},
    };
    return table;
}

// The label is made without a parent; the layout it is added to gives it one and with that an
// owner.
QLabel *tinted(const QString &text, const QFont &font, const QColor &colour)
{
    auto *l = new QLabel(text);
    l->setFont(font);
    l->setWordWrap(true);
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
    b->setMinimumWidth(88);
    b->setAutoDefault(false);
    return b;
}

// The footer's top line and the busy cover share the dialog's colours.
class FooterBar final : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(QRect(0, 0, width(), 1), DesktopLayoutTokens::current().neutralLineColor());
    }
};

// Lies over the whole dialog as a child outside the layout, so rebuild has to size, show and raise
// it. While visible it takes the mouse clicks that would otherwise reach the widgets beneath.
class BusyCover final : public QWidget
{
public:
    explicit BusyCover(QWidget *parent) : QWidget(parent)
    {
        auto *column = new QVBoxLayout(this);
        column->addStretch(1);
        column->addWidget(new ProgressRing(this), 0, Qt::AlignCenter);
        const auto &t = DesktopLayoutTokens::current();
        column->addWidget(tinted(serverTexts::kBusy, t.font(13), t.textColor()), 0, Qt::AlignCenter);
        column->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QColor cover = DesktopLayoutTokens::current().neutralBackgroundColor();
        cover.setAlphaF(0.8);
        QPainter(this).fillRect(rect(), cover);
    }
};

class InfoBox final : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &t = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.fillPath(shape, t.primarySoft(0.08));
        p.strokePath(shape, QPen(t.primarySoft(0.25), 1));
    }
};

} // namespace

ServerConfigDialog::ServerConfigDialog(ServerConfigDialogController *controller, QWidget *parent)
    : ui_kit::MvcView<ServerConfigDialogController>(controller, {}, parent)
{
    controller->setToastContext(this);
    connect(controller, &ServerConfigDialogController::followUpFailed, this,
            [this](const QString &error) { showFollowUpAlert(error); });
    // Called from this constructor because a virtual call made while a base class is being
    // constructed would not reach the build and rebuild of this class.
    initialize();
}

DesktopDialogHost *ServerConfigDialog::createHost(QWidget *context, const QString &spaceUuid)
{
    auto *body = new ServerConfigDialog(new ServerConfigDialogController(spaceUuid));
    DesktopDialogFrameOptions options;
    options.title = serverTexts::kTitle;
    options.width = kWidth;
    options.height = kHeight;
    options.contentPadding = QMargins(0, 0, 0, 0);
    options.backgroundColor = DesktopLayoutTokens::current().neutralBackgroundColor();
    auto *frame = new DesktopDialogFrame(body, options);
    auto *host = new DesktopDialogHost(context, frame, true);
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    // A request from the controller closes with true, while the frame's close button and Cancel
    // dismiss. show ignores the difference and returns in either case.
    QObject::connect(body->controller(), &ServerConfigDialogController::closeRequested, host,
                     [host] { host->closeWith(true); });
    return host;
}

// The uuid is taken by value, so the coroutine owns its copy and does not depend on the caller's
// string while suspended.
QCoro::Task<void> ServerConfigDialog::show(QWidget *context, QString spaceUuid)
{
    QPointer<DesktopDialogHost> host = createHost(context, spaceUuid);
    co_await showDesktopDialog(host);
}

// 0 is loading, 1 is missing, 2 is the steps, and -1 means that build has not run yet.
int ServerConfigDialog::shownBody() const
{
    return _stack ? _stack->currentIndex() : -1;
}

QList<QAbstractButton *> ServerConfigDialog::keySegments() const
{
    // _keyChoice is null except at the key step, and qobject_cast passes null on, so the server
    // step yields an empty list.
    auto *choice = qobject_cast<WizardSegmentedChoice *>(_keyChoice);
    if (!choice)
        return {};
    return {choice->segment(0), choice->segment(1)};
}

void ServerConfigDialog::build()
{
    const auto &t = DesktopLayoutTokens::current();
    // The order in which the three pages are added fixes the indexes 0, 1 and 2 that rebuild
    // selects by number.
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
    missingColumn->addWidget(WizardGlyph::label(QStringLiteral("error_outline"), 64, t.errorColor()), 0,
                             Qt::AlignCenter);
    missingColumn->addWidget(tinted(serverTexts::kMissing, t.font(14), t.mutedColor()), 0, Qt::AlignCenter);
    missingColumn->addStretch(1);
    _stack->addWidget(missing);

    _steps = new QWidget;
    _stepsColumn = new QVBoxLayout(_steps);
    _stepsColumn->setContentsMargins(0, 16, 0, 0);
    _stepsColumn->setSpacing(8);
    // The scroll area is made once and survives every change of step; buildSteps replaces its
    // content alone.
    _scroll = settingsScrollArea();
    _stack->addWidget(_steps);
    _busy = new BusyCover(this);
    _busy->hide();
    // Comes last because rebuild uses the stack, the steps column, the scroll area and the busy
    // cover without checking them.
    rebuild();
}

// Names the step and its mode, as in "1w" for step 1 when editing and "1r" when read-only.
// Indicator and footer depend on nothing else, so they are kept as long as this text stays the
// same.
QString ServerConfigDialog::stepShape() const
{
    const auto *c = controller();
    return QString::number(c->currentStep()) + (c->isReadOnly() ? QStringLiteral("r") : QStringLiteral("w"));
}

QString ServerConfigDialog::testShape() const
{
    const SpaceWizardCore &core = controller()->core();
    // Status and message both count: a second failure with another message is a new state, a
    // repeat of the same one is not. No message and an empty message look alike.
    return QString::number(int(core.connectionTestStatus())) + u'|' + core.connectionTestMessage().value_or(QString());
}

// Joins what decides which widgets a step has and how they are first drawn. Step 1 in edit mode
// with no server, a public key, a hidden secret, an empty S3 sub-type, test status 0 without a
// message and no login gives "1w|-|p|h||0||n". State that changes the layout but is missing here
// would leave the old widgets standing; key text is left out so that typing does not trigger a new
// build.
QString ServerConfigDialog::shape() const
{
    const auto *c = controller();
    const SpaceWizardCore &core = c->core();
    QStringList parts{stepShape(),
                      core.selectedServerType().value_or(QStringLiteral("-")),
                      core.isPublic() ? QStringLiteral("p") : QStringLiteral("k"),
                      c->showSecret() ? QStringLiteral("s") : QStringLiteral("h"),
                      core.fields().s3SubType,
                      testShape(),
                      core.isOfficialLoggedIn() ? QStringLiteral("a") : QStringLiteral("n")};
    return parts.join(u'|');
}

void ServerConfigDialog::rebuild()
{
    const auto *c = controller();
    // No layout manages the cover, so it is fitted to the dialog's present size on each pass.
    _busy->setGeometry(rect());
    _busy->setVisible(c->isBusy());
    if (c->isBusy())
        _busy->raise();
    // Loading is asked first, so a space that has not arrived yet is not reported as missing.
    if (c->isLoading()) {
        _stack->setCurrentIndex(0);
        return;
    }
    if (!c->space()) {
        _stack->setCurrentIndex(1);
        return;
    }
    _stack->setCurrentIndex(2);
    const QString now = shape();
    if (now != _shape) {
        _shape = now;
        // A new build of the same step keeps the reader where they were; a test's
        // state is brought into sight, since the button that started it may sit low.
        const bool sameStep = stepShape() == _stepShape;
        // Both comparisons must come before the two assignments below, after which old and new
        // would be equal. On the first pass the stored step is still empty, so the step counts as
        // new and gets its indicator and footer.
        const bool newTest = testShape() != _testShape;
        _stepShape = stepShape();
        _testShape = testShape();
        buildSteps(sameStep);
        if (sameStep && newTest && _testBox)
            revealInScroll(_scroll, _testBox);
    }
    // Runs even when the shape is unchanged: typed text can make a configuration complete without
    // altering any part of the summary.
    refreshEnabling();
}

void ServerConfigDialog::buildSteps(bool sameStep)
{
    auto *c = controller();
    // The same step keeps its indicator and footer: laid out anew they would
    // resize the scroller for a moment and cut its offset.
    if (!sameStep) {
        // takeAt hands over the layout item, which has to be deleted here, but deleting it does
        // not delete its widget. The widgets go through deleteLater because this can run inside
        // the click of a footer button that is itself being replaced. The scroll area is spared
        // and added again below.
        while (QLayoutItem *item = _stepsColumn->takeAt(0)) {
            if (QWidget *w = item->widget(); w && w != _scroll) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        _indicator = new ServerStepIndicator(c->currentStep());
        _stepsColumn->addWidget(_indicator);
        _stepsColumn->addWidget(_scroll, 1);
        buildFooter();
    }
    // The old content is about to be replaced, so its pointers are cleared first. A step sets just
    // those it builds; refreshEnabling, rebuild and keySegments take null to mean that the widget
    // is not there.
    _options.clear();
    _testBox = nullptr;
    _readOnly = nullptr;
    _form = nullptr;
    _keyChoice = nullptr;
    _generate = _import = nullptr;
    _keyIdEdit = _keyEdit = nullptr;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->addWidget(c->currentStep() == ServerConfigDialogController::kKeyStep ? keyStep() : serverStep());
    column->addStretch(1);
    replaceScrollContent(_scroll, content, sameStep);
}

QWidget *ServerConfigDialog::typeSelector()
{
    const auto &t = DesktopLayoutTokens::current();
    auto *c = controller();
    const bool readOnly = c->isReadOnly();
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(tinted(serverTexts::kSelectorTitle, t.font(16, QFont::DemiBold), t.textColor()));
    column->addWidget(
        tinted(readOnly ? serverTexts::kSelectorReadOnly : serverTexts::kSelectorHint, t.font(13), t.mutedColor()));
    auto *grid = new QGridLayout;
    grid->setSpacing(8);
    const std::optional<QString> selected = c->core().selectedServerType();
    int index = 0;
    for (const ServerOption &option : serverOptions()) {
        // Two empty optionals compare equal, so the card for no synchronisation is marked when the
        // core has no type selected.
        auto *card = new ServerOptionCard(option.title, option.line, option.glyph, selected == option.value);
        card->setAccessibleName(option.title);
        if (readOnly) {
            // Keyboard and mouse are shut out separately instead of disabling the card, which
            // therefore keeps its normal look and still shows the selection.
            card->setFocusPolicy(Qt::NoFocus);
            card->setAttribute(Qt::WA_TransparentForMouseEvents);
        } else {
            connect(card, &QAbstractButton::clicked, this,
                    [this, value = option.value] { controller()->selectServerType(value); });
        }
        _options << card;
        // Three cards to a row: index 4, the fifth entry, lands in row 1, column 1.
        grid->addWidget(card, index / 3, index % 3);
        ++index;
    }
    column->addSpacing(6);
    column->addLayout(grid);
    return box;
}

// Puts the type selector on top and below it either the stored values or the editable form. Both
// may be absent, since the form builders can return null for a type, and the step then ends after
// the selector or the test box.
QWidget *ServerConfigDialog::serverStep()
{
    auto *c = controller();
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(typeSelector());
    SpaceWizardCore &core = c->core();
    if (c->isReadOnly()) {
        _readOnly = ServerConfigForms::readOnly(core, [this](const QString &copyText, const QString &shown) {
            // The clipboard gets the real value while the message repeats the one on display, so a
            // masked secret stays masked on screen.
            QGuiApplication::clipboard()->setText(copyText);
            Toast::show(this, serverTexts::kCopied + shown);
        });
        if (_readOnly)
            column->addWidget(_readOnly);
        return box;
    }
    _form = ServerConfigForms::configurable(core);
    if (_form)
        column->addWidget(_form);
    const std::optional<QString> type = core.selectedServerType();
    // The official server and no server at all have no connection test here, and _testBox stays
    // null for them.
    if (type && *type != SpaceServerType::official) {
        _testBox = new ConnectionTestBox(core.connectionTestStatus(), core.connectionTestMessage(), c->canSave());
        connect(_testBox, &ConnectionTestBox::testRequested, this, [this] { controller()->testConnection(); });
        column->addWidget(_testBox);
    }
    return box;
}

QWidget *ServerConfigDialog::keyStep()
{
    const auto &t = DesktopLayoutTokens::current();
    auto *c = controller();
    SpaceWizardCore &core = c->core();
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(tinted(serverTexts::kKeyTitle, t.font(18, QFont::DemiBold), t.textColor()));
    column->addWidget(tinted(serverTexts::kKeySubtitle, t.font(13), t.mutedColor()));
    column->addWidget(tinted(serverTexts::kKeyType, t.font(13, QFont::DemiBold), t.textColor()));
    // Segment 0 is public and segment 1 private; the handler below and keySegments rely on this
    // order.
    auto *choice = new WizardSegmentedChoice(
        {{serverTexts::kPublic, QStringLiteral("public")}, {serverTexts::kPrivate, QStringLiteral("lock")}},
        core.isPublic() ? 0 : 1);
    connect(choice, &WizardSegmentedChoice::chosen, this, [this](int index) { controller()->setPublic(index == 0); });
    _keyChoice = choice;
    column->addWidget(choice);
    // A public key needs no input, so the step ends with the notice and the key fields and buttons
    // remain null.
    if (core.isPublic()) {
        auto *info = new InfoBox;
        auto *row = new QHBoxLayout(info);
        row->setContentsMargins(14, 12, 14, 12);
        row->addWidget(WizardGlyph::label(QStringLiteral("info"), 20, t.primaryColor()));
        row->addWidget(tinted(serverTexts::kPublicInfo, t.font(13), t.textColor()), 1);
        column->addWidget(info);
        return box;
    }
    auto *keyId = new WizardTextField({serverTexts::kKeyId, serverTexts::kKeyIdHint, QStringLiteral("key"), false},
                                      core.secretKey());
    // Typed text goes straight to the core, which stays the one place the key is read from when
    // saving is judged.
    connect(keyId, &WizardTextField::textEdited, this,
            [this](const QString &text) { controller()->core().setSecretKey(text); });
    _keyIdEdit = keyId->edit();
    column->addWidget(keyId);
    auto *keyRow = new QHBoxLayout;
    // The last option hides the characters. Toggling the eye changes the shape, so the field is
    // built again with the other setting and refilled from the core.
    auto *key = new WizardTextField(
        {serverTexts::kKey, serverTexts::kKeyHint, QStringLiteral("lock"), !c->showSecret()}, core.secret());
    connect(key, &WizardTextField::textEdited, this,
            [this](const QString &text) { controller()->core().setSecret(text); });
    _keyEdit = key->edit();
    keyRow->addWidget(key, 1);
    auto *eye = new DesktopIconButton(c->showSecret() ? QStringLiteral("visibility_off") : QStringLiteral("visibility"),
                                      20, t.iconButtonStyle(),
                                      c->showSecret() ? serverTexts::kHideKey : serverTexts::kShowKey);
    connect(eye, &QAbstractButton::clicked, this, [this] { controller()->toggleShowSecret(); });
    keyRow->addWidget(eye, 0, Qt::AlignBottom);
    column->addLayout(keyRow);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    using Look = SpaceCardButton::Look;
    _generate = new SpaceCardButton(serverTexts::kGenerateKey, QStringLiteral("autorenew"), Look::outlined);
    _import = new SpaceCardButton(serverTexts::kImportKey, QStringLiteral("upload"), Look::outlined);
    connect(_generate, &QAbstractButton::clicked, this, [this] { controller()->generateKey(); });
    connect(_import, &QAbstractButton::clicked, this, [this] {
        // The view is passed as a parameter and not captured: parameters are copied into the
        // coroutine's own frame, whereas the lambda object is a temporary that is gone once the
        // call first suspends.
        [](QPointer<ServerConfigDialog> view) -> QCoro::Task<void> {
            const std::optional<QString> text = co_await ImportKeyDialog::show(view);
            // The dialog may have been closed in the meantime, and none means that the import was
            // cancelled; in both cases the key stays as it was.
            if (view && text)
                view->controller()->importKeyFromInput(*text);
        }(this);
    });
    buttons->addWidget(_generate, 1);
    buttons->addWidget(_import, 1);
    column->addLayout(buttons);
    return box;
}

// Chooses one of three footers: a centred Close when read-only, Cancel and Next at the server
// step, Previous and Save at the key step. It appends to the steps column, so it has to run after
// the indicator and the scroll area were added.
void ServerConfigDialog::buildFooter()
{
    auto *c = controller();
    _footer = new FooterBar;
    auto *row = new QHBoxLayout(_footer);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(8);
    // The previous buttons leave with their footer; the read-only one has no second button, so
    // _secondary must not keep its old value.
    _primary = _secondary = nullptr;
    if (c->isReadOnly()) {
        _primary = button(serverTexts::kClose, "filled");
        connect(_primary, &QPushButton::clicked, this, [this] { Q_EMIT controller()->closeRequested(); });
        row->addStretch(1);
        row->addWidget(_primary);
        row->addStretch(1);
    } else if (c->currentStep() == ServerConfigDialogController::kServerStep) {
        _secondary = button(serverTexts::kCancel, "text");
        _primary = button(serverTexts::kNext, "filled");
        connect(_secondary, &QPushButton::clicked, this, [this] {
            // The cast yields null when the dialog is not inside a host, and Cancel then does
            // nothing.
            if (auto *host = qobject_cast<DesktopDialogHost *>(window()))
                host->dismiss();
        });
        connect(_primary, &QPushButton::clicked, this, [this] { controller()->goToNextStep(); });
        row->addStretch(1);
        row->addWidget(_secondary);
        row->addWidget(_primary);
    } else {
        _secondary = button(serverTexts::kPrevious, "outlined");
        _primary = button(serverTexts::kSave, "filled");
        connect(_secondary, &QPushButton::clicked, this, [this] { controller()->goToPreviousStep(); });
        connect(_primary, &QPushButton::clicked, this, [this] { controller()->saveConfig(); });
        row->addStretch(1);
        row->addWidget(_secondary);
        row->addWidget(_primary);
    }
    _stepsColumn->addWidget(_footer);
}

// Brings the existing widgets in line with the state without building any. rebuild calls it on
// each pass that shows the steps page.
void ServerConfigDialog::refreshEnabling()
{
    auto *c = controller();
    if (_testBox)
        _testBox->setCanTest(c->canSave());
    // A generated or imported key reaches the fields without a rebuild.
    if (_keyIdEdit && _keyIdEdit->text() != c->core().secretKey())
        _keyIdEdit->setText(c->core().secretKey());
    // Written only when the texts differ: setText moves the cursor to the end, which would disturb
    // someone editing in the middle of the key.
    if (_keyEdit && _keyEdit->text() != c->core().secret())
        _keyEdit->setText(c->core().secret());
    // When read-only the primary button is Close and has to stay enabled whatever the
    // configuration holds.
    if (!_primary || c->isReadOnly())
        return;
    // The button means Next at the server step and Save at the key step, so each has its own
    // condition.
    _primary->setEnabled(c->currentStep() == ServerConfigDialogController::kServerStep ? c->canGoToNextStep()
                                                                                       : c->canSaveKeyConfig());
}

// Opens an alert above this dialog about a failed follow-up and leaves the user to decide whether
// the dialog behind it closes too.
void ServerConfigDialog::showFollowUpAlert(const QString &error)
{
    QPushButton *stay = button(serverTexts::kStay, "text");
    QPushButton *close = button(serverTexts::kClose, "filled");
    const auto &t = DesktopLayoutTokens::current();
    auto *message = tinted(serverTexts::kFollowUpText + error + QStringLiteral("\n\n") + serverTexts::kFollowUpLater,
                           t.font(14), t.textColor());
    // Lets the user select the error text with the mouse and copy it.
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    DesktopDialogFrameOptions options;
    options.title = serverTexts::kFollowUpTitle;
    options.width = 440;
    options.actions = {stay, close};
    auto *frame = new DesktopDialogFrame(message, options);
    QPointer<DesktopDialogHost> host = new DesktopDialogHost(this, frame, true);
    connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    // Stay answers false and Close true; the frame's close button dismisses without an answer.
    connect(stay, &QPushButton::clicked, host, [host] { host->closeWith(false); });
    connect(close, &QPushButton::clicked, host, [host] { host->closeWith(true); });
    // Runs on by itself after this method has returned. Both pointers are guarded parameters,
    // because dialog and alert can each be destroyed while the answer is awaited.
    [](QPointer<ServerConfigDialog> view, QPointer<DesktopDialogHost> alert) -> QCoro::Task<void> {
        const auto answer = co_await showDesktopDialog(alert);
        // A dismissed alert has no answer and counts as staying; only an explicit true closes the
        // configuration dialog, by way of the same signal the controller uses.
        if (view && answer && answer->toBool())
            Q_EMIT view->controller()->closeRequested();
    }(this, host);
}

} // namespace tavrio
