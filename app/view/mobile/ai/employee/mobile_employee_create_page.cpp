/*
 * Shows a spinner while devices and models load, then a form whose values are passed to a list
 * controller to create an employee. The constructor builds the widgets and starts loadResources,
 * which fills both choice fields, picks their defaults and switches to the form. `_deviceId` and
 * `_config` hold the current choices: loading sets them first, the user's picks replace them, and
 * createEmployee sends them on. `_loading` and `_creating` block a second submission and drive the
 * button through updateButton. Both coroutines check after each wait that the page still exists.
 */
#include "app/view/mobile/ai/employee/mobile_employee_create_page.h"

#include "app/route/app_router.h"
#include "app/service/ai/ai_device_client.h"
#include "app/theme/theme_notifier.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/settings/devices/device_labels.h"
#include "app/view/mobile/ai/employee/mobile_employee_choice_field.h"
#include "app/view/mobile/ai/employee/mobile_employee_list_controller.h"
#include "app/view/mobile/ai/employee/mobile_employee_routes.h"
#include "app/view/mobile/ai/employee/mobile_employee_texts.h"
#include "app/view/mobile/user/kit/mobile_account_field.h"
#include "app/view/mobile/widgets/mobile_field_frame.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_section_label.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/app/toast.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

namespace texts = mobile_employee_texts;

namespace {

// The bar under the form: a 1-pixel top border in the outline colour.
class BottomBar final : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), MobileKitStyle::current().surface);
        p.fillRect(QRect(0, 0, width(), 1), MobileKitStyle::current().outlineVariant);
    }
};

// The form's fields share one box: corners of 8 and a 20-pt icon in front.
constexpr double kFieldRadius = 8;

// The description's text area in the box the name field draws: the kit's
// surface and outline, the primary outline while typing. The area's own
// frame and base stay off, so no platform colour shows through in dark mode.
QWidget *descriptionBox(QPlainTextEdit *area)
{
    // The icon sits on the first line, the text where the name field's starts.
    auto *frame = new MobileFieldFrame(
        area, QMargins(42, 6, 8, 6),
        {.radius = kFieldRadius, .icon = QStringLiteral("notes"), .iconBox = QRectF(12, 9, 22, 22)});
    area->setFrameShape(QFrame::NoFrame);
    area->viewport()->setAutoFillBackground(false);
    // Runs once now and again through followTheme, so anything taken from the theme's colours or
    // the font belongs in here and not beside it.
    const auto restyle = [frame, area] {
        const MobileKitStyle k = MobileKitStyle::current();
        area->setFont(MobileKitStyle::font(15));
        QPalette palette = area->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Text, k.onSurface);
        palette.setColor(QPalette::PlaceholderText, MobileKitStyle::withOpacity(k.onSurface, 0.45));
        palette.setColor(QPalette::Highlight, MobileKitStyle::withOpacity(k.primary, 0.3));
        palette.setColor(QPalette::HighlightedText, k.onSurface);
        area->setPalette(palette);
        area->viewport()->setPalette(palette);
        // Three text lines plus the document's margin above and below: a line spacing of 20 and a
        // margin of 4 give 3 * 20 + 2 * 4 = 68. The font has to be set before this, since the
        // height is measured from it.
        area->setFixedHeight(3 * QFontMetrics(area->font()).lineSpacing()
                             + 2 * int(area->document()->documentMargin()));
        frame->update();
    };
    restyle();
    followTheme(frame, restyle);
    return frame;
}

// The returned box has no parent yet; the layout it is added to takes it over, and the field with
// it.
QWidget *labelled(const QString &label, QWidget *field)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(
        new MobileText(label, MobileKitStyle::font(13, QFont::Medium), &MobileKitStyle::onSurfaceVariant));
    column->addWidget(field);
    return box;
}

// The id that loadResources looks for among the online devices to preselect this one. Without a
// client for the current space, the space's own id stands in.
QString localDeviceId()
{
    const AIDeviceClient *client = AIDeviceClient::forCurrentSpace();
    return client ? client->deviceId() : SpaceUtil::getCurrentSpaceId();
}

} // namespace

