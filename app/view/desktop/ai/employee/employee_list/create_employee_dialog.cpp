/*
 * Builds the form for a new employee and keeps it in step with its controller. Input flows one
 * way: edits and choices are written to the controller at once, and its submit reads them there.
 * The way back is the viewUpdated signal, on which _rebuild picks the spinner or the form, refills
 * the selectors after a load and refreshes the device hint. Closing is only announced through
 * `closed`; open connects that to the host which dismisses the dialog.
 */
#include "app/view/desktop/ai/employee/employee_list/create_employee_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/ai/employee/employee_list/create_employee_controller.h"
#include "app/view/desktop/ai/employee/employee_list/employee_list_controller.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_button.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/view/desktop/settings/devices/device_labels.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/table/table_scroll_bar.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// Looked up on every call, not stored, so that the followTheme callbacks read the tokens current
// at that moment.
const DesktopLayoutTokens &dialogTokens()
{
    return DesktopLayoutTokens::current();
}

QIcon modelDot(const QColor &colour)
{
    // A dot 6 wide with 3 free on each side fills the 12 by 12 icon; the transparent fill is
    // needed because a new pixmap has undefined content.
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(3, 3, 6, 6));
    // Painting has to end before the pixmap is handed to the icon.
    p.end();
    return QIcon(pixmap);
}

void setTextColour(QWidget *w, const QColor &colour)
{
    // Changes a copy of the widget's own palette, so the other colour roles stay as they are.
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, colour);
    w->setPalette(palette);
}

} // namespace

CreateEmployeeDialog::CreateEmployeeDialog(CreateEmployeeController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    // As a child the controller is deleted together with the dialog.
    _controller->setParent(this);
    _body = new QStackedWidget;
    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    _spinner = new ProgressRing(loading);
    loadingLayout->addWidget(_spinner, 0, Qt::AlignCenter);
    // The spinner has to be added first: _rebuild shows it as page 0.
    _body->addWidget(loading);
    _form = _buildForm();
    _body->addWidget(_form);

    _cancel = EmployeeDetailStyle::secondaryButton(kCancel);
    _create = EmployeeDetailStyle::primaryButton(kCreate);
    connect(_cancel, &QPushButton::clicked, this, [this] { Q_EMIT closed(); });
    // The returned task is dropped on purpose of the flow: a QCoro coroutine starts at once and
    // runs on without it.
    connect(_create, &QPushButton::clicked, this, [this] { _controller->submit(); });

    DesktopDialogFrameOptions options;
    options.title = kTitle;
    options.icon = QStringLiteral("smart_toy");
    options.width = kWidth;
    options.height = kHeight;
    options.actions = {_cancel, _create};
    options.onClose = [this] { Q_EMIT closed(); };
    _frame = new DesktopDialogFrame(_body, options);
    // At its nominal height the frame cut the model selector off under the
    // actions; it grows to hold the whole form, device hint included.
    const int chrome = _frame->layout()->sizeHint().height() - _body->sizeHint().height();
    // The cast holds because _buildForm returns its QScrollArea. The inner widget is asked, since
    // a scroll area limits its own size hint and would not report the full form.
    const int formHeight = static_cast<QScrollArea *>(_form)->widget()->sizeHint().height();
    // The chrome is what the frame needs besides the body. With a chrome of 120 a form of 430
    // gives 550, while a form of 300 stays at kHeight, 520.
    _frame->setFixedHeight(std::max(kHeight, chrome + formHeight));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_frame);

    // These connections must be in place before loadResources, which emits viewUpdated before its
    // first wait.
    connect(_controller, &CreateEmployeeController::viewUpdated, this, [this] { _rebuild(); });
    connect(_controller, &CreateEmployeeController::closeRequested, this, [this] { Q_EMIT closed(); });
    connect(_controller, &CreateEmployeeController::toastRequested, this,
            [this](const QString &text) { Toast::show(this, text); });
    _controller->loadResources();
    // The load may still be running or already be over; this shows whichever state it has reached.
    _rebuild();
}

void CreateEmployeeDialog::open(QWidget *context, CreateEmployeeController *controller)
{
    // Created without a parent and then handed to the host that presents it.
    auto *dialog = new CreateEmployeeDialog(controller);
    QPointer<DesktopDialogHost> host = new DesktopDialogHost(context, dialog);
    // The cancel button, the frame's close action and an accepted form all arrive here through the
    // one signal.
    connect(dialog, &CreateEmployeeDialog::closed, host, [host] {
        if (host)
            host->dismiss();
    });
    showDesktopDialog(host);
}

bool CreateEmployeeDialog::showsForm() const
{
    return _body->currentWidget() == _form;
}

QWidget *CreateEmployeeDialog::_buildGroupLabel(const QString &text)
{
    auto *label = new QLabel(text);
    // Font and colour are set here and again in the callback for theme changes; both places must
    // be changed together.
    label->setFont(dialogTokens().font(12, QFont::Bold));
    setTextColour(label, dialogTokens().neutralMutedColor());
    followTheme(label, [label] {
        label->setFont(dialogTokens().font(12, QFont::Bold));
        setTextColour(label, dialogTokens().neutralMutedColor());
    });
    return label;
}

