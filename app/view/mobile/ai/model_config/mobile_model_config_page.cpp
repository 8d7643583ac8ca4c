/*
 * Draws the mobile page for model configurations as a stack of three views (a spinner, a card list
 * and an edit form) and leaves the page's state in the controller. build() makes the lasting shell
 * once; rebuild() then reads the controller and picks the view. The contents of the list and the
 * form are made anew only when a key string computed from the controller's state differs from the
 * one stored at the last build, so typing doesn't destroy the field being typed in. Taps and edits
 * go straight to controller methods, and the page shows their effect at the next rebuild().
 */
#include "app/view/mobile/ai/model_config/mobile_model_config_page.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/view/desktop/settings/ai/widgets/ai_action_button.h"
#include "app/view/desktop/settings/ai/widgets/ai_form_field.h"
#include "app/view/desktop/settings/ai/widgets/ai_platform_chip.h"
#include "app/view/desktop/settings/ai/widgets/ai_result_box.h"
#include "app/view/desktop/settings/ai/widgets/flow_row.h"
#include "app/view/desktop/settings/ai/widgets/glyph.h"
#include "app/view/mobile/ai/model_config/mobile_model_config_card.h"
#include "app/view/mobile/ai/model_config/mobile_model_config_texts.h"
#include "app/view/mobile/widgets/mobile_bottom_bar.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "ui_kit/utils/link_opener.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace texts = mobile_model_config_texts;

namespace {

constexpr int kGap = 12;

// Returned without a parent; the stack takes ownership when the area is added to it. The resizable
// content follows the viewport's size, which is what lets the stretches inside the list and the
// form work.
QScrollArea *scrollArea()
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A phone shows no scroll bar; the wheel and drags still scroll.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

// The rebuilt content replaces the old one, which goes later: the control
// whose tap caused the rebuild is still inside its own signal.
void replaceContent(QScrollArea *scroll, QWidget *content)
{
    // takeWidget() must come before setWidget(), which would delete the previous content on the
    // spot. Once taken, the old widget belongs to the caller, so it is hidden here and left to the
    // event loop to delete. On the first call there is nothing to take.
    if (QWidget *old = scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    scroll->setWidget(content);
}

// Installs the layout on the box, so widgets added to it become the box's children and are deleted
// with it. Margins start at zero; callers that need a border set their own afterwards.
QVBoxLayout *column(QWidget *box, int spacing = 8)
{
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

MobileText *heading(const QString &text)
{
    return new MobileText(text, MobileKitStyle::font(14, QFont::DemiBold), &MobileKitStyle::onSurface);
}

// A rounded tint of the platform's colour behind the platform tag.
class TintBox final : public QWidget
{
public:
    TintBox(QColor colour, QWidget *parent = nullptr) : QWidget(parent), _colour(colour) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The pen is 1 wide and centred on the path, so half a pixel of inset keeps the whole
        // border inside the widget. On a box 100 wide the path runs from 0.5 to 99.5 and the
        // stroke covers 0 to 1 and 99 to 100; without the inset its outer half would be clipped.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        p.fillPath(path, MobileKitStyle::withOpacity(_colour, 0.08));
        p.setPen(QPen(MobileKitStyle::withOpacity(_colour, 0.2), 1));
        p.drawPath(path);
    }

private:
    QColor _colour;
};

} // namespace

// The close request is connected before initialize(), so one raised while that runs already finds
// its slot.
MobileModelConfigPage::MobileModelConfigPage(MobileModelConfigController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileModelConfigPage"));
    setAccessibleName(texts::kTitle);
    QPointer<MobileModelConfigPage> self(this);
    connect(controller, &MobileModelConfigController::closeRequested, this, [self] {
        if (self)
            self->close();
    });
    initialize();
}

// Leaves through the route history rather than by closing the widget. The controller's close
// request and the back button on the list both end here.
void MobileModelConfigPage::close()
{
    GlobalRouteHistoryService::instance().goBack(this);
}

// Makes the parts that live as long as the page; the list and form areas stay empty until
// rebuild() fills them. That call comes last because it touches the scaffold's title, the add
// button, the footer and the stack.
void MobileModelConfigPage::build()
{
    QPointer<MobileModelConfigPage> self(this);
    _stack = new QStackedWidget;
    _loading = new QWidget;
    column(_loading)->addWidget(new MobileSpinner(28), 0, Qt::AlignCenter);
    _stack->addWidget(_loading);
    _listScroll = scrollArea();
    _stack->addWidget(_listScroll);
    _formScroll = scrollArea();
    _stack->addWidget(_formScroll);

    _add = new MobileIconButton(QStringLiteral("add"), texts::kNewConfig);
    _add->setToolTip(texts::kNewConfig);
    connect(_add, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->controller()->enterCreateMode();
    });

