/*
 * Builds the tab's cards once and then refills them: the controller's updateView leads to refresh,
 * which copies the employee's values into the widgets or shows the empty line instead. Edits
 * travel the other way, from a field's onSave to the controller's saveField, and their result
 * returns through updateView. The device row is the one part built again, and only when its
 * wording changes. In the constructor the widgets come first, then the connections, then a first
 * refresh, and onInit last, so no signal from loading is missed.
 */
#include "app/view/desktop/ai/employee/employee_tab/config/employee_config_view.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/ai/employee/employee_tab/config/bind_device_dialog.h"
#include "app/view/desktop/ai/employee/employee_tab/config/employee_config_controller.h"
#include "app/view/desktop/ai/employee/employee_tab/config/employee_config_rules.h"
#include "app/view/desktop/ai/employee/employee_tab/config/employee_config_texts.h"
#include "app/view/desktop/ai/employee/employee_tab/inline_edit/inline_edit_field.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_button.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/widgets/ai/selectors/model_selector_controller.h"
#include "app/widgets/ai/selectors/model_selector_view.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>

#include <memory>

namespace tavrio {

namespace texts = employee_config_texts;

namespace {

// Used for the page margins and again in arrangeColumns, so the width computed there agrees with
// the layout.
constexpr int kPagePadding = 16;
constexpr int kGap = 12;

// A function rather than a fixed colour, because the style helpers take a callback that picks a
// colour from the tokens.
QColor configMuted(const DesktopLayoutTokens &t)
{
    return t.mutedColor();
}
QColor configText(const DesktopLayoutTokens &t)
{
    return t.neutralTextColor();
}

// Used when the field is built and again on a theme change, so both give the same look.
TextStyle nameStyle(const DesktopLayoutTokens &t)
{
    return TextStyle{t.font(13, QFont::Bold), t.textColor(), 0};
}

TextStyle descriptionStyle(const DesktopLayoutTokens &t)
{
    return TextStyle{t.font(12), t.mutedColor(), 1.5};
}

// Changes a copy of the label's own palette, so its other roles stay as they are. The colour is
// fixed once set, which is why the theme callback calls this again.
void colourEmptyLine(QLabel *label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, DesktopLayoutTokens::current().mutedColor());
    label->setPalette(palette);
}

// Stacks the cards from the top; the closing stretch takes up spare height that would otherwise
// spread them apart. The layout gives the cards their parent.
QWidget *column(std::initializer_list<QWidget *> cards)
{
    auto *w = new QWidget;
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kGap);
    for (QWidget *card : cards)
        layout->addWidget(card);
    layout->addStretch(1);
    return w;
}

} // namespace

EmployeeConfigController *EmployeeConfigView::controller() const
{
    return _controller;
}

EmployeeConfigView::EmployeeConfigView(EmployeeConfigController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    _stack = new QStackedLayout(this);
    auto *empty = new QLabel(texts::noEmployee, this);
    empty->setAlignment(Qt::AlignCenter);
    colourEmptyLine(empty);
    // Added first, so it has index 0 and the page below gets index 1. refresh and showsEmployee
    // rely on these numbers.
    _stack->addWidget(empty);

    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    _scroll->setWidget(buildContent());
    // Installed after buildContent because a resize leads to arrangeColumns, which needs _columns
    // to exist.
    _scroll->viewport()->installEventFilter(this);
    _stack->addWidget(_scroll);

    connect(controller, &EmployeeConfigController::updateView, this, &EmployeeConfigView::refresh);
    connect(controller, &EmployeeConfigController::toastRequested, this,
            [this](const QString &text) { Toast::show(this, text); });
    // These widgets were given finished colours and fonts, so a theme change has to set them
    // again.
    followTheme(this, [this, empty] {
        colourEmptyLine(empty);
        _name->setTextStyle(nameStyle(DesktopLayoutTokens::current()));
        _description->setTextStyle(descriptionStyle(DesktopLayoutTokens::current()));
    });
    // Shows what the controller already holds; whatever the load brings follows through
    // updateView.
    refresh();
    controller->onInit();
}

