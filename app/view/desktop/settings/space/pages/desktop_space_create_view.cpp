/*
 * Builds the wizard page once and then keeps it in step with the controller. build() makes the
 * frame, the card and the footer; rebuild() compares a shape string for the current step with the
 * last one and either swaps the step content or only updates its fields. User actions go to the
 * controller, whose core reports changes that lead back to rebuild(). The footer is refreshed on
 * each pass, and one function decides both whether the next button is enabled and what it does.
 */
#include "app/view/desktop/settings/space/pages/desktop_space_create_view.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/settings/space/pages/space_create_route.h"
#include "app/view/desktop/settings/space/wizard/connection_test_box.h"
#include "app/view/desktop/settings/space/wizard/connection_test_status.h"
#include "app/view/desktop/settings/space/wizard/key_dialogs.h"
#include "app/view/desktop/settings/space/wizard/space_wizard_core.h"
#include "app/view/desktop/settings/space/wizard/space_wizard_steps.h"
#include "app/view/desktop/settings/space/wizard/wizard_step_indicator.h"
#include "app/widgets/container/background_container.h"
#include "app/widgets/desktop/desktop_panel.h"
#include "app/widgets/desktop/desktop_panel_style.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/nav/zolt_app_bar.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace {

using Space = DesktopLayoutTokens::Space;

// Keeps the card at most 700 wide, centred in the scrolling body.
class CentredColumn final : public QWidget
{
public:
    // The stretches 1:100:1 give the card nearly all the width until it reaches maxWidth, after
    // which the sides share the rest. With 1100 px inside the margins and a maximum of 700, each
    // side gets 200; with 510, the card gets about 500.
    CentredColumn(QWidget *card, int maxWidth)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(Space::xxxl, Space::xxxl, Space::xxxl, Space::xxxl);
        row->addStretch(1);
        card->setMaximumWidth(maxWidth);
        card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        row->addWidget(card, 100);
        row->addStretch(1);
    }
};

} // namespace

DesktopSpaceCreateView::DesktopSpaceCreateView(DesktopSpaceCreateController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("DesktopSpaceCreateView"));
    initialize();
}

void DesktopSpaceCreateView::build()
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *cardBody = new QWidget;
    _card = new QVBoxLayout(cardBody);
    _card->setContentsMargins(0, 0, 0, 0);
    _card->setSpacing(Space::xxxl);
    _indicator = new WizardStepIndicator(controller()->currentStep());
    _card->addWidget(_indicator);
    _content = new QWidget;
    _card->addWidget(_content, 1);

    auto *footer = new QHBoxLayout;
    footer->setSpacing(Space::md);
    footer->addStretch(1);
    _back = new StyledPushButton(kBack, tokens.secondaryButtonStyle());
    _back->setAccessibleName(kBack);
    _back->setCursor(Qt::PointingHandCursor);
    connect(_back, &QPushButton::clicked, this, [this] { controller()->goToPreviousStep(); });
    footer->addWidget(_back);
    _next = new StyledPushButton(kNext, tokens.primaryButtonStyle());
    _next->setCursor(Qt::PointingHandCursor);
    _next->setDefault(true);
    connect(_next, &QPushButton::clicked, this, [this] {
        // Read at the press: the fields may have changed since the last refresh.
        if (const auto action = _getNextButtonAction())
            action();
    });
    footer->addWidget(_next);
    _card->addLayout(footer);

    auto *card = new DesktopPanel(cardBody, QMargins(Space::huge, Space::huge, Space::huge, Space::xxxl),
                                  DesktopPanelStyle::surface(tokens, false));
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the column follow the viewport's width; the centring depends on it.
    scroll->setWidgetResizable(true);
    scroll->setWidget(new CentredColumn(card, 700));
    // QScrollArea::setWidget() switches on the widget's background fill, so this must come after
    // it for the page background to show through.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->widget()->setAutoFillBackground(false);

    ZoltAppBar::Options bar;
    bar.title = kTitle;
    bar.path = SpaceCreateRoute::kPath;
    // With no history to go back to, the back arrow leads to the welcome page instead of popping.
    const bool canBack = GlobalRouteHistoryService::instance().canBack();
    bar.popOnBack = canBack;
    if (!canBack)
        bar.backRoute = QStringLiteral("/desktop/user/welcome");
    DesktopPageWrapper::Options frame;
    frame.appBar = new ZoltAppBar(bar);
    frame.body = new BackgroundContainer(scroll);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DesktopPageWrapper(frame));
    // Fills in the first step and sets the footer, which build() leaves without visibility and
    // enabled state.
    rebuild();
}