    _footer = new MobileBottomBar;
    auto *row = new QHBoxLayout(_footer);
    row->setContentsMargins(16, 10, 16, 12);
    row->setSpacing(kGap);
    _testButton = new AIActionButton(texts::kTest, QStringLiteral("swap_horiz"), AIActionButton::Variant::outlined);
    _saveButton = new AIActionButton(texts::kSave, QString(), AIActionButton::Variant::filled);
    for (AIActionButton *b : {_testButton, _saveButton}) {
        b->setMinimumHeight(44);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(b, 1);
    }
    // The returned task is dropped in this slot and the next one. A QCoro coroutine starts at once
    // and runs on without its Task object, so nothing has to hold it; progress comes back through
    // isTestingConnection and isSaving, which rebuild() reads.
    connect(_testButton, &QPushButton::clicked, this, [self] {
        if (self)
            self->controller()->testConnection();
    });
    connect(_saveButton, &QPushButton::clicked, this, [self] {
        if (self)
            self->controller()->saveConfig();
    });

    MobileSettingsScaffold::Options options;
    options.title = texts::kTitle;
    options.body = _stack;
    options.actions = {_add};
    options.bottom = _footer;
    options.onBack = [self] {
        if (!self)
            return;
        // Back works in two levels: from the form it only ends the edit, and from the list it
        // leaves the page.
        if (self->controller()->isEditing)
            self->controller()->cancelEdit();
        else
            self->close();
    };
    _scaffold = new MobileSettingsScaffold(options);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scaffold);
    rebuild();
}

// Brings the page in line with the controller and may be called any number of times. Title and
// button visibility are set on each call, while list and form are built again only when their key
// changed.
void MobileModelConfigPage::rebuild()
{
    // The stack is the first thing build() creates, so a null one means there is no page to update
    // yet.
    if (!_stack)
        return;
    const MobileModelConfigController *c = controller();
    // Three cases: no edit shows the page title, an edit with a configuration shows the edit
    // title, and an edit without one is a new configuration.
    const QString title = !c->isEditing ? texts::kTitle : c->editingConfig ? texts::kEditTitle : texts::kCreateTitle;
    _scaffold->topBar()->titleText()->setText(title);
    _add->setVisible(!c->isEditing);
    _footer->setVisible(c->isEditing && !c->isLoadingConfigs);
    // Loading wins over both other views and returns before either key is touched. If loading
    // brings back the same list, the cards already built are shown again.
    if (c->isLoadingConfigs) {
        _stack->setCurrentWidget(_loading);
        return;
    }
    if (!c->isEditing) {
        // formKey() never returns an empty string, so an empty stored key forces a new form the
        // next time one is opened, even when it would have the same structure as the last.
        _formKey.clear();
        if (listKey() != _listKey)
            buildList();
        _stack->setCurrentWidget(_listScroll);
        return;
    }
    // Clearing the list's key does the same for the way back: the cards are made anew after each
    // stay in the form, which also picks up edits to values that listKey() leaves out.
    _listKey.clear();
    _testButton->setText(c->isTestingConnection ? texts::kTesting : texts::kTest);
    _testButton->setBusy(c->isTestingConnection);
    _testButton->setEnabled(!c->isTestingConnection);
    _saveButton->setBusy(c->isSaving);
    _saveButton->setText(c->isSaving ? QString() : texts::kSave);
    _saveButton->setEnabled(!c->isSaving);
    _stack->setCurrentWidget(_formScroll);
    // A changed key means other widgets are needed. buildForm() fills them from the controller
    // itself, so the field update below isn't needed in that case.
    if (formKey() != _formKey) {
        buildForm();
        return;
    }
    // Same structure: the fields only follow texts the controller set itself.
    const std::pair<AIFormField *, const QString *> fields[] = {{_nameField, &c->form.name},
                                                                {_keyField, &c->form.apiKey},
                                                                {_urlField, &c->form.baseUrl},
                                                                {_modelField, &c->form.model}};
    // A null pointer means the current form has no such field, for example no key field under
    // Ollama or no name field while the advanced section is closed. clearFormPointers() is what
    // makes this test reliable.
    for (const auto &[field, text] : fields)
        if (field)
            field->setText(*text);
    // The key's visibility isn't part of formKey(), so it is applied to the existing field here
    // and the form isn't rebuilt for it.
    if (_keyField)
        _keyField->setRevealed(c->showApiKey);
}