QWidget *EmployeeConfigView::buildContent()
{
    // Has no parent yet; the scroll area takes ownership in setWidget.
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(kPagePadding, kPagePadding, kPagePadding, kPagePadding);
    outer->setSpacing(0);
    // The direction set here must agree with the starting value of _twoColumns, since
    // arrangeColumns does nothing while that flag is unchanged.
    _columns = new QBoxLayout(QBoxLayout::LeftToRight);
    _columns->setSpacing(kGap);
    // Equal stretch gives both columns the same width, and the top alignment keeps a shorter
    // column from being centred.
    _columns->addWidget(column({buildBasicInfoCard(), buildSystemPromptCard()}), 1, Qt::AlignTop);
    _columns->addWidget(column({buildModelCard(), buildDeviceCard()}), 1, Qt::AlignTop);
    outer->addLayout(_columns);
    outer->addStretch(1);
    return content;
}

QWidget *EmployeeConfigView::buildBasicInfoCard()
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The save callbacks hold this guarded pointer, so a field that saves after the controller is
    // gone does nothing.
    QPointer<EmployeeConfigController> controller(_controller);
    // Designated initialisers have to follow the declaration order of the options' members, so a
    // new one cannot be put just anywhere.
    _name = new InlineEditField({.label = texts::name,
                                 .textStyle = nameStyle(tokens),
                                 .maxLines = 1,
                                 .onSave =
                                     [controller](const QString &text) {
        // The field name must be one that saveField compares against; another string would store
        // nothing.
        if (controller)
            controller->saveField(QStringLiteral("name"), text);
                                 },
                                 .onEditEnd = [] {}});
    // Reads offline until refresh asks the controller.
    _status = EmployeeDetailStyle::text(texts::offline, 13, QFont::Bold, configText, 1, 0);
    layout->addWidget(EmployeeDetailStyle::fieldPair(EmployeeDetailStyle::fieldRow(texts::name, {.child = _name}),
                                                     EmployeeDetailStyle::fieldRow(texts::status, {.child = _status})));
    layout->addSpacing(kGap);
    _description = new InlineEditField({.label = texts::description,
                                        .textStyle = descriptionStyle(tokens),
                                        .placeholder = texts::descriptionPlaceholder,
                                        .maxLines = 1,
                                        .onSave =
                                            [controller](const QString &text) {
        // An emptied description is passed on as it is; saveField stores it as absent.
        if (controller)
            controller->saveField(QStringLiteral("description"), text);
                                        },
                                        .onEditEnd = [] {}});
    layout->addWidget(EmployeeDetailStyle::fieldRow(texts::description, {.child = _description}));
    return EmployeeDetailStyle::card(body, QStringLiteral("person"), texts::basicInfo);
}

QWidget *EmployeeConfigView::buildSystemPromptCard()
{
    QPointer<EmployeeConfigController> controller(_controller);
    _prompt = new InlineEditField({.label = texts::systemPrompt,
                                   .placeholder = texts::systemPromptPlaceholder,
                                   .maxLines = 6,
                                   .onSave =
                                       [controller](const QString &text) {
        // As with the description, clearing the prompt removes the stored value.
        if (controller)
            controller->saveField(QStringLiteral("systemPrompt"), text);
                                   },
                                   .onEditEnd = [] {}});
    return EmployeeDetailStyle::card(EmployeeDetailStyle::promptBox(_prompt, 118), QStringLiteral("article"),
                                     texts::systemPrompt);
}

