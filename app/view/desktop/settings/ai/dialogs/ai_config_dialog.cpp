#include "app/view/desktop/settings/ai/dialogs/ai_config_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/settings/ai/ai_settings_texts.h"
#include "app/view/desktop/settings/ai/widgets/ai_action_button.h"
#include "app/view/desktop/settings/ai/widgets/ai_form_field.h"
#include "app/view/desktop/settings/ai/widgets/ai_platform_chip.h"
#include "app/view/desktop/settings/ai/widgets/ai_result_box.h"
#include "app/view/desktop/settings/ai/widgets/fitted_dialog_height.h"
#include "app/view/desktop/settings/ai/widgets/flow_row.h"
#include "app/view/desktop/settings/ai/widgets/glyph.h"
#include "app/view/desktop/settings/blocks/settings_scroll_area.h"
#include "app/widgets/desktop/filter_chip.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/console.h"
#include "base/error.h"
#include "ui_kit/utils/link_opener.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace texts = ai_settings_texts;
using Space = DesktopLayoutTokens::Space;

namespace {

// The footer's top border.
class AIDialogFooter final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(QRect(0, 0, width(), 1), DesktopLayoutTokens::current().line());
    }
};

QLabel *tintedLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

QString providerKey(AIProviderType type)
{
    return QString::number(int(type));
}

} // namespace

AIConfigDialog::AIConfigDialog(AIConfigDialogController *controller, QWidget *parent)
    : ui_kit::MvcView<AIConfigDialogController>(controller, {}, parent)
{
    initialize();
}

DesktopDialogHost *AIConfigDialog::createHost(QWidget *context, AIConfigDialogController *controller,
                                              const QString &title)
{
    auto *content = new AIConfigDialog(controller);
    DesktopDialogFrameOptions options;
    options.title = title;
    options.icon = QStringLiteral("auto_awesome");
    options.width = kWidth;
    options.height = fittedDialogHeight(context, kHeight);
    options.contentPadding = QMargins(0, 0, 0, 0);
    options.scrollable = false;
    auto *frame = new DesktopDialogFrame(content, options);
    auto *host = new DesktopDialogHost(context, frame, true);
    connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    connect(controller, &AIConfigDialogController::closeRequested, host,
            [host](bool saved) { host->closeWith(saved); });
    return host;
}

QCoro::Task<std::optional<bool>> AIConfigDialog::showCreate(QWidget *context)
{
    QPointer<DesktopDialogHost> host = createHost(context, AIConfigDialogController::create(), texts::kCreateTitle);
    const auto result = co_await showDesktopDialog(host);
    if (!result || !result->toBool())
        co_return std::nullopt;
    co_return true;
}

QCoro::Task<std::optional<bool>> AIConfigDialog::showEdit(QWidget *context, AIConfigInfo config)
{
    QPointer<DesktopDialogHost> host = createHost(context, AIConfigDialogController::edit(config), texts::kEditTitle);
    const auto result = co_await showDesktopDialog(host);
    if (!result || !result->toBool())
        co_return std::nullopt;
    co_return true;
}

void AIConfigDialog::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _scroll = settingsScrollArea(this);
    column->addWidget(_scroll, 1);

    auto *footer = new AIDialogFooter(this);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(Space::xxxl, Space::lg, Space::xxxl, Space::lg);
    row->setSpacing(Space::ml);
    row->addStretch(1);
    _test = new AIActionButton(texts::kTest, QStringLiteral("sync_alt"), AIActionButton::Variant::outlined, footer);
    _save = new AIActionButton(texts::kSave, QStringLiteral("save"), AIActionButton::Variant::filled, footer);
    connect(_test, &QPushButton::clicked, this, [this] {
        [](QPointer<AIConfigDialogController> c) -> QCoro::Task<void> {
            try {
                co_await c->testConnection();
            } catch (const std::exception &e) {
                base::printLine(texts::kTestError + base::errorMessage(e));
            }
        }(controller());
    });
    connect(_save, &QPushButton::clicked, this, [this] { controller()->saveConfig(); });
    row->addWidget(_test);
    row->addWidget(_save);
    column->addWidget(footer);
    rebuild();
}

QString AIConfigDialog::shapeKey() const
{
    const auto *c = controller();
    QString key = c->selectedPreset() ? c->selectedPreset()->id : QStringLiteral("-");
    key += u'|' + providerKey(c->effectiveProvider());
    key += c->showAdvanced() ? u'A' : u'a';
    key += c->showMorePlatforms() ? u'M' : u'm';
    key += c->useCustomModel() ? u'C' : u'c';
    return key;
}