MobileEmployeeCreatePage::MobileEmployeeCreatePage(MobileEmployeeListController *shared, QWidget *parent)
    : QWidget(parent), _shared(shared)
{
    setObjectName(QStringLiteral("mobileEmployeeCreatePage"));
    setAccessibleName(texts::createEmployee);
    // The order of the pages matters: the spinner is added first as index 0 and the form second as
    // index 1, the index showForm switches to.
    _body = new QStackedWidget;
    auto *loading = new QWidget;
    auto *spin = new QVBoxLayout(loading);
    spin->addWidget(new MobileSpinner(28), 0, Qt::AlignCenter);
    _body->addWidget(loading);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *form = new QWidget;
    form->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);

    auto *intro = new QWidget;
    auto *introRow = new QHBoxLayout(intro);
    introRow->setContentsMargins(0, 0, 0, 0);
    introRow->setSpacing(12);
    introRow->addWidget(new MobileIconBox({QStringLiteral("person_add"), std::nullopt, std::nullopt, 48, 24}));
    introRow->addWidget(new MobileText(texts::intro, MobileKitStyle::font(14), &MobileKitStyle::onSurface, 0), 1);
    column->addWidget(new MobileSurfaceCard(intro, {}));

    column->addWidget(new MobileSectionLabel(texts::basicInfo));
    auto *basics = new QWidget;
    auto *basicColumn = new QVBoxLayout(basics);
    basicColumn->setContentsMargins(0, 0, 0, 0);
    basicColumn->setSpacing(12);
    _name = new MobileAccountField(
        {.label = texts::name, .hint = texts::nameHint, .icon = QStringLiteral("badge"), .radius = kFieldRadius});
    basicColumn->addWidget(labelled(texts::name, _name));
    _description = new QPlainTextEdit;
    _description->setAccessibleName(texts::description);
    _description->setPlaceholderText(texts::descriptionHint);
    // Tab moves on to the next field instead of typing a tab character into the description.
    _description->setTabChangesFocus(true);
    // A phone shows no scroll bar; three lines scroll by touch and wheel.
    _description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _description->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    basicColumn->addWidget(labelled(texts::description, descriptionBox(_description)));
    column->addWidget(new MobileSurfaceCard(basics, {}));

    column->addWidget(new MobileSectionLabel(texts::runConfig));
    auto *run = new QWidget;
    auto *runColumn = new QVBoxLayout(run);
    runColumn->setContentsMargins(0, 0, 0, 0);
    runColumn->setSpacing(12);
    _devices = new MobileEmployeeChoiceField(
        {.label = texts::device, .hint = texts::deviceHint, .icon = QStringLiteral("devices"), .radius = kFieldRadius});
    _models = new MobileEmployeeChoiceField(
        {.label = texts::model, .hint = texts::modelHint, .icon = QStringLiteral("smart_toy"), .radius = kFieldRadius});
    runColumn->addWidget(labelled(texts::device, _devices));
    runColumn->addWidget(labelled(texts::model, _models));
    column->addWidget(new MobileSurfaceCard(run, {}));
    column->addStretch(1);
    scroll->setWidget(form);
    _body->addWidget(scroll);

    auto *bar = new BottomBar;
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(10, 10, 10, 10);
    _create = new MobileFilledButton(texts::create);
    _create->setAccessibleName(texts::create);
    // The button carries a layout of its own so that the ring sits in its centre, where the text
    // is otherwise. updateButton empties the text whenever it shows the ring, so the two do not
    // overlap.
    auto *buttonRow = new QHBoxLayout(_create);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    _ring = new MobileSpinner(16);
    _ring->hide();
    buttonRow->addWidget(_ring, 0, Qt::AlignCenter);
    barRow->addWidget(_create);

    MobileSettingsScaffold::Options options;
    options.title = texts::createEmployee;
    options.body = _body;
    options.bottom = bar;
    options.onBack = [] { MobileEmployeeRoutes::pop(); };
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new MobileSettingsScaffold(options));

    // `activated` reports a pick by the user and not a setCurrentIndex from code, which is why
    // loadResources sets `_deviceId` and `_config` itself. The automatic row was added without
    // data, so its null id becomes an empty choice.
    connect(_devices, &QComboBox::activated, this, [this](int index) {
        const QVariant id = _devices->itemData(index);
        _deviceId = id.isNull() ? std::nullopt : std::optional<QString>(id.toString());
    });
    connect(_models, &QComboBox::activated, this, [this](int index) {
        // Row 0 is the default model, so rows are one ahead of `_configs`: with three
        // configurations row 3 is `_configs[2]`, and row 0 or anything past the end means no
        // configuration.
        _config = index > 0 && index <= _configs.size() ? std::optional(_configs[index - 1]) : std::nullopt;
    });
    connect(_create, &QAbstractButton::clicked, this, [this] { createEmployee(); });
    // `_loading` starts as true, so this disables the button until the resources are there.
    // loadResources comes last because its task starts running at once and touches the widgets
    // built above.
    updateButton();
    loadResources();
}

MobileEmployeeCreatePage::~MobileEmployeeCreatePage() = default;