QWidget *EmployeeConfigView::buildModelCard()
{
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(EmployeeDetailStyle::text(texts::modelNote, 12, QFont::Normal, configMuted, 0, 0));
    layout->addSpacing(10);
    // This text and the temperature's are placeholders that the first refresh with an employee
    // replaces.
    _defaultModel = EmployeeDetailStyle::text(texts::notConfigured, 13, QFont::Bold, configText, 1, 0);
    _temperature = EmployeeDetailStyle::text(texts::defaultTemperature, 13, QFont::Bold, configText, 1, 0);
    layout->addWidget(
        EmployeeDetailStyle::fieldPair(EmployeeDetailStyle::fieldRow(texts::defaultModel, {.child = _defaultModel}),
                                       EmployeeDetailStyle::fieldRow(texts::temperature, {.child = _temperature})));
    layout->addSpacing(kGap);
    layout->addWidget(
        EmployeeDetailStyle::fieldRow(texts::contextStrategy, {.description = texts::contextStrategyNote}));
    layout->addSpacing(10);
    // Only a view on the controller's selector. If nobody has asked for that selector yet, this
    // call creates it, which happens before onInit sets its callback.
    auto *selector = new ModelSelectorView(_controller->modelSelectorController());
    layout->addWidget(selector, 0, Qt::AlignLeft);
    return EmployeeDetailStyle::card(body, QStringLiteral("psychology"), texts::modelCard);
}

// Prepares an empty section only. The row depends on the employee, so buildDeviceBindSection adds
// it during refresh.
QWidget *EmployeeConfigView::buildDeviceCard()
{
    auto *body = new QWidget;
    _deviceSection = new QVBoxLayout(body);
    _deviceSection->setContentsMargins(0, 0, 0, 0);
    return EmployeeDetailStyle::card(body, QStringLiteral("devices"), texts::deviceCard);
}

// Works out the row's texts first, compares them with those on show, and replaces the row only
// when they differ.
void EmployeeConfigView::buildDeviceBindSection()
{
    const auto &employee = _controller->employee();
    const std::optional<QString> bound = employee ? employee->currentDeviceId : std::nullopt;
    EmployeeDetailListRow::Options row;
    QString button;
    // An empty id is treated like no binding at all.
    if (bound && !bound->isEmpty()) {
        const bool local = *bound == _controller->localDeviceId();
        const QString subtitle = _controller->getDeviceSubtitle(*bound);
        row.icon = local ? QStringLiteral("monitor") : QStringLiteral("devices");
        row.title = local ? texts::localDevice : texts::remoteDevice;
        // The subtitle can be empty for a listed device without details or name, so a general text
        // fills the gap.
        row.subtitle = subtitle.isEmpty() ? texts::boundDevice : subtitle;
        button = texts::changeDevice;
    } else {
        row.icon = QStringLiteral("monitor");
        row.title = texts::unbound;
        row.subtitle = texts::unboundSubtitle;
        row.iconColour = configMuted;
        button = texts::bindDevice;
    }
    // Built again only when it reads otherwise: a row built anew on every
    // refresh would take its button out of the Tab chain while a person walks it.
    const QStringList shown{row.icon, row.title, row.subtitle, button};
    // Saving a new name, for instance, leaves all four texts equal and the row in place. Keeping
    // the row is harmless even if the binding itself moved, because the dialog reads the employee
    // when the button is clicked.
    if (_deviceRow && shown == _deviceRowShown)
        return;
    _deviceRowShown = shown;
    // Must be read before the old row is hidden, since hiding takes the focus away. The new button
    // gets it back at the end, so a keyboard user keeps their place.
    const bool hadKeys = _bindButton && _bindButton->hasFocus();
    if (_deviceRow) {
        _deviceSection->removeWidget(_deviceRow);
        // Out of sight and of the Tab chain at once, deleted once its events are done.
        _deviceRow->hide();
        _deviceRow->deleteLater();
    }
    _bindButton = EmployeeDetailStyle::secondaryButton(button);
    connect(_bindButton, &QAbstractButton::clicked, this, &EmployeeConfigView::showBindDeviceDialog);
    // The button has to be in the options before they are moved into listRow; row is not to be
    // read after that.
    row.trailing = {_bindButton};
    _deviceRow = EmployeeDetailStyle::listRow(std::move(row));
    _deviceSection->addWidget(_deviceRow);
    if (hadKeys)
        _bindButton->setFocus(Qt::OtherFocusReason);
}

