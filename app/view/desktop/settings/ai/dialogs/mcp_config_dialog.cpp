#include "app/view/desktop/settings/ai/dialogs/mcp_config_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/settings/ai/ai_settings_texts.h"
#include "app/view/desktop/settings/ai/widgets/ai_action_button.h"
#include "app/view/desktop/settings/ai/widgets/ai_form_field.h"
#include "app/view/desktop/settings/ai/widgets/ai_result_box.h"
#include "app/view/desktop/settings/ai/widgets/fitted_dialog_height.h"
#include "app/view/desktop/settings/ai/widgets/glyph.h"
#include "app/view/desktop/settings/blocks/settings_panel.h"
#include "app/view/desktop/settings/blocks/settings_scroll_area.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace texts = ai_settings_texts;
using Space = DesktopLayoutTokens::Space;

MCPConfigDialog::MCPConfigDialog(MCPConfigDialogController *controller, QWidget *parent)
    : ui_kit::MvcView<MCPConfigDialogController>(controller, {}, parent)
{
    initialize();
}

DesktopDialogHost *MCPConfigDialog::createHost(QWidget *context, MCPConfigDialogController *controller)
{
    auto *content = new MCPConfigDialog(controller);
    DesktopDialogFrameOptions options;
    options.title = texts::kMcpDialogTitle;
    options.icon = QStringLiteral("hub");
    options.width = kWidth;
    options.height = fittedDialogHeight(context, kHeight);
    options.contentPadding = QMargins(0, 0, 0, 0);
    auto *frame = new DesktopDialogFrame(content, options);
    auto *host = new DesktopDialogHost(context, frame, true);
    connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    connect(content, &MCPConfigDialog::cancelRequested, host, &DesktopDialogHost::dismiss);
    connect(content, &MCPConfigDialog::saved, host,
            [host](const MCPConfig &config) { host->closeWith(QVariant::fromValue(config.toJsonString())); });
    return host;
}

QCoro::Task<std::optional<MCPConfig>> MCPConfigDialog::show(QWidget *context, std::optional<MCPConfig> config)
{
    auto *controller = config ? MCPConfigDialogController::edit(*config) : MCPConfigDialogController::create();
    QPointer<DesktopDialogHost> host = createHost(context, controller);
    QPointer<MCPConfigDialogController> guard(controller);
    // The controller dies with the host, which the wait below deletes later.
    const auto result = co_await showDesktopDialog(host);
    if (result && result->isValid())
        co_return MCPConfig::fromJsonString(result->toString());
    if (guard && guard->saveSuccess() == true)
        co_return guard->config();
    co_return std::nullopt;
}

void MCPConfigDialog::build()
{
    const auto &t = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _scroll = settingsScrollArea(this);
    QScrollArea *scroll = _scroll;
    auto *form = new QWidget;
    auto *rows = new QVBoxLayout(form);
    rows->setContentsMargins(Space::xxxl, Space::xl, Space::xxxl, Space::xl);
    rows->setSpacing(Space::xl);

    auto *addressRow = new QHBoxLayout;
    addressRow->setSpacing(Space::lg);
    _host = new AIFormField(
        {texts::kMcpHost, MCPConfig::defaultConfig().host, QStringLiteral("dns"), false, false, false}, form);
    _port = new AIFormField({texts::kMcpPort, texts::kMcpPortHint, QString(), false, false, true}, form);
    _port->setFixedWidth(100);
    connect(_host, &AIFormField::textEdited, this, [this](const QString &text) { controller()->setHostText(text); });
    connect(_port, &AIFormField::textEdited, this, [this](const QString &text) { controller()->setPortText(text); });
    addressRow->addWidget(_host, 1);
    addressRow->addWidget(_port);
    rows->addLayout(addressRow);

    auto *keyRow = new QHBoxLayout;
    keyRow->setSpacing(Space::md);
    _key = new AIFormField({texts::kMcpKeyLabel, texts::kMcpKeyHint, QStringLiteral("key"), false, true, false}, form);
    connect(_key, &AIFormField::textEdited, this, [this](const QString &text) { controller()->setKeyText(text); });
    connect(_key, &AIFormField::visibilityToggled, this, [this] { controller()->toggleKeyVisibility(); });
    _generate = new DesktopIconButton(QStringLiteral("refresh"), 18, t.iconButtonStyle(), texts::kMcpGenerateKey, form);
    _generate->setFocusPolicy(Qt::StrongFocus);
    connect(_generate, &QAbstractButton::clicked, this, [this] { controller()->generateRandomKey(); });
    keyRow->addWidget(_key, 1);
    // Centred on the field beside it, below the field's label.
    auto *generateColumn = new QVBoxLayout;
    generateColumn->setContentsMargins(0, 0, 0, (36 - _generate->sizeHint().height()) / 2);
    generateColumn->addStretch(1);
    generateColumn->addWidget(_generate);
    keyRow->addLayout(generateColumn);
    rows->addLayout(keyRow);

    rows->addWidget(buildConfigHint());

    auto *resultColumn = new QVBoxLayout;
    resultColumn->setSpacing(Space::sm);
    _result = new AIResultBox(false, form);
    resultColumn->addWidget(_result);
    _resultGenerate = new AIActionButton(texts::kMcpGenerateKey, QStringLiteral("refresh"),
                                         AIActionButton::Variant::outlined, form);
    connect(_resultGenerate, &QPushButton::clicked, this, [this] { controller()->generateRandomKey(); });
    resultColumn->addWidget(_resultGenerate, 0, Qt::AlignLeft);
    rows->addLayout(resultColumn);
    rows->addStretch(1);
    setScrollContent(scroll, form);
    column->addWidget(scroll, 1);

    auto *footer = new QWidget(this);
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(Space::xxxl, Space::lg, Space::xxxl, Space::lg);
    footerRow->setSpacing(Space::ml);
    footerRow->addStretch(1);
    _cancel = new AIActionButton(texts::kCancel, QString(), AIActionButton::Variant::outlined, footer);
    _save = new AIActionButton(texts::kSave, QStringLiteral("save"), AIActionButton::Variant::filled, footer);
    connect(_cancel, &QPushButton::clicked, this, &MCPConfigDialog::cancelRequested);
    connect(_save, &QPushButton::clicked, this, [this] {
        [](QPointer<MCPConfigDialog> view) -> QCoro::Task<void> {
            const std::optional<MCPConfig> saved = co_await view->controller()->saveConfig();
            if (view && saved)
                Q_EMIT view->saved(*saved);
        }(this);
    });
    footerRow->addWidget(_cancel);
    footerRow->addWidget(_save);
    column->addWidget(footer);
    rebuild();
}