QWidget *CreateEmployeeDialog::_buildFieldShell(const QString &label, QWidget *control)
{
    auto *shell = new QWidget;
    auto *column = new QVBoxLayout(shell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *title = new QLabel(label);
    title->setFont(dialogTokens().font(12, QFont::DemiBold));
    setTextColour(title, dialogTokens().neutralMutedColor());
    // The buddy ties the caption to its input, and the accessible name below gives a screen reader
    // the same text when the control gets focus.
    title->setBuddy(control);
    followTheme(title, [title] {
        title->setFont(dialogTokens().font(12, QFont::DemiBold));
        setTextColour(title, dialogTokens().neutralMutedColor());
    });
    column->addWidget(title);
    column->addWidget(control);
    control->setAccessibleName(label);
    return shell;
}

// Expects items without a parent; adding them to the layout makes them children of the section,
// stacked in list order.
QWidget *CreateEmployeeDialog::_buildFormSection(const QString &title, const QList<QWidget *> &items)
{
    auto *section = new QWidget;
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(_buildGroupLabel(title));
    for (QWidget *item : items)
        column->addWidget(item);
    return section;
}

QWidget *CreateEmployeeDialog::_buildForm()
{
    _name = new QLineEdit;
    _name->setPlaceholderText(kNameHint);
    _name->setMinimumHeight(36);
    // The controller always has the current text, untrimmed. Nothing writes it back into the
    // field, so a rebuild does not disturb typing.
    connect(_name, &QLineEdit::textChanged, this, [this](const QString &text) { _controller->name = text; });

    _description = new QPlainTextEdit;
    _description->setPlaceholderText(kDescriptionHint);
    _description->setAccessibleName(kDescriptionLabel);
    // Tab moves on to the next field instead of inserting a tab character.
    _description->setTabChangesFocus(true);
    // Three lines of text plus 18 for the surroundings: a line spacing of 16 gives a height of 66.
    _description->setFixedHeight(QFontMetrics(_description->font()).lineSpacing() * 3 + 18);
    connect(_description, &QPlainTextEdit::textChanged, this,
            [this] { _controller->description = _description->toPlainText(); });

    _devices = new QComboBox;
    _devices->setPlaceholderText(kDeviceHint);
    _devices->setMinimumHeight(36);
    // `activated` fires for choices by the user only. The setCurrentIndex calls of the dropdown
    // builders do not trigger it and so cannot overwrite the controller's choice.
    connect(_devices, &QComboBox::activated, this, [this](int index) {
        // The automatic row carries an invalid QVariant, which turns into no device.
        const QVariant id = _devices->itemData(index);
        _controller->selectDevice(id.isValid() ? std::optional<QString>(id.toString()) : std::nullopt);
    });
    _deviceHint = new QLabel;
    _deviceHint->setFont(dialogTokens().font(11));
    // Measured with the form while still empty, so the dialog has room for it.
    _deviceHint->setMinimumHeight(QFontMetrics(_deviceHint->font()).height());
    setTextColour(_deviceHint, dialogTokens().neutralFaintColor());
    followTheme(_deviceHint, [this] {
        _deviceHint->setFont(dialogTokens().font(11));
        setTextColour(_deviceHint, dialogTokens().neutralFaintColor());
    });
    auto *deviceBox = new QWidget;
    auto *deviceColumn = new QVBoxLayout(deviceBox);
    deviceColumn->setContentsMargins(0, 0, 0, 0);
    deviceColumn->setSpacing(8);
    deviceColumn->addWidget(_buildFieldShell(kDeviceLabel, _devices));
    deviceColumn->addWidget(_deviceHint);

    _models = new QComboBox;
    _models->setPlaceholderText(kModelHint);
    _models->setMinimumHeight(36);
    // The width follows the minimum of 12 characters set below, not the longest entry, so a long
    // model name does not widen the form.
    _models->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _models->setMinimumContentsLength(12);
    connect(_models, &QComboBox::activated, this, [this](int index) {
        // Rows carry their index in aiConfigs. The default row has no data and becomes -1, which
        // the range check turns into no model.
        const int config = _models->itemData(index).isValid() ? _models->itemData(index).toInt() : -1;
        const auto &configs = _controller->listController()->aiConfigs;
        _controller->selectAiConfig(
            config >= 0 && config < configs.size() ? std::optional<AIConfigInfo>(configs[config]) : std::nullopt);
    });

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    // Room for the scroll bar beside the fields.
    column->setContentsMargins(0, 0, 12, 0);
    column->setSpacing(16);
    column->addWidget(_buildFormSection(
        kBasics, {_buildFieldShell(kNameLabel, _name), _buildFieldShell(kDescriptionLabel, _description)}));
    column->addWidget(_buildFormSection(kDeviceSection, {deviceBox}));
    column->addWidget(_buildFormSection(kModelSection, {_buildFieldShell(kModelLabel, _models)}));
    // The last selector scrolls fully into view above the actions.
    column->addSpacing(8);
    column->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the width of the viewport, which is why no horizontal scroll bar is
    // needed.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A slim thumb in the theme's line colour instead of the platform's arrow bar.
    auto *bar = new TableScrollBar(Qt::Vertical, dialogTokens().neutralLineColor(0.35), 6, scroll);
    followTheme(bar, [bar] { bar->setThumbColour(dialogTokens().neutralLineColor(0.35)); });
    scroll->setVerticalScrollBar(bar);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    // Must come after setWidget, which switches the background fill on for the widget it is given.
    content->setAutoFillBackground(false);
    return scroll;
}

void CreateEmployeeDialog::_buildDeviceDropdown()
{
    // Rebuilt from scratch; the choice itself lives in the controller and is applied again at the
    // end.
    _devices->clear();
    const DesktopLayoutTokens &t = dialogTokens();
    _devices->addItem(EmployeeDetailStyle::glyphIcon(QStringLiteral("auto_awesome"), 16, t.primaryStrongColor()),
                      kAutoDevice, QVariant());
    auto *list = _controller->listController();
    const QList<agent::LanDeviceInfo> devices = list ? list->onlineDevices : QList<agent::LanDeviceInfo>();
    // Two devices of one name are told apart by their system or address, not by the icon alone.
    const QStringList names = device_labels::selectorNames(devices);
    for (qsizetype i = 0; i < devices.size(); ++i) {
        const agent::LanDeviceInfo &device = devices[i];
        _devices->addItem(
            EmployeeDetailStyle::glyphIcon(CreateEmployeeController::getDeviceIcon(device), 16, t.primaryStrongColor()),
            names[i], device.id);
    }
    // Row 0 is the automatic one, so the first device sits in row 1. findData gives -1 for an
    // unknown id, which max turns into row 0.
    const int index = _controller->selectedDeviceId ? _devices->findData(*_controller->selectedDeviceId) : 0;
    _devices->setCurrentIndex(std::max(0, index));
}

void CreateEmployeeDialog::_buildAiModelDropdown()
{
    _models->clear();
    const DesktopLayoutTokens &t = dialogTokens();
    _models->addItem(EmployeeDetailStyle::glyphIcon(QStringLiteral("auto_awesome"), 16, t.primaryStrongColor()),
                     kDefaultModel, QVariant());
    auto *list = _controller->listController();
    const QList<AIConfigInfo> configs = list ? list->aiConfigs : QList<AIConfigInfo>();
    // Row 0, the default model, stays selected unless a config matches.
    int selected = 0;
    for (int i = 0; i < configs.size(); ++i) {
        const AIConfigInfo &c = configs[i];
        _models->addItem(modelDot(CreateEmployeeController::getModelColor(t, c)),
                         c.name + QStringLiteral(" (") + c.model.value_or(QString()) + QStringLiteral(")"), i);
        // Matched by uuid, not by position. The default row shifts the configs by one, so the
        // config at index 2 is in row 3.
        if (_controller->selectedAiConfig && _controller->selectedAiConfig->uuid == c.uuid)
            selected = i + 1;
    }
    _models->setCurrentIndex(selected);
}

// The hint is filled only if the chosen id is among the online devices. Automatic assignment gives
// an empty text, and the label is hidden.
void CreateEmployeeDialog::_refreshDeviceHint()
{
    QString hint;
    auto *list = _controller->listController();
    if (_controller->selectedDeviceId && list)
        for (const agent::LanDeviceInfo &device : list->onlineDevices)
            if (device.id == *_controller->selectedDeviceId)
                hint = CreateEmployeeController::getDeviceSubtitle(device);
    _deviceHint->setText(hint);
    _deviceHint->setVisible(!hint.isEmpty());
}

void CreateEmployeeDialog::_rebuild()
{
    const bool loading = _controller->isLoading();
    if (loading) {
        _body->setCurrentIndex(0);
        // Remembers that the lists may have changed, so the next pass without loading fills the
        // selectors again.
        _wasLoading = true;
        return;
    }
    // Has to be read before the form is made current below.
    const bool first = _body->currentWidget() != _form;
    // A mere choice also ends up here through viewUpdated. It leaves the selectors alone and only
    // renews the hint; clearing a selector on each pick would be needless work.
    if (first || _wasLoading) {
        _buildDeviceDropdown();
        _buildAiModelDropdown();
        _wasLoading = false;
    }
    _body->setCurrentWidget(_form);
    _refreshDeviceHint();
    if (first) {
        QPointer<QLineEdit> name = _name;
        // The form can become current while the constructor is still running, before the dialog is
        // on screen, so the focus waits for the next turn of the event loop. With `this` as
        // context the timer does nothing once the dialog is gone.
        QTimer::singleShot(0, this, [name] {
            if (name)
                name->setFocus(Qt::OtherFocusReason);
        });
    }
}

} // namespace tavrio