// Sums up what the cards depend on. A configuration "a" named "Home" of type 0, without model or
// address, gives "a|Home|0|||0#"; when its test starts the end turns into "1#" and the list is
// rebuilt with that card marked as testing. Anything else a card is to follow has to be added
// here.
QString MobileModelConfigPage::listKey() const
{
    const MobileModelConfigController *c = controller();
    QStringList parts;
    for (const AIConfigInfo &config : c->configs)
        parts << config.uuid + u'|' + config.name + u'|' + QString::number(int(config.type)) + u'|'
                     + config.model.value_or(QString()) + u'|' + config.baseUrl.value_or(QString()) + u'|'
                     + (c->isTestingConfig(config.uuid) ? u'1' : u'0');
    // The closing mark keeps the key of an empty list ("#") apart from the cleared key ("").
    // Without it the first rebuild() with no configurations would see two equal strings and never
    // build the empty state.
    return parts.join(u'\n') + QStringLiteral("#");
}

// Describes the form's structure, not its texts: name, key and address are left out, because a
// rebuild at each keystroke would replace the field in use. A value that adds, removes or relabels
// widgets belongs in here.
QString MobileModelConfigPage::formKey() const
{
    const MobileModelConfigController *c = controller();
    const AIConfigForm &f = c->form;
    // The provider type is joined to the preset's id so that presets with one id but different
    // protocols still give different keys. With useCustomModel set, "free" stands in for the model
    // name, so typing a model leaves the key alone, while picking another one from the list
    // changes it. "-" marks an absent value and so differs from an empty text.
    QStringList parts{c->editingConfig ? c->editingConfig->uuid : QStringLiteral("new"),
                      f.selectedPreset ? f.selectedPreset->id + QString::number(int(f.selectedPreset->providerType))
                                       : QString(),
                      f.useCustomModel ? QStringLiteral("free") : f.model,
                      f.showAdvanced ? QStringLiteral("adv") : QString(),
                      c->showMorePlatforms ? QStringLiteral("more") : QString(),
                      f.reasoningEffort.value_or(QStringLiteral("-")),
                      c->testMessage.value_or(QStringLiteral("-")),
                      c->testSuccess ? QString::number(int(*c->testSuccess)) : QStringLiteral("-")};
    return parts.join(u'\n');
}