void AIConfigDialog::rebuild()
{
    const QString shape = shapeKey();
    if (shape != _shape || !_formHost) {
        _shape = shape;
        buildForm();
    }
    refreshValues();
}

QWidget *AIConfigDialog::heading(const QString &text)
{
    const auto &t = DesktopLayoutTokens::current();
    return tintedLabel(text, t.font(14, QFont::DemiBold), t.textColor(), nullptr);
}

void AIConfigDialog::buildForm()
{
    const int scrolled = _scroll->verticalScrollBar()->value();
    _nameField = _keyField = _addressField = _modelField = _maxTokensField = nullptr;
    _modelCombo = _reasoningCombo = nullptr;
    _result = nullptr;
    if (QWidget *old = _scroll->takeWidget())
        old->deleteLater();
    _formHost = new QWidget;
    _form = new QVBoxLayout(_formHost);
    _form->setContentsMargins(Space::xxxl, Space::xl, Space::xxxl, Space::xxl);
    _form->setSpacing(Space::xl);

    const auto *c = controller();
    _form->addWidget(platformSection());
    if (const auto &preset = c->selectedPreset()) {
        if (!preset->isCustom) {
            _form->addWidget(platformTag(*preset, true));
            if (preset->topUpUrl)
                _form->addWidget(topUpLink(*preset->topUpUrl));
            if (preset->requiresApiKey)
                _form->addWidget(apiKeySection(preset->apiKeyHint));
            _form->addWidget(
                toggleRow(texts::kAdvanced, c->showAdvanced(), [this] { controller()->toggleAdvanced(); }));
            if (c->showAdvanced()) {
                _nameField = textField(texts::kNameLabel, texts::kNameHint, QStringLiteral("label"), false,
                                       &AIConfigDialogController::setNameText);
                _form->addWidget(_nameField);
                _form->addWidget(modelSelector());
                _addressField = textField(texts::kAddressLabel, texts::kAddressHint, QStringLiteral("link"), true,
                                          &AIConfigDialogController::setBaseUrlText);
                _form->addWidget(_addressField);
                _maxTokensField = textField(texts::kMaxTokensLabel, texts::kMaxTokensHint, QStringLiteral("numbers"),
                                            true, &AIConfigDialogController::setMaxTokensText, true);
                _form->addWidget(_maxTokensField);
                _form->addWidget(reasoningSelector());
            }
        } else {
            _form->addWidget(platformTag(AIPlatformRegistry::custom(), false));
            _nameField = textField(texts::kCustomNameLabel, texts::kCustomNameHint, QStringLiteral("label"), false,
                                   &AIConfigDialogController::setNameText);
            _form->addWidget(_nameField);
            _form->addWidget(providerSelector());
            const bool ollama = c->effectiveProvider() == AIProviderType::ollama;
            if (!ollama)
                _form->addWidget(apiKeySection(texts::kCustomApiKeyHint));
            _addressField = textField(texts::kCustomAddressLabel,
                                      texts::kHintPrefix
                                          + (ollama ? texts::kOllamaDefaultAddress : texts::kOpenAIExampleAddress),
                                      QStringLiteral("link"), false, &AIConfigDialogController::setBaseUrlText);
            _form->addWidget(_addressField);
            _modelField = textField(texts::kModelNameLabel, texts::kModelNameHint, QStringLiteral("smart_toy"), false,
                                    &AIConfigDialogController::setModelText);
            _form->addWidget(_modelField);
            _maxTokensField = textField(texts::kMaxTokensLabel, texts::kMaxTokensHint, QStringLiteral("numbers"), true,
                                        &AIConfigDialogController::setMaxTokensText, true);
            _form->addWidget(_maxTokensField);
            _form->addWidget(reasoningSelector());
        }
    }
    _result = new AIResultBox(true);
    _form->addWidget(_result);
    _form->addStretch(1);
    setScrollContent(_scroll, _formHost);
    QTimer::singleShot(0, _scroll, [scroll = QPointer<QScrollArea>(_scroll), scrolled] {
        if (scroll)
            scroll->verticalScrollBar()->setValue(scrolled);
    });
}

QWidget *AIConfigDialog::platformSection()
{
    const auto *c = controller();
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Space::ml);
    column->addWidget(heading(texts::kChoosePlatform));
    const auto chips = [this, c](const QList<AIPlatformPreset> &presets) {
        auto *wrap = new QWidget;
        auto *flow = new FlowRow(wrap, Space::md);
        for (const auto &preset : presets) {
            auto *chip = new AIPlatformChip(preset, c->selectedPreset() && *c->selectedPreset() == preset, wrap);
            connect(chip, &QAbstractButton::clicked, this, [this, preset] { controller()->selectPlatform(preset); });
            flow->addWidget(chip);
        }
        return wrap;
    };
    column->addWidget(chips(AIPlatformRegistry::getRecommended()));
    const int more = int(AIPlatformRegistry::getMore().size());
    column->addWidget(
        toggleRow(texts::morePlatforms(more), c->showMorePlatforms(), [this] { controller()->toggleMorePlatforms(); }));
    if (c->showMorePlatforms())
        column->addWidget(chips(AIPlatformRegistry::getMore()));
    column->addWidget(chips({AIPlatformRegistry::custom()}));
    return box;
}

