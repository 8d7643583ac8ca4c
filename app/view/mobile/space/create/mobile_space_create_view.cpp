/*
 * Keeps a fixed frame of title bar, step indicator, scroll area and button bar around content that
 * changes with the wizard step. build() creates the frame and ends in rebuild(), which reads the
 * controller and either swaps the content or just syncs its fields, depending on whether the shape
 * string differs from the stored one. Presses go to the controller, or to this view's own
 * coroutines where a sheet or dialog must be shown. The controller holds the wizard's state; the
 * view remembers only its widgets and the last shape.
 */
#include "app/view/mobile/space/create/mobile_space_create_view.h"

#include "app/view/desktop/settings/space/wizard/space_wizard_core.h"
#include "app/view/mobile/space/create/mobile_connection_test_box.h"
#include "app/view/mobile/space/create/mobile_key_dialogs.h"
#include "app/view/mobile/space/create/mobile_key_import_sheet.h"
#include "app/view/mobile/space/create/mobile_space_create_steps.h"
#include "app/view/mobile/space/create/mobile_wizard_button.h"
#include "app/view/mobile/space/create/mobile_wizard_step_indicator.h"
#include "app/view/mobile/widgets/mobile_bottom_bar.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// Steps count from 0 in the code and from 1 on screen, so step 0 gives "创建工作空间 - 步骤1".
QString titleOf(int step)
{
    return MobileSpaceCreateView::kTitlePrefix + QString::number(step + 1);
}

} // namespace

MobileSpaceCreateView::MobileSpaceCreateView(MobileSpaceCreateController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileSpaceCreateView"));
    // Called from this body because virtual calls reach this class's build() and rebuild() only
    // once the base constructor has finished.
    initialize();
}

void MobileSpaceCreateView::build()
{
    // The callbacks below may run after the controller is destroyed; the QPointer then reads null
    // and the press does nothing.
    QPointer<MobileSpaceCreateController> guard(controller());
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _indicator = new MobileWizardStepIndicator(controller()->currentStep());
    column->addWidget(_indicator);
    _scroll = new QScrollArea;
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    // Placeholder that keeps _content non-null until rebuild() puts the real step in its place.
    _content = new QWidget;
    _scroll->setWidget(_content);
    _content->setAutoFillBackground(false);
    column->addWidget(_scroll, 1);

    auto *bar = new MobileBottomBar;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 12, 16, 16);
    row->setSpacing(12);
    _previous = new MobileWizardButton(QString(), kPrevious, MobileWizardButton::Kind::outlined);
    _previous->setMinimumWidth(110);
    _main = new MobileWizardButton(QString(), kNext, MobileWizardButton::Kind::filled);
    // Replaces the Preferred policy set by the button's constructor, so this button takes the
    // width left in the row, and the whole row when the previous button is hidden.
    _main->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(_previous);
    row->addWidget(_main, 1);
    connect(_previous, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            guard->goToPreviousStep();
    });
    // With this view as context object, Qt drops the connection when the view is destroyed, so
    // capturing this needs no guard.
    connect(_main, &QAbstractButton::clicked, this, [this] { onMainPressed(); });

    MobileSettingsScaffold::Options options;
    options.title = titleOf(controller()->currentStep());
    options.body = body;
    options.bottom = bar;
    options.onBack = [guard] {
        if (guard)
            guard->back();
    };
    _scaffold = new MobileSettingsScaffold(options);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scaffold);
    // Has to come last: rebuild() returns early while _scaffold is null and uses the indicator,
    // scroll area and buttons created above.
    rebuild();
}