// Returns the opener's controller while it lives, otherwise one made on first need and reused
// afterwards. The answer can therefore change across a wait, so ask again instead of keeping the
// pointer. The page is the parent of its own controller and deletes it.
MobileEmployeeListController *MobileEmployeeCreatePage::controller()
{
    if (_shared)
        return _shared.data();
    if (!_own) {
        _own = new MobileEmployeeListController(nullptr, nullptr, this);
        // Nobody else listens to a controller of this page's own.
        connect(_own, &MobileEmployeeListController::toastRequested, this,
                [this](const QString &text) { Toast::show(this, text); });
    }
    return _own;
}

// Derives the button's whole state from `_loading` and `_creating`; call it after changing either
// flag, as nothing else refreshes the button.
void MobileEmployeeCreatePage::updateButton()
{
    _create->setEnabled(!_loading && !_creating);
    _create->setText(_creating ? QString() : texts::create);
    _ring->setVisible(_creating);
}

QCoro::Task<void> MobileEmployeeCreatePage::loadResources()
{
    // Page and controller can both be destroyed during the wait, and independently of each other.
    // The weak pointers tell which is left; no member may be touched before `self` has been
    // checked.
    QPointer<MobileEmployeeCreatePage> self(this);
    QPointer<MobileEmployeeListController> list(controller());
    co_await list->loadCreateEmployeeResources();
    if (!self)
        co_return;
    if (!list) {
        // The opener went while it loaded: this page's own controller loads.
        list = controller();
        // A second wait needs a second check. Here the list belongs to the page, so it normally
        // goes only when the page does.
        co_await list->loadCreateEmployeeResources();
        if (!self || !list)
            co_return;
    }
    const QString local = localDeviceId();
    _devices->clear();
    _devices->addItem(texts::autoAssign);
    // Matches the row just added: the first item put into an empty combo box becomes current, so
    // automatic assignment stays the choice unless the loop finds the local device.
    _deviceId.reset();
    const QList<agent::LanDeviceInfo> devices = list->onlineDevices();
    // Two devices of one name are told apart by their system or address.
    const QStringList names = device_labels::selectorNames(devices);
    for (qsizetype i = 0; i < devices.size(); ++i) {
        const agent::LanDeviceInfo &device = devices[i];
        _devices->addItem(names[i], device.id);
        // The first device with the local id wins. The row just added is the last one, so for
        // `devices[2]` the count is 4 and row 3 is selected; using `i` directly would be one short
        // because of the automatic row.
        if (!_deviceId && device.id == local) {
            _deviceId = device.id;
            _devices->setCurrentIndex(_devices->count() - 1);
        }
    }
    // Kept as the page's own copy, because the handler of `_models` looks rows up in it later,
    // when the controller's list may have changed or gone.
    _configs = list->aiConfigs();
    _models->clear();
    _models->addItem(texts::defaultModel);
    for (const AIConfigInfo &config : _configs)
        _models->addItem(config.name + QStringLiteral(" (") + config.model.value_or(QString()) + QStringLiteral(")"));
    _config.reset();
    // Prefers the first configuration marked as selected and falls back to the first in the list,
    // so the default-model row is preselected only when there are no configurations. If the second
    // of three is marked, `chosen` is 1 and row 2 becomes current.
    if (!_configs.isEmpty()) {
        int chosen = 0;
        for (int i = 0; i < _configs.size(); ++i) {
            if (_configs[i].isSelected) {
                chosen = i;
                break;
            }
        }
        _config = _configs[chosen];
        _models->setCurrentIndex(chosen + 1);
    }
    // Cleared only after the choices are set, so the button cannot submit a half-filled form.
    _loading = false;
    updateButton();
    showForm();
}

void MobileEmployeeCreatePage::showForm()
{
    _body->setCurrentIndex(1);
    _name->setFocus();
}

QCoro::Task<void> MobileEmployeeCreatePage::createEmployee()
{
    // The flags are checked here as well as on the button, since this method is public and can be
    // called without a click.
    if (_loading || _creating)
        co_return;
    const QString name = _name->text().trimmed();
    if (name.isEmpty()) {
        Toast::show(this, texts::enterName);
        co_return;
    }
    QPointer<MobileEmployeeCreatePage> self(this);
    // Set before the wait, so that a second call during it returns at the check above.
    _creating = true;
    updateButton();
    const QString description = _description->toPlainText().trimmed();
    // A description of nothing but spaces is empty after trimming and is sent as no description.
    // An empty `_deviceId` or `_config` likewise stands for the automatic device or the default
    // model.
    co_await controller()->createEmployee(name, description.isEmpty() ? std::nullopt : std::optional(description),
                                          _deviceId, _config);
    if (!self)
        co_return;
    _creating = false;
    updateButton();
    // The page may have been hidden while the employee was being created; then the route is left
    // as it is.
    if (isVisible())
        MobileEmployeeRoutes::pop();
}

} // namespace tavrio