QWidget *MCPConfigDialog::buildConfigHint()
{
    const auto &t = DesktopLayoutTokens::current();
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Space::md);
    auto *head = new QHBoxLayout;
    head->setSpacing(Space::sm);
    head->addWidget(ai_glyph::label(QStringLiteral("info_outline"), 18, t.primaryColor(), inner));
    auto *title = new QLabel(texts::kMcpExample, inner);
    title->setFont(t.font(14, QFont::DemiBold));
    head->addWidget(title);
    head->addStretch(1);
    _copy = new AIActionButton(texts::kMcpCopy, QStringLiteral("content_copy"), AIActionButton::Variant::text, inner);
    connect(_copy, &QPushButton::clicked, this, [this] { controller()->copyConfig(this); });
    head->addWidget(_copy);
    column->addLayout(head);
    auto *line = new QLabel(texts::kMcpExampleLine, inner);
    line->setFont(t.font(13));
    QPalette muted = line->palette();
    muted.setColor(QPalette::WindowText, t.mutedColor());
    line->setPalette(muted);
    column->addWidget(line);
    _example = new QLabel(inner);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(t.fontPx(12));
    _example->setFont(mono);
    _example->setTextFormat(Qt::PlainText);
    _example->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _example->setMargin(Space::ml);
    _example->setAutoFillBackground(true);
    QPalette block = _example->palette();
    block.setColor(QPalette::Window, t.surfaceSoftColor());
    block.setColor(QPalette::WindowText, t.textColor());
    _example->setPalette(block);
    column->addWidget(_example);
    return new SettingsPanel(inner, QMargins(Space::lg, Space::lg, Space::lg, Space::lg));
}

void MCPConfigDialog::rebuild()
{
    const auto *c = controller();
    _host->setText(c->hostText());
    _port->setText(c->portText());
    _key->setText(c->keyText());
    _key->setRevealed(c->keyVisible());
    _example->setText(c->shownConfigJson());
    _example->setAccessibleName(texts::kMcpExample);
    const bool news = c->saveMessage() && (!_result->isVisibleTo(this) || _result->message() != *c->saveMessage());
    _result->setVisible(c->saveMessage().has_value());
    if (news)
        QTimer::singleShot(0, _result,
                           [scroll = QPointer<QScrollArea>(_scroll), box = QPointer<QWidget>(_result),
                            generate = QPointer<QWidget>(_resultGenerate)] {
            if (scroll && box && generate)
                scroll->ensureWidgetVisible(generate->isVisible() ? generate : box);
        });
    if (c->saveMessage())
        _result->setResult(*c->saveMessage(), c->saveSuccess().value_or(false));
    _resultGenerate->setVisible(c->keyRequired() && c->keyText().trimmed().isEmpty());
    _cancel->setEnabled(!c->isSaving());
    _save->setEnabled(!c->isSaving());
    _save->setBusy(c->isSaving());
}

} // namespace tavrio