void MobileModelConfigPage::buildList()
{
    // Stored before building, so the next rebuild() with unchanged configurations finds equal keys
    // and keeps these cards. The card pointers are dropped as well, since their widgets go away
    // with the old content.
    _listKey = listKey();
    _cards.clear();
    _empty = nullptr;
    QPointer<MobileModelConfigPage> self(this);
    auto *inner = new QWidget;
    _rows = column(inner, 8);
    _rows->setContentsMargins(16, 12, 16, 16);
    const MobileModelConfigController *c = controller();
    if (c->configs.isEmpty()) {
        _empty = new QWidget;
        auto *box = column(_empty, 12);
        auto *robot = new QWidget;
        robot->setFixedSize(48, 48);
        // Together with the stretch of 2 at the end this sets the group above the middle: of 300
        // spare pixels, 100 go above it and 200 below. It needs the full height, which the stretch
        // given to _empty in _rows provides.
        box->addStretch(1);
        auto *icon = ai_glyph::label(QStringLiteral("smart_toy"), 48,
                                     MobileKitStyle::withOpacity(MobileKitStyle::current().onSurfaceVariant, 0.5));
        box->addWidget(icon, 0, Qt::AlignHCenter);
        delete robot;
        auto *label = new MobileText(texts::kEmpty, MobileKitStyle::font(15), &MobileKitStyle::onSurfaceVariant);
        label->setAlignment(Qt::AlignHCenter);
        box->addWidget(label);
        auto *create = new AIActionButton(texts::kNewConfig, QStringLiteral("add"), AIActionButton::Variant::outlined);
        create->setAccessibleName(texts::kNewConfig);
        connect(create, &QPushButton::clicked, this, [self] {
            if (self)
                self->controller()->enterCreateMode();
        });
        box->addWidget(create, 0, Qt::AlignHCenter);
        box->addStretch(2);
        _rows->addWidget(_empty, 1);
    } else {
        for (const AIConfigInfo &config : c->configs) {
            MobileModelConfigCard::Actions actions;
            // Each callback holds its own copy of the configuration, because the controller's list
            // may be replaced while the card still exists; a reference into that list would
            // dangle.
            actions.onSelect = [self, config] {
                if (self)
                    self->controller()->choose(config);
            };
            actions.onTest = [self, config] {
                if (self)
                    self->controller()->testConfig(config);
            };
            actions.onEdit = [self, config] {
                if (self)
                    self->controller()->enterEditMode(config);
            };
            actions.onDelete = [self, config] {
                if (self)
                    self->confirmDelete(config);
            };
            // Without a current uuid no card is marked as the current one.
            const bool current = c->currentConfigUuid() && *c->currentConfigUuid() == config.uuid;
            auto *card = new MobileModelConfigCard(config, current, c->isTestingConfig(config.uuid), actions);
            _cards.append(card);
            _rows->addWidget(card);
        }
        // Takes up the height left over, so that a few cards stay at the top at their own size.
        _rows->addStretch(1);
    }
    inner->setAutoFillBackground(false);
    replaceContent(_listScroll, inner);
}

// The configuration is taken by value so that it lives in the coroutine's frame. While the dialog
// is open the list may be rebuilt, and the card whose callback started this would take its copy
// along.
QCoro::Task<void> MobileModelConfigPage::confirmDelete(AIConfigInfo config)
{
    QPointer<MobileModelConfigPage> self(this);
    const std::optional<bool> answer = co_await DesktopConfirmDialog::show(this, texts::kConfirmDeleteTitle,
                                                                           texts::confirmDeleteMessage(config.name),
                                                                           texts::kDelete, texts::kCancel, true);
    // The page may have been destroyed during the wait, so self is tested before anything else. A
    // dialog that ended without an answer counts as a no.
    if (!self || !answer || !*answer)
        co_return;
    co_await self->controller()->deleteConfig(config);
}

// Forgets the widgets of the form about to be replaced. The section builders then set only the
// pointers of widgets they really create, so the rest stay null and rebuild() skips them.
void MobileModelConfigPage::clearFormPointers()
{
    _chips.clear();
    _protocols.clear();
    _nameField = _keyField = _urlField = _modelField = nullptr;
    _modelCombo = _reasoningCombo = nullptr;
    _result = nullptr;
    _advanced = nullptr;
}

