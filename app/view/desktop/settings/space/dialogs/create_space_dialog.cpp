#include "app/view/desktop/settings/space/dialogs/create_space_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/settings/blocks/settings_scroll_area.h"
#include "app/view/desktop/settings/space/wizard/connection_test_box.h"
#include "app/view/desktop/settings/space/wizard/key_dialogs.h"
#include "app/view/desktop/settings/space/wizard/space_wizard_steps.h"
#include "app/view/desktop/settings/space/wizard/wizard_step_indicator.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace {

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

} // namespace

CreateSpaceDialog::CreateSpaceDialog(CreateSpaceDialogController *controller, QWidget *parent)
    : ui_kit::MvcView<CreateSpaceDialogController>(controller, {}, parent)
{
    initialize();
}

DesktopDialogHost *CreateSpaceDialog::createHost(QWidget *context)
{
    // One controller per opening, made before the dialog shows.
    auto *body = new CreateSpaceDialog(new CreateSpaceDialogController);
    DesktopDialogFrameOptions options;
    options.title = kTitle;
    options.width = kWidth;
    options.height = kHeight;
    options.contentPadding = QMargins(0, 0, 0, 0);
    options.backgroundColor = DesktopLayoutTokens::current().neutralBackgroundColor();
    auto *frame = new DesktopDialogFrame(body, options);
    auto *host = new DesktopDialogHost(context, frame, true);
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    QObject::connect(body->controller(), &CreateSpaceDialogController::created, host,
                     [host] { host->closeWith(true); });
    return host;
}

QCoro::Task<std::optional<bool>> CreateSpaceDialog::show(QWidget *context)
{
    QPointer<DesktopDialogHost> host = createHost(context);
    const auto result = co_await showDesktopDialog(host);
    if (!result || !result->toBool())
        co_return std::nullopt;
    co_return true;
}

void CreateSpaceDialog::build()
{
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 16, 0, 0);
    _column->setSpacing(8);
    _indicatorHolder = new QWidget;
    auto *holder = new QVBoxLayout(_indicatorHolder);
    holder->setContentsMargins(24, 0, 24, 0);
    _column->addWidget(_indicatorHolder);
    _scroll = settingsScrollArea();
    _column->addWidget(_scroll, 1);

    auto *footer = new QWidget;
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(24, 12, 24, 16);
    row->setSpacing(8);
    row->addStretch(1);
    _previous = button(QStringLiteral("上一步"), "outlined");
    _next = button(QStringLiteral("下一步"), "filled");
    connect(_previous, &QPushButton::clicked, this, [this] { controller()->goToPreviousStep(); });
    connect(_next, &QPushButton::clicked, this, [this] { controller()->runNext(); });
    row->addWidget(_previous);
    row->addWidget(_next);
    _column->addWidget(footer);
    rebuild();
}

void CreateSpaceDialog::buildStep()
{
    auto *c = controller();
    const int step = c->currentStep();
    // A new build of the same step keeps the reader where they were.
    const bool sameStep = _shownStep == step;
    if (_shownStep != step) {
        delete _indicator;
        _indicator = new WizardStepIndicator(step, _indicatorHolder);
        _indicatorHolder->layout()->addWidget(_indicator);
        _shownStep = step;
    }
    SpaceWizardStepActions actions;
    QPointer<CreateSpaceDialogController> guard(c);
    actions.selectFolder = [guard] {
        if (guard)
            guard->selectFolder();
    };
    actions.regenerateFolder = [guard] {
        if (guard)
            guard->regenerateFolder();
    };
    actions.selectServerType = [guard](const std::optional<QString> &type) {
        if (guard)
            guard->selectServerType(type);
    };
    actions.testConnection = [guard] {
        if (guard)
            guard->testConnection();
    };
    actions.generateKey = [guard] {
        if (guard)
            guard->core().generateKey();
    };
    actions.importKey = [this] {
        [](QPointer<CreateSpaceDialog> view) -> QCoro::Task<void> {
            const std::optional<QString> text = co_await ImportKeyDialog::show(view);
            if (view && text)
                view->controller()->core().importKeyFromInput(*text);
        }(this);
    };
    SpaceWizardStepOptions options;
    options.loginButton = false;
    options.endpointSchemes = false;
    options.keyHelpButton = false;
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 8, 24, 16);
    _content = SpaceWizardSteps::build(step, c->core(), actions, options);
    column->addWidget(_content);
    column->addStretch(1);
    replaceScrollContent(_scroll, page, sameStep);
    const QString test = QString::number(int(c->core().connectionTestStatus())) + u'|'
                         + c->core().connectionTestMessage().value_or(QString());
    // The test's state comes into sight: the button that started it may sit low.
    if (sameStep && test != _testShape)
        revealInScroll(_scroll, SpaceWizardSteps::testBoxOf(_content));
    _testShape = test;
}

void CreateSpaceDialog::rebuild()
{
    auto *c = controller();
    const QString shape = QString::number(c->currentStep()) + u'#'
                          + SpaceWizardSteps::shapeOf(c->currentStep(), c->core());
    if (shape != _shape) {
        _shape = shape;
        buildStep();
    } else {
        // 自动生成密钥 and 导入密钥 change the key without a new step shape.
        SpaceWizardSteps::syncFieldTexts(_content, c->core());
    }
    if (ConnectionTestBox *box = SpaceWizardSteps::testBoxOf(_content))
        box->setCanTest(c->core().canGoToStep3());
    _previous->setVisible(c->currentStep() > CreateSpaceDialogController::kFolderStep);
    _next->setText(c->nextLabel());
    _next->setAccessibleName(c->nextLabel());
    _next->setEnabled(c->nextEnabled());
}

} // namespace tavrio