void DesktopSpaceCreateView::rebuild()
{
    // A refresh can arrive before build() has made the card.
    if (!_card)
        return;
    DesktopSpaceCreateController *c = controller();
    SpaceWizardCore &core = *c->core();
    const int step = c->currentStep();
    const QString shape = SpaceWizardSteps::shapeOf(step, core);
    // A new shape means different widgets are needed. The shape can also change within one step,
    // in which case the indicator is kept.
    if (shape != _shape) {
        _shape = shape;
        if (_indicator->current() != step) {
            auto *indicator = new WizardStepIndicator(step);
            _card->replaceWidget(_indicator, indicator);
            _indicator->deleteLater();
            _indicator = indicator;
        }
        // The step's buttons hold these callbacks, so a weak pointer turns a press into nothing
        // once the controller is gone.
        QPointer<DesktopSpaceCreateController> guard(c);
        SpaceWizardStepActions actions;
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
        actions.openLogin = [guard] {
            if (guard)
                guard->openLogin();
        };
        actions.generateKey = [guard] {
            if (guard)
                guard->generateKey();
        };
        // The two dialogs need the view as their parent, so these capture it rather than the
        // controller. The content that calls them sits inside this view.
        actions.importKey = [this] { _showImportKeyDialog(); };
        actions.showKeyHelp = [this] { _showKeyHelpDialog(); };
        QWidget *content = SpaceWizardSteps::build(step, core, actions);
        // The old content may hold the button whose press led here.
        _card->replaceWidget(_content, content);
        // replaceWidget() takes the old content out of the layout but leaves it visible, and
        // deleteLater() acts only back in the event loop. Hiding it avoids a frame with both on
        // screen.
        _content->hide();
        _content->deleteLater();
        _content = content;
    } else {
        // Same shape: the widgets stay, so a field being typed in keeps its focus, and only the
        // values are brought up to date.
        SpaceWizardSteps::syncFieldTexts(_content, core);
        // Steps without a connection test have no such box.
        if (auto *box = SpaceWizardSteps::testBoxOf(_content))
            box->setCanTest(core.canGoToStep3());
    }
    refreshFooter();
}

// Returns what a press of the next button does, or an empty function when the step is incomplete.
// refreshFooter() disables the button on empty, and the click handler asks again.
std::function<void()> DesktopSpaceCreateView::_getNextButtonAction() const
{
    DesktopSpaceCreateController *c = controller();
    const SpaceWizardCore &core = *c->core();
    QPointer<DesktopSpaceCreateController> guard(c);
    const auto next = [guard] {
        if (guard)
            guard->goToNextStep();
    };
    switch (c->currentStep()) {
    case 0: return core.canGoToNextStep() ? std::function<void()>(next) : nullptr;
    // Always allowed, since goToNextStep() itself chooses between creating, logging in and moving
    // on.
    case 1: return next;
    case 2:
        // Complete settings are not enough: the connection test must have succeeded too.
        return core.canGoToStep3() && core.connectionTestStatus() == ConnectionTestStatus::success
                   ? std::function<void()>(next)
                   : nullptr;
    case 3:
        if (!core.canGoToStep4())
            return nullptr;
        // Calls createSpace() directly, because goToNextStep() does nothing at step 3.
        return [guard] {
            if (guard)
                guard->createSpace();
        };
    default: return nullptr;
    }
}

void DesktopSpaceCreateView::refreshFooter()
{
    DesktopSpaceCreateController *c = controller();
    const int step = c->currentStep();
    _back->setVisible(step >= 1);
    // The button reads 创建 where a press creates the space. At step 1 without a server it does;
    // once a server type is chosen it changes to 下一步.
    const bool create = (step == 1 && !c->core()->selectedServerType()) || step == 3;
    _next->setText(create ? kCreate : kNext);
    _next->setAccessibleName(_next->text());
    _next->setEnabled(bool(_getNextButtonAction()));
}

QCoro::Task<void> DesktopSpaceCreateView::_showImportKeyDialog()
{
    QPointer<DesktopSpaceCreateView> self(this);
    const std::optional<QString> text = co_await ImportKeyDialog::show(this);
    // The view may be gone when the dialog ends, and a dialog without a result leaves the key
    // unchanged.
    if (!self || !text)
        co_return;
    controller()->importKeyFromInput(*text);
}

QCoro::Task<void> DesktopSpaceCreateView::_showKeyHelpDialog()
{
    co_await KeyHelpDialog::show(this);
}

} // namespace tavrio