// Builds the whole form from the controller's state: the platform choice first, then the fields
// for the chosen preset, then the last test result. With no preset chosen there are no fields.
void MobileModelConfigPage::buildForm()
{
    _formKey = formKey();
    // Read before the content is swapped, since new content gives the scroll bar a new range and
    // can move it. The timer below puts the value back, so opening a section doesn't make the page
    // jump.
    const int scrolled = _formScroll->verticalScrollBar()->value();
    clearFormPointers();
    const MobileModelConfigController *c = controller();
    auto *inner = new QWidget;
    auto *layout = column(inner, 16);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(platformSection());
    if (const auto &preset = c->form.selectedPreset)
        layout->addWidget(preset->isCustom ? customForm(*preset) : presetForm(*preset));
    // A message without a verdict is shown as a failure.
    std::optional<std::pair<QString, bool>> result;
    if (c->testMessage) {
        result = std::pair(*c->testMessage, c->testSuccess.value_or(false));
        _result = new AIResultBox(true);
        _result->setResult(result->first, result->second);
        layout->addWidget(_result);
    }
    // A result that just arrived lies below the fields, often under the
    // bottom bar's edge: it is scrolled into view, once.
    const bool reveal = result && result != _shownResult;
    // Remembers what this build shows, including nothing at all. Rebuilding for another reason
    // with the same result therefore doesn't scroll again, while the same result does once a build
    // without any message has come between.
    _shownResult = result;
    layout->addStretch(1);
    inner->setAutoFillBackground(false);
    replaceContent(_formScroll, inner);
    // Delayed to the next pass of the event loop, because the new content has not been laid out
    // yet. The scroll area as context drops the call if the area is destroyed first, and the
    // guarded pointers cover a result box that another rebuild has already replaced.
    QTimer::singleShot(0, _formScroll,
                       [scroll = QPointer<QScrollArea>(_formScroll), box = QPointer<QWidget>(_result), scrolled,
                        reveal] {
                           if (!scroll)
                               return;
                           scroll->verticalScrollBar()->setValue(scrolled);
                           if (!reveal || !box || !scroll->widget())
                               return;
                           // Positions are needed now: a pending layout is carried out first, or
                           // the result box could still report an old place. The 16 pixels leave
                           // some air above or below the box.
                           if (QLayout *layout = scroll->widget()->layout())
                               layout->activate();
                           scroll->ensureWidgetVisible(box, 0, 16);
                       });
}

QWidget *MobileModelConfigPage::platformSection()
{
    const MobileModelConfigController *c = controller();
    QPointer<MobileModelConfigPage> self(this);
    auto *box = new QWidget;
    auto *layout = column(box, 10);
    layout->addWidget(heading(texts::kChoosePlatform));
    // Two chips a row on a phone.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Half of what remains after the form's side margins (16 + 16), the gap between two chips (8)
    // and a scroll bar's width. A page 390 wide with a bar of 14 gives (390 - 32 - 8 - 14) / 2 =
    // 168. Widths under 320 count as 320, which also covers a page that has no real size yet. The
    // width is fixed when the form is built.
    const int chipWidth = qMax(100, (qMax(width(), 320) - 32 - 8 - bar) / 2);
    // Used for each group of presets, so _chips holds them in display order: recommended, further
    // ones if unfolded, then custom. The local references are used only during this call; the
    // click handler keeps its own copy of the preset.
    const auto chips = [&](const QList<AIPlatformPreset> &presets) {
        auto *wrap = new QWidget;
        auto *flow = new FlowRow(wrap, 8);
        for (const AIPlatformPreset &preset : presets) {
            auto *chip = new AIPlatformChip(preset, c->form.selectedPreset && *c->form.selectedPreset == preset, wrap);
            chip->setAccessibleName(preset.name);
            chip->setFixedWidth(chipWidth);
            connect(chip, &QAbstractButton::clicked, this, [self, preset] {
                if (self)
                    self->controller()->selectPlatform(preset);
            });
            _chips.append(chip);
            flow->addWidget(chip);
        }
        return wrap;
    };
    layout->addWidget(chips(AIPlatformRegistry::getRecommended()));
    layout->addWidget(toggle(texts::morePlatforms(AIPlatformRegistry::getMore().size()), c->showMorePlatforms,
                             &MobileModelConfigController::toggleMorePlatforms),
                      0, Qt::AlignLeft);
    if (c->showMorePlatforms)
        layout->addWidget(chips(AIPlatformRegistry::getMore()));
    layout->addWidget(chips({AIPlatformRegistry::custom()}));
    return box;
}

// The button only displays the state it was given and doesn't flip by itself. A tap calls the
// controller's method, and as both the unfolded platforms and the advanced section are part of
// formKey(), the changed flag leads to a form with the other arrow.
AIActionButton *MobileModelConfigPage::toggle(const QString &text, bool open,
                                              void (MobileModelConfigController::*onToggle)())
{
    QPointer<MobileModelConfigPage> self(this);
    auto *button = new AIActionButton(text, open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                                      AIActionButton::Variant::text);
    button->setAccessibleName(text);
    connect(button, &QPushButton::clicked, this, [self, onToggle] {
        if (self)
            (self->controller()->*onToggle)();
    });
    return button;
}