// Index 1 is the scrolling page, as set by the order of adding in the constructor.
bool EmployeeConfigView::showsEmployee() const
{
    return _stack->currentIndex() == 1;
}

QString EmployeeConfigView::statusText() const
{
    return _status->text();
}

QString EmployeeConfigView::defaultModelText() const
{
    return _defaultModel->text();
}

QString EmployeeConfigView::temperatureText() const
{
    return _temperature->text();
}

// Safe to repeat: it reads the controller afresh each time and keeps no copy of the employee.
void EmployeeConfigView::refresh()
{
    if (!_controller)
        return;
    const auto &employee = _controller->employee();
    _stack->setCurrentIndex(employee ? 1 : 0);
    // The fields keep their last values, hidden behind the empty line.
    if (!employee)
        return;
    _name->setValue(employee->name);
    // An absent value becomes an empty text, which lets the field show its placeholder.
    _description->setValue(employee->description.value_or(QString()));
    _prompt->setValue(employee->systemPrompt.value_or(QString()));
    _status->setText(_controller->isEmployeeOnline() ? texts::online : texts::offline);
    const std::optional<AIConfigInfo> selected = _controller->modelSelectorController()->selectedConfig();
    // The selector's choice comes before the record. With "Fast" selected and "m-1" in the record,
    // the label reads "Fast"; without a selection it reads "m-1", and with neither it says not
    // configured.
    QString model = selected ? selected->name : employee->model.value_or(QString());
    _defaultModel->setText(model.isEmpty() ? texts::notConfigured : model);
    _temperature->setText(employee_config_rules::temperatureLabel(employee->modelConfig));
    buildDeviceBindSection();
}

// Only watches the event and passes it on, so the viewport still handles its own resize.
bool EmployeeConfigView::eventFilter(QObject *watched, QEvent *event)
{
    // The page's width is its viewport's, which a scroll bar also narrows.
    if (watched == _scroll->viewport() && event->type() == QEvent::Resize)
        arrangeColumns();
    return QWidget::eventFilter(watched, event);
}

void EmployeeConfigView::arrangeColumns()
{
    // A viewport 800 pixels wide leaves 800 - 2 * 16 = 768 for the columns.
    const int available = _scroll->viewport()->width() - 2 * kPagePadding;
    const bool two = available >= kTwoColumnWidth;
    // Resizing sends many events; the layout is touched only when the width crosses the limit.
    if (two == _twoColumns)
        return;
    _twoColumns = two;
    _columns->setDirection(two ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Side by side, the stretch shares out the width. Stacked, it would share out the height and
    // pull the cards apart, so it is set to 0.
    for (int i = 0; i < _columns->count(); ++i)
        _columns->setStretch(i, two ? 1 : 0);
}

void EmployeeConfigView::showBindDeviceDialog()
{
    // A host that is still set means a dialog is open, so a second click does not open another.
    if (!_controller || !_controller->employee() || _dialogHost)
        return;
    QPointer<EmployeeConfigController> controller(_controller);
    // The choice closes the dialog at once; the binding is stored after it.
    auto host = std::make_shared<QPointer<DesktopDialogHost>>();
    // The callback must dismiss a host that can only be made once the dialog exists. It therefore
    // captures a shared slot, which is filled right after the dialog is built.
    auto *dialog = new BindDeviceDialog(*_controller->employee(), _controller->localDeviceId(), _controller,
                                        [controller, host](const QString &deviceId, const QString &) {
        // The task is not awaited: the binding goes on after the dialog has closed and reports
        // through the controller's toast and updateView signals.
        if (controller)
            controller->bindDevice(deviceId);
        if (*host)
            (*host)->dismiss();
    });
    *host = new DesktopDialogHost(this, dialog);
    // Remembered for the check at the top of this method.
    _dialogHost = *host;
    connect(dialog, &BindDeviceDialog::closeRequested, *host, &DesktopDialogHost::dismiss);
    showDesktopDialog(*host);
}

} // namespace tavrio