QWidget *AIConfigDialog::platformTag(const AIPlatformPreset &preset, bool withDescription)
{
    const auto &t = DesktopLayoutTokens::current();
    const QColor brand = QColor::fromRgba(preset.color);
    auto *tag = new QWidget;
    auto *row = new QHBoxLayout(tag);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Space::sm);
    row->addWidget(ai_glyph::label(preset.icon, 18, brand, tag));
    row->addWidget(tintedLabel(preset.name, t.font(14, QFont::DemiBold), brand, tag));
    if (withDescription && !preset.description.isEmpty())
        row->addWidget(tintedLabel(QStringLiteral("· ") + preset.description, t.font(13), t.mutedColor(), tag));
    row->addStretch(1);
    return tag;
}

QWidget *AIConfigDialog::topUpLink(const QString &url)
{
    const auto &t = DesktopLayoutTokens::current();
    auto *wrap = new QWidget;
    auto *row = new QHBoxLayout(wrap);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Space::xs);
    auto *link = new AIActionButton(texts::kTopUp, QStringLiteral("account_balance_wallet"),
                                    AIActionButton::Variant::text, wrap);
    link->setToolTip(url);
    connect(link, &QPushButton::clicked, this, [this, url] { ui_kit::LinkOpener{}.open(url, this); });
    row->addWidget(link);
    row->addWidget(ai_glyph::label(QStringLiteral("open_in_new"), 14, t.mutedColor(), wrap));
    row->addStretch(1);
    return wrap;
}

QWidget *AIConfigDialog::apiKeySection(const QString &hint)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Space::sm);
    column->addWidget(heading(texts::kApiKeyHeading));
    _keyField = new AIFormField(
        {QString(), hint.isEmpty() ? texts::kApiKeyDefaultHint : hint, QStringLiteral("key"), true, true, false}, box);
    _keyField->edit()->setAccessibleName(texts::kApiKeyHeading);
    connect(_keyField, &AIFormField::textEdited, this,
            [this](const QString &text) { controller()->setApiKeyText(text); });
    connect(_keyField, &AIFormField::visibilityToggled, this, [this] { controller()->toggleApiKeyVisibility(); });
    column->addWidget(_keyField);
    return box;
}

QWidget *AIConfigDialog::toggleRow(const QString &text, bool open, std::function<void()> onToggle)
{
    auto *wrap = new QWidget;
    auto *row = new QHBoxLayout(wrap);
    row->setContentsMargins(0, 0, 0, 0);
    auto *button = new AIActionButton(text, open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                                      AIActionButton::Variant::text, wrap);
    button->setCheckable(true);
    button->setChecked(open);
    connect(button, &QPushButton::clicked, this, [onToggle = std::move(onToggle)] { onToggle(); });
    row->addWidget(button);
    row->addStretch(1);
    return wrap;
}

AIFormField *AIConfigDialog::textField(const QString &label, const QString &hint, const QString &glyph, bool clearable,
                                       void (AIConfigDialogController::*setter)(const QString &), bool numeric)
{
    auto *field = new AIFormField({label, hint, glyph, clearable, false, numeric});
    connect(field, &AIFormField::textEdited, this,
            [this, setter](const QString &text) { (controller()->*setter)(text); });
    return field;
}

QWidget *AIConfigDialog::modelSelector()
{
    const auto *c = controller();
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Space::sm);
    column->addWidget(heading(texts::kModelHeading));
    if (!c->useCustomModel()) {
        _modelCombo = new QComboBox(box);
        _modelCombo->setAccessibleName(texts::kModelHeading);
        _modelCombo->setPlaceholderText(texts::kModelPickHint);
        for (const QString &model : c->selectedPreset()->models)
            _modelCombo->addItem(model, model);
        _modelCombo->addItem(ai_glyph::icon(QStringLiteral("edit"), 16, DesktopLayoutTokens::current().mutedColor()),
                             texts::kCustomModelEntry, texts::kCustomModelValue);
        _modelCombo->setMinimumHeight(36);
        connect(_modelCombo, &QComboBox::activated, this, [this](int index) {
            const QString value = _modelCombo->itemData(index).toString();
            if (value == texts::kCustomModelValue)
                controller()->enableCustomModel();
            else
                controller()->selectModel(value);
        });
        column->addWidget(_modelCombo);
    } else {
        auto *row = new QHBoxLayout;
        row->setSpacing(Space::md);
        _modelField = new AIFormField(
            {QString(), texts::kModelTypeHint, QStringLiteral("smart_toy"), false, false, false}, box);
        _modelField->edit()->setAccessibleName(texts::kModelHeading);
        connect(_modelField, &AIFormField::textEdited, this,
                [this](const QString &text) { controller()->setModelText(text); });
        auto *back = new AIActionButton(texts::kPickFromList, QString(), AIActionButton::Variant::text, box);
        connect(back, &QPushButton::clicked, this, [this] { controller()->pickModelFromList(); });
        row->addWidget(_modelField, 1);
        row->addWidget(back);
        column->addLayout(row);
    }
    return box;
}