QWidget *MobileModelConfigPage::platformTag(const AIPlatformPreset &preset)
{
    // fromRgba() keeps the alpha in the packed value, which QColor's plain QRgb constructor would
    // ignore.
    const QColor brand = QColor::fromRgba(preset.color);
    auto *tag = new TintBox(brand);
    auto *row = new QHBoxLayout(tag);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    row->addWidget(ai_glyph::label(preset.icon, 18, brand, tag));
    row->addWidget(new MobileText(preset.name, MobileKitStyle::font(14, QFont::Bold), MobileRole(brand)));
    // Either the description or an empty stretch takes the spare width, so icon and name stay on
    // the left in both cases.
    if (!preset.isCustom && !preset.description.isEmpty())
        row->addWidget(new MobileText(QStringLiteral("· ") + preset.description, MobileKitStyle::font(13),
                                      &MobileKitStyle::onSurfaceVariant),
                       1);
    else
        row->addStretch(1);
    return tag;
}

// The text is filled in before the signal is connected, so the initial value can't reach the
// setter as if the user had typed it. The setter is a pointer to a controller method, which lets
// one builder serve name, address and model.
AIFormField *MobileModelConfigPage::textField(const QString &label, const QString &hint, const QString &glyph,
                                              bool clearable, const QString &text,
                                              void (MobileModelConfigController::*setter)(const QString &))
{
    QPointer<MobileModelConfigPage> self(this);
    auto *field = new AIFormField({label, hint, glyph, clearable, false, false});
    field->setText(text);
    connect(field, &AIFormField::textEdited, this, [self, setter](const QString &value) {
        if (self)
            (self->controller()->*setter)(value);
    });
    return field;
}

// The heading stands above the field and the field itself has no label, so the input gets the
// heading as its accessible name. An empty hint is replaced by the default one.
QWidget *MobileModelConfigPage::apiKeyField(const QString &hint)
{
    QPointer<MobileModelConfigPage> self(this);
    auto *box = new QWidget;
    auto *layout = column(box);
    layout->addWidget(heading(texts::kApiKeyHeading));
    _keyField = new AIFormField(
        {QString(), hint.isEmpty() ? texts::kApiKeyDefaultHint : hint, QStringLiteral("key"), true, true, false}, box);
    _keyField->edit()->setAccessibleName(texts::kApiKeyHeading);
    _keyField->setText(controller()->form.apiKey);
    _keyField->setRevealed(controller()->showApiKey);
    connect(_keyField, &AIFormField::textEdited, this, [self](const QString &text) {
        if (self)
            self->controller()->setApiKeyText(text);
    });
    connect(_keyField, &AIFormField::visibilityToggled, this, [self] {
        if (self)
            self->controller()->toggleApiKeyVisibility();
    });
    layout->addWidget(_keyField);
    return box;
}