void MobileSpaceCreateView::rebuild()
{
    if (!_scaffold)
        return;
    MobileSpaceCreateController *c = controller();
    const int step = c->currentStep();
    const QString title = titleOf(step);
    _scaffold->topBar()->titleText()->setText(title);
    setAccessibleName(title);
    if (_indicator->current() != step)
        _indicator->setCurrent(step);
    // The shape decides between replacing the content and updating it in place. Its first line is
    // compared with the step number: a stored shape starting with "1" while step is 2 means the
    // step changed, whereas a difference further down means the same step in another form.
    const QString shape = MobileSpaceCreateSteps::shapeOf(step, *c);
    if (shape != _shape) {
        const bool stepChanged = _shape.section(u'\n', 0, 0) != QString::number(step);
        _shape = shape;
        QPointer<MobileSpaceCreateController> guard(c);
        // Importing a key and showing help need the view itself as parent, so those two actions
        // guard the view instead of the controller.
        QPointer<MobileSpaceCreateView> self(this);
        MobileSpaceCreateStepActions actions;
        actions.selectServerType = [guard](const std::optional<QString> &type) {
            if (guard)
                guard->selectServerType(type);
        };
        actions.testConnection = [guard] {
            if (guard)
                guard->testConnection();
        };
        actions.openLogin = [guard] {
            if (guard)
                guard->openLogin();
        };
        actions.generateKey = [guard] {
            if (guard)
                guard->generateKey();
        };
        actions.importKey = [self] {
            if (self)
                self->_showImportKeySheet();
        };
        actions.showKeyHelp = [self] {
            if (self)
                self->_showKeyHelpDialog();
        };
        // Read before the swap, as the new content brings its own scroll range. The offset is
        // restored only within the same step; another step is not given the old one.
        const int scrolled = _scroll->verticalScrollBar() ? _scroll->verticalScrollBar()->value() : 0;
        QWidget *content = MobileSpaceCreateSteps::build(step, *c, actions);
        // The old content may hold the button whose press led here.
        QWidget *old = _scroll->takeWidget();
        // QScrollArea deletes the widget it holds when given a new one. Taking the old one out
        // first leaves it to deleteLater(), so a click handler still running inside it can return.
        _scroll->setWidget(content);
        // setWidget fills the content; the page background shows through instead.
        content->setAutoFillBackground(false);
        if (old) {
            old->hide();
            old->deleteLater();
        }
        // Must follow the swap, because the other branch passes _content to syncFieldTexts() and
        // testBoxOf() on later calls, when the old widget may be gone.
        _content = content;
        if (!stepChanged)
            _scroll->verticalScrollBar()->setValue(scrolled);
    } else {
        MobileSpaceCreateSteps::syncFieldTexts(_content, *c);
        // Edits that leave the shape alone can still change whether a test is possible, so the
        // flag is pushed here. The box is null when the content has none.
        if (auto *box = MobileSpaceCreateSteps::testBoxOf(_content))
            box->setCanTest(c->canGoToStep3());
    }
    // Runs after both branches, since a plain field edit may also enable or disable the main
    // button.
    refreshBar();
}

void MobileSpaceCreateView::refreshBar()
{
    MobileSpaceCreateController *c = controller();
    const int step = c->currentStep();
    _previous->setVisible(step >= 1);
    // Step 1 without a server type already reads as "创建", as does the last step; all others read
    // "下一步".
    const bool create = (step == 1 && !c->core()->selectedServerType()) || step == 3;
    _main->setText(create ? kCreate : kNext);
    // Step 1 has no case below and so stays enabled, with or without a server type.
    bool enabled = true;
    switch (step) {
    case 0: enabled = c->canGoToNextStep(); break;
    case 2: enabled = c->canLeaveServerStep(); break;
    case 3: enabled = c->canGoToStep4(); break;
    default: break;
    }
    _main->setEnabled(enabled);
}

// Only step 3 calls createSpace() directly. On step 1 without a server type the button is labelled
// "创建", yet the press still goes through goToNextStep().
void MobileSpaceCreateView::onMainPressed()
{
    MobileSpaceCreateController *c = controller();
    if (c->currentStep() == 3)
        c->createSpace();
    else
        c->goToNextStep();
}

QCoro::Task<void> MobileSpaceCreateView::_showImportKeySheet()
{
    // The view can be destroyed while the sheet is open, so this is checked through the QPointer
    // before any member is used after the await.
    QPointer<MobileSpaceCreateView> self(this);
    const MobileKeyImportSheet::Outcome outcome = co_await MobileKeyImportSheet::show(this);
    if (!self)
        co_return;
    // A key takes precedence over a requested follow-up. An outcome with neither a key nor a scan
    // or help request ends here without effect. Nothing touches the view after the later awaits,
    // so they need no second check.
    if (outcome.key) {
        controller()->importKeyFromInput(*outcome.key);
    } else if (outcome.next == MobileKeyImportSheet::Next::scan) {
        co_await MobileKeyDialogs::showScan(this);
    } else if (outcome.next == MobileKeyImportSheet::Next::help) {
        co_await MobileKeyDialogs::showHelp(this);
    }
}

QCoro::Task<void> MobileSpaceCreateView::_showKeyHelpDialog()
{
    co_await MobileKeyDialogs::showHelp(this);
}

} // namespace tavrio
