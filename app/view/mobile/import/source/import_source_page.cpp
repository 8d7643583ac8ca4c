#include "app/view/mobile/import/source/import_source_page.h"

#include "app/view/mobile/import/source/import_source_steps.h"
#include "app/view/mobile/import/source/mobile_import_step_indicator.h"
#include "app/view/mobile/space/create/mobile_wizard_button.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "app/view/mobile/widgets/mobile_spinner.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// The header's bar: a bottom border under the indicator and the step card.
class HeaderBar final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(QRect(0, height() - 1, width(), 1), MobileKitStyle::current().outlineVariant);
    }
};

} // namespace

ImportSourcePage::ImportSourcePage(ImportSourceController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("importSourcePage"));
    setAccessibleName(kTitle);
    initialize();
}

bool ImportSourcePage::showsSpinner() const
{
    return _stack && _stack->currentWidget() == _loading;
}

void ImportSourcePage::build()
{
    QPointer<ImportSourceController> guard(controller());
    _stack = new QStackedWidget;
    _loading = new QWidget;
    auto *spin = new QVBoxLayout(_loading);
    spin->addWidget(new MobileSpinner(28), 0, Qt::AlignCenter);
    _stack->addWidget(_loading);

    _page = new QWidget;
    _page->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(_page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new HeaderBar;
    header->setAutoFillBackground(false);
    _header = new QVBoxLayout(header);
    _header->setContentsMargins(16, 4, 16, 6);
    _header->setSpacing(6);
    _indicator = new MobileImportStepIndicator(int(controller()->step()));
    _header->addWidget(_indicator);
    column->addWidget(header);
    _scroll = new QScrollArea;
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(_scroll, 1);
    _stack->addWidget(_page);

    _bar = new QWidget;
    _bar->setAutoFillBackground(false);
    _buttons = new QHBoxLayout(_bar);
    _buttons->setContentsMargins(16, 8, 16, 12);
    _buttons->setSpacing(8);

    auto *refresh = new MobileIconButton(QStringLiteral("refresh"), kRefresh);
    refresh->setToolTip(kRefresh);
    connect(refresh, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            guard->refresh();
    });

    MobileSettingsScaffold::Options options;
    options.title = kTitle;
    options.body = _stack;
    options.actions = {refresh};
    options.bottom = _bar;
    options.onBack = [guard] {
        if (guard)
            guard->close();
    };
    _scaffold = new MobileSettingsScaffold(options);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scaffold);
    rebuild();
}

void ImportSourcePage::rebuild()
{
    if (!_stack)
        return;
    if (controller()->isLoading()) {
        _stack->setCurrentWidget(_loading);
        _bar->hide();
        return;
    }
    rebuildHeader();
    rebuildContent();
    rebuildBar();
    _stack->setCurrentWidget(_page);
    _bar->show();
}

void ImportSourcePage::rebuildHeader()
{
    _indicator->setCurrent(int(controller()->step()));
    while (_header->count() > 1) {
        QLayoutItem *item = _header->takeAt(1);
        if (QWidget *widget = item->widget()) {
            widget->setObjectName(QString());
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    QWidget *card = import_steps::buildHeaderCard(controller());
    card->setObjectName(QStringLiteral("importStepHeader"));
    _header->addWidget(card);
}

void ImportSourcePage::rebuildContent()
{
    const bool sameStep = _shownStep == controller()->step();
    const int scrolled = sameStep && _scroll->verticalScrollBar() ? _scroll->verticalScrollBar()->value() : 0;
    auto *holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(16, 8, 16, 16);
    layout->addWidget(import_steps::buildStepContent(controller()));
    QWidget *old = _scroll->takeWidget();
    _scroll->setWidget(holder);
    if (old)
        old->deleteLater();
    _shownStep = controller()->step();
    _scroll->verticalScrollBar()->setValue(scrolled);
}

void ImportSourcePage::rebuildBar()
{
    // A button may be the one whose click led here: it goes once the click is over.
    while (QLayoutItem *item = _buttons->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    QPointer<ImportSourceController> guard(controller());
    const mobile::ImportSourceStep step = controller()->step();
    const mobile::ImportStepTexts texts = mobile::importStepTexts(step);
    auto add = [this](MobileWizardButton *button, int stretch, std::function<void()> action) {
        button->setAccessibleName(button->text());
        connect(button, &QAbstractButton::clicked, this, std::move(action));
        _buttons->addWidget(button, stretch);
    };
    if (step != mobile::ImportSourceStep::intro)
        add(new MobileWizardButton({}, kPrevious, MobileWizardButton::Kind::outlined), 1, [guard] {
            if (guard)
                guard->previousStep();
        });
    add(new MobileWizardButton({}, texts.mainButton, MobileWizardButton::Kind::filled), 2, [guard] {
        if (guard)
            guard->nextStep();
    });
    // The skip labels are long: that button takes what its label needs.
    if (!texts.skipButton.isEmpty())
        add(new MobileWizardButton({}, texts.skipButton, MobileWizardButton::Kind::text), 0, [guard] {
            if (guard)
                guard->skipStep();
        });
}

} // namespace tavrio