// Shows only what the preset calls for: the top-up link if it has an address, the key field if it
// requires a key. The remaining fields exist only while the advanced section is open; their values
// stay in the controller's form, from which they are filled again.
QWidget *MobileModelConfigPage::presetForm(const AIPlatformPreset &preset)
{
    const MobileModelConfigController *c = controller();
    QPointer<MobileModelConfigPage> self(this);
    auto *box = new QWidget;
    auto *layout = column(box, 14);
    layout->addWidget(platformTag(preset));
    if (preset.topUpUrl) {
        auto *link = new AIActionButton(texts::kTopUp, QStringLiteral("account_balance_wallet"),
                                        AIActionButton::Variant::text);
        link->setAccessibleName(texts::kTopUp);
        link->setToolTip(*preset.topUpUrl);
        connect(link, &QPushButton::clicked, this, [self, url = *preset.topUpUrl] {
            if (self)
                ui_kit::LinkOpener{}.open(url, self);
        });
        auto *row = new QHBoxLayout;
        row->setSpacing(4);
        row->addWidget(link);
        row->addWidget(ai_glyph::label(QStringLiteral("open_in_new"), 14, MobileKitStyle::current().primary));
        row->addStretch(1);
        layout->addLayout(row);
    }
    if (preset.requiresApiKey)
        layout->addWidget(apiKeyField(preset.apiKeyHint));
    _advanced = toggle(texts::kAdvanced, c->form.showAdvanced, &MobileModelConfigController::toggleAdvanced);
    layout->addWidget(_advanced, 0, Qt::AlignLeft);
    if (c->form.showAdvanced) {
        _nameField = textField(texts::kNameLabel, texts::kNameHint, QStringLiteral("edit"), false, c->form.name,
                               &MobileModelConfigController::setNameText);
        layout->addWidget(_nameField);
        layout->addWidget(modelSelector(preset));
        _urlField = textField(texts::kAddressLabel, texts::kAddressHint, QStringLiteral("link"), true, c->form.baseUrl,
                              &MobileModelConfigController::setBaseUrlText);
        layout->addWidget(_urlField);
        layout->addWidget(reasoningSelector());
    }
    return box;
}

// All fields are visible here, without an advanced section. Ollama gets no key field and its
// default address as the hint; the other protocols get a key field and the example address. The
// tag is made from the registry's custom preset, so it stays the same whichever protocol is
// chosen.
QWidget *MobileModelConfigPage::customForm(const AIPlatformPreset &preset)
{
    const MobileModelConfigController *c = controller();
    auto *box = new QWidget;
    auto *layout = column(box, 14);
    layout->addWidget(platformTag(AIPlatformRegistry::custom()));
    _nameField = textField(texts::kCustomNameLabel, texts::kCustomNameHint, QStringLiteral("edit"), false, c->form.name,
                           &MobileModelConfigController::setNameText);
    layout->addWidget(_nameField);
    layout->addWidget(protocolSelector(preset.providerType));
    const bool ollama = preset.providerType == AIProviderType::ollama;
    if (!ollama)
        layout->addWidget(apiKeyField(texts::kCustomKeyHint));
    _urlField = textField(texts::kCustomAddressLabel,
                          texts::kHintPrefix + (ollama ? texts::kOllamaDefaultAddress : texts::kOpenAIExampleAddress),
                          QStringLiteral("link"), false, c->form.baseUrl, &MobileModelConfigController::setBaseUrlText);
    layout->addWidget(_urlField);
    _modelField = textField(texts::kModelNameLabel, texts::kModelNameHint, QStringLiteral("psychology"), false,
                            c->form.model, &MobileModelConfigController::setModelText);
    layout->addWidget(_modelField);
    layout->addWidget(reasoningSelector());
    return box;
}

QWidget *MobileModelConfigPage::protocolSelector(AIProviderType selected)
{
    QPointer<MobileModelConfigPage> self(this);
    auto *box = new QWidget;
    auto *layout = column(box);
    layout->addWidget(heading(texts::kProtocol));
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    const struct
    {
        const QString &label;
        AIProviderType type;
    } choices[] = {{texts::kProtocolOpenAI, AIProviderType::openai},
                   {texts::kProtocolAnthropic, AIProviderType::anthropic},
                   {texts::kProtocolOllama, AIProviderType::ollama}};
    for (const auto &choice : choices) {
        const bool on = choice.type == selected;
        auto *chip = new AIActionButton(choice.label, on ? QStringLiteral("check") : QString(),
                                        on ? AIActionButton::Variant::filled : AIActionButton::Variant::outlined);
        chip->setAccessibleName(choice.label);
        chip->setCheckable(true);
        chip->setChecked(on);
        // Copied for the handler, since the array that choice refers to is gone by the time of a
        // click.
        const AIProviderType type = choice.type;
        connect(chip, &QPushButton::clicked, this, [self, type] {
            if (self)
                self->controller()->selectPlatform(AIConfigForm::customPresetFor(type));
        });
        _protocols.append(chip);
        row->addWidget(chip);
    }
    row->addStretch(1);
    layout->addLayout(row);
    return box;
}