QWidget *AIConfigDialog::reasoningSelector()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Space::sm);
    column->addWidget(heading(texts::kReasoningHeading));
    _reasoningCombo = new QComboBox(box);
    _reasoningCombo->setAccessibleName(texts::kReasoningHeading);
    _reasoningCombo->setPlaceholderText(texts::kReasoningDefault);
    _reasoningCombo->setMinimumHeight(36);
    for (const auto &choice : AIConfigDialogController::reasoningChoices())
        _reasoningCombo->addItem(choice.label, choice.key ? QVariant(*choice.key) : QVariant());
    connect(_reasoningCombo, &QComboBox::activated, this, [this](int index) {
        const QVariant data = _reasoningCombo->itemData(index);
        controller()->selectReasoningEffort(data.isValid() ? std::optional<QString>(data.toString()) : std::nullopt);
    });
    column->addWidget(_reasoningCombo);
    return box;
}

QWidget *AIConfigDialog::providerSelector()
{
    const auto &t = DesktopLayoutTokens::current();
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Space::sm);
    column->addWidget(heading(texts::kProtocol));
    auto *row = new QHBoxLayout;
    row->setSpacing(Space::md);
    const struct
    {
        const QString &label;
        AIProviderType type;
    } choices[] = {{texts::kProtocolOpenAI, AIProviderType::openai},
                   {texts::kProtocolAnthropic, AIProviderType::anthropic},
                   {texts::kProtocolOllama, AIProviderType::ollama}};
    const AIProviderType current = controller()->effectiveProvider();
    for (const auto &choice : choices) {
        auto *chip = new FilterChip(choice.label, choice.type == current, FilterChipStyle::fromTokens(t), box);
        const AIProviderType type = choice.type;
        connect(chip, &QAbstractButton::clicked, this, [this, type] { controller()->selectProvider(type); });
        row->addWidget(chip);
    }
    row->addStretch(1);
    column->addLayout(row);
    return box;
}

void AIConfigDialog::refreshValues()
{
    const auto *c = controller();
    if (_nameField)
        _nameField->setText(c->nameText());
    if (_keyField) {
        _keyField->setText(c->apiKeyText());
        _keyField->setRevealed(c->apiKeyVisible());
    }
    if (_addressField)
        _addressField->setText(c->baseUrlText());
    if (_modelField)
        _modelField->setText(c->modelText());
    if (_maxTokensField)
        _maxTokensField->setText(c->maxTokensText());
    if (_modelCombo && c->selectedPreset()) {
        const int index = int(c->selectedPreset()->models.indexOf(c->modelText()));
        _modelCombo->setCurrentIndex(index);
    }
    if (_reasoningCombo) {
        int index = 0;
        const auto &choices = AIConfigDialogController::reasoningChoices();
        for (int i = 0; i < choices.size(); ++i)
            if (choices[i].key == c->reasoningEffort())
                index = i;
        _reasoningCombo->setCurrentIndex(index);
    }
    if (_result) {
        const bool news = c->resultMessage()
                          && (!_result->isVisibleTo(_formHost) || _result->message() != *c->resultMessage());
        _result->setVisible(c->resultMessage().has_value());
        if (c->resultMessage())
            _result->setResult(*c->resultMessage(), c->resultSuccess().value_or(false));
        // A new message under the fold is scrolled to, once laid out.
        if (news)
            QTimer::singleShot(0, _result,
                               [scroll = QPointer<QScrollArea>(_scroll), box = QPointer<AIResultBox>(_result)] {
                if (scroll && box)
                    scroll->ensureWidgetVisible(box);
            });
    }
    _test->setText(c->isTesting() ? texts::kTesting : texts::kTest);
    _test->setBusy(c->isTesting());
    _test->setEnabled(!c->isTesting());
    _save->setEnabled(!c->isSaving());
}

} // namespace tavrio