// Offers the preset's models as a list, or a free text field with a way back to the list.
// useCustomModel decides between them, so just one of _modelCombo and _modelField is set.
QWidget *MobileModelConfigPage::modelSelector(const AIPlatformPreset &preset)
{
    const MobileModelConfigController *c = controller();
    QPointer<MobileModelConfigPage> self(this);
    auto *box = new QWidget;
    auto *layout = column(box);
    layout->addWidget(heading(texts::kModelLabel));
    if (!c->form.useCustomModel) {
        _modelCombo = new QComboBox(box);
        _modelCombo->setAccessibleName(texts::kModelLabel);
        _modelCombo->setPlaceholderText(texts::kModelPickHint);
        _modelCombo->setMinimumHeight(40);
        for (const QString &model : preset.models)
            _modelCombo->addItem(model, model);
        // Must follow the models, so that a model has the same index in the preset and in the box.
        // Its data is a reserved value by which the handler tells it from a real model.
        _modelCombo->addItem(ai_glyph::icon(QStringLiteral("edit"), 16, MobileKitStyle::current().onSurfaceVariant),
                             texts::kCustomModelEntry, texts::kCustomModelValue);
        // With models a, b and c, a form model "b" selects index 1 and the custom entry is 3. A
        // model not in the list gives -1, which selects nothing and shows the placeholder.
        _modelCombo->setCurrentIndex(preset.models.indexOf(c->form.model));
        QComboBox *combo = _modelCombo;
        // activated comes only from the user's choice, so setting the index above doesn't call the
        // controller. The handler uses the captured box, because _modelCombo is reset on each form
        // build.
        connect(_modelCombo, &QComboBox::activated, this, [self, combo](int index) {
            if (!self)
                return;
            const QString value = combo->itemData(index).toString();
            if (value == texts::kCustomModelValue)
                self->controller()->enableCustomModel();
            else
                self->controller()->selectModel(value);
        });
        layout->addWidget(_modelCombo);
    } else {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        _modelField = textField(QString(), texts::kModelTypeHint, QStringLiteral("psychology"), false, c->form.model,
                                &MobileModelConfigController::setModelText);
        _modelField->edit()->setAccessibleName(texts::kModelLabel);
        auto *back = new AIActionButton(texts::kPickFromList, QString(), AIActionButton::Variant::text, box);
        back->setAccessibleName(texts::kPickFromList);
        connect(back, &QPushButton::clicked, this, [self] {
            if (self)
                self->controller()->pickModelFromList();
        });
        row->addWidget(_modelField, 1);
        row->addWidget(back);
        layout->addLayout(row);
    }
    return box;
}

QWidget *MobileModelConfigPage::reasoningSelector()
{
    QPointer<MobileModelConfigPage> self(this);
    auto *box = new QWidget;
    auto *layout = column(box);
    layout->addWidget(heading(texts::kReasoningHeading));
    _reasoningCombo = new QComboBox(box);
    _reasoningCombo->setAccessibleName(texts::kReasoningHeading);
    _reasoningCombo->setPlaceholderText(texts::kReasoningDefault);
    _reasoningCombo->setMinimumHeight(40);
    // An effort that matches none of the choices leaves the first one selected.
    int current = 0;
    const auto &choices = AIConfigForm::reasoningChoices();
    for (int i = 0; i < choices.size(); ++i) {
        // A choice without a key is stored as an invalid QVariant, which the handler below turns
        // back into nullopt. An empty string couldn't be told from a chosen value there.
        _reasoningCombo->addItem(choices[i].label, choices[i].key ? QVariant(*choices[i].key) : QVariant());
        if (choices[i].key == controller()->form.reasoningEffort)
            current = i;
    }
    _reasoningCombo->setCurrentIndex(current);
    QComboBox *combo = _reasoningCombo;
    connect(_reasoningCombo, &QComboBox::activated, this, [self, combo](int index) {
        if (!self)
            return;
        const QVariant data = combo->itemData(index);
        self->controller()->selectReasoningEffort(data.isValid() ? std::optional<QString>(data.toString())
                                                                 : std::nullopt);
    });
    layout->addWidget(_reasoningCombo);
    return box;
}

} // namespace tavrio
