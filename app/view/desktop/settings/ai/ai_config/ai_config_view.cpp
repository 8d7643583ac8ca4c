#include "app/view/desktop/settings/ai/ai_config/ai_config_view.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/settings/ai/ai_config/ai_config_controller.h"
#include "app/view/desktop/settings/ai/ai_config/ai_platform_look.h"
#include "app/view/desktop/settings/ai/ai_settings_texts.h"
#include "app/view/desktop/settings/ai/widgets/ai_action_button.h"
#include "app/view/desktop/settings/ai/widgets/glyph.h"
#include "app/view/desktop/settings/blocks/settings_empty_state.h"
#include "app/view/desktop/settings/blocks/settings_panel.h"
#include "app/view/desktop/settings/blocks/settings_scroll_area.h"
#include "app/view/desktop/settings/blocks/settings_section_title.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "base/console.h"
#include "base/error.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace texts = ai_settings_texts;
using Space = DesktopLayoutTokens::Space;

namespace {

constexpr int kTile = 48;

// The upper part of a card: one press target that opens the edit dialog.
class AIConfigCardHeader final : public QAbstractButton
{
public:
    explicit AIConfigCardHeader(QWidget *parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
    }
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &t = DesktopLayoutTokens::current();
        if (!underMouse() && !hasFocus())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(-4, -4, 4, 4).intersected(QRectF(rect())), 8, 8);
        p.fillPath(shape, hasFocus() ? t.primarySoft(0.08) : t.neutralLineColor(0.04));
    }
};

// The platform's glyph in white on its colour.
class AIPlatformTile final : public QWidget
{
public:
    AIPlatformTile(QColor colour, QString glyph, QWidget *parent)
        : QWidget(parent), _colour(std::move(colour)), _glyph(std::move(glyph))
    {
        setFixedSize(kTile, kTile);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(shape, _colour);
        p.setFont(ai_glyph::font(24));
        p.setPen(QColor(Qt::white));
        p.drawText(rect(), Qt::AlignCenter, _glyph);
    }

private:
    QColor _colour;
    QString _glyph;
};

// "当前" on the primary colour.
class AICurrentBadge final : public QLabel
{
public:
    AICurrentBadge(const QString &text, QWidget *parent) : QLabel(text, parent)
    {
        setFont(DesktopLayoutTokens::current().font(12, QFont::DemiBold));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QSize sizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(text()) + 2 * Space::md, fontMetrics().height() + 2 * Space::xxs};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &t = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(shape, t.primaryColor());
        p.setPen(t.onPrimaryColor());
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

QLabel *coloured(const QString &text, const QFont &font, QColor colour, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

QColor faded(QColor colour, double opacity)
{
    colour.setAlphaF(colour.alphaF() * opacity);
    return colour;
}

// The address on one line, cut at the end to the label's width.
class ElidedLabel final : public QLabel
{
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
};

} // namespace

AIConfigView::AIConfigView(AIConfigController *controller, QWidget *parent) : SettingsPaneView(controller, parent)
{
    initialize();
}

AIConfigController *AIConfigView::controller() const
{
    return static_cast<AIConfigController *>(paneController());
}

void AIConfigView::build()
{
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    refresh();
}

QWidget *AIConfigView::newConfigButton()
{
    auto *button = new AIActionButton(texts::kNewConfig, QStringLiteral("add"), AIActionButton::Variant::filled);
    connect(button, &QPushButton::clicked, this, [this] { controller()->showCreateDialog(this); });
    return button;
}

void AIConfigView::refresh()
{
    if (_scroll)
        _scrolled = _scroll->verticalScrollBar()->value();
    if (_content) {
        _column->removeWidget(_content);
        _content->hide();
        _content->deleteLater();
    }
    _cards.clear();
    _scroll = nullptr;
    _content = new QWidget(this);
    auto *column = new QVBoxLayout(_content);
    column->setContentsMargins(Space::xxxl, Space::xl, Space::xxxl, Space::xl);
    column->setSpacing(Space::xl);
    _column->addWidget(_content);
    const AIConfigController *c = controller();
    if (c->isLoadingConfigs()) {
        auto *ring = new ProgressRing(_content);
        column->addStretch(1);
        column->addWidget(ring, 0, Qt::AlignCenter);
        column->addStretch(1);
        return;
    }
    const auto &configs = c->configs();
    const QString description = configs.isEmpty() ? texts::kListEmptyDescription
                                                  : QString::number(configs.size()) + texts::kListCountSuffix;
    column->addWidget(new SettingsSectionTitle(texts::kListTitle, description, QStringLiteral("auto_awesome"),
                                               configs.isEmpty() ? nullptr : newConfigButton(), _content));
    if (configs.isEmpty()) {
        column->addWidget(new SettingsEmptyState(QStringLiteral("smart_toy"), texts::kEmptyTitle,
                                                 texts::kEmptyDescription, newConfigButton(), _content),
                          1);
        return;
    }
    _scroll = settingsScrollArea(_content);
    auto *list = new QWidget;
    auto *cards = new QVBoxLayout(list);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(Space::lg);
    for (const AIConfigInfo &config : configs) {
        QWidget *card = _buildAIConfigCard(config);
        _cards.append(card);
        cards->addWidget(card);
    }
    cards->addStretch(1);
    setScrollContent(_scroll, list);
    column->addWidget(_scroll, 1);
    QTimer::singleShot(0, _scroll, [scroll = QPointer<QScrollArea>(_scroll), value = _scrolled] {
        if (scroll)
            scroll->verticalScrollBar()->setValue(value);
    });
}

QWidget *AIConfigView::_buildAIConfigCard(const AIConfigInfo &config)
{
    const auto &t = DesktopLayoutTokens::current();
    const AIPlatformLook look = AIPlatformLook::of(config);
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Space::lg);

    auto *header = new AIConfigCardHeader(inner);
    header->setAccessibleName(config.name);
    header->setText(config.name);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Space::lg);
    auto *tile = new AIPlatformTile(look.tileColor, look.icon, header);
    tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(tile, 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(Space::xs);
    lines->addWidget(coloured(config.name, t.font(15, QFont::DemiBold),
                              config.isSelected ? t.primaryColor() : t.textColor(), header));
    const QFont small = t.font(12);
    const QColor dim = faded(t.textColor(), 0.6);
    auto *modelLine = new QHBoxLayout;
    modelLine->setSpacing(Space::xs);
    auto *modelIcon = ai_glyph::label(QStringLiteral("memory"), 14, dim, header);
    modelIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    modelLine->addWidget(modelIcon);
    const QString model = config.model && !config.model->isEmpty() ? *config.model : texts::kNoModel;
    modelLine->addWidget(coloured(look.label + QStringLiteral(" - ") + model, small, dim, header), 1);
    lines->addLayout(modelLine);
    if (config.maxTokens)
        lines->addWidget(coloured(texts::kMaxTokensPrefix + QString::number(*config.maxTokens), small, dim, header));
    if (config.baseUrl && !config.baseUrl->isEmpty()) {
        auto *address = new ElidedLabel(*config.baseUrl, header);
        address->setFont(small);
        QPalette pal = address->palette();
        pal.setColor(QPalette::WindowText, dim);
        address->setPalette(pal);
        address->setAttribute(Qt::WA_TransparentForMouseEvents);
        lines->addWidget(address);
    }
    row->addLayout(lines, 1);
    if (config.isSelected) {
        auto *badge = new AICurrentBadge(texts::kCurrentBadge, header);
        badge->setObjectName(QStringLiteral("currentBadge"));
        row->addWidget(badge, 0, Qt::AlignTop);
    }
    auto *chevron = ai_glyph::label(QStringLiteral("chevron_right"), 20, t.mutedColor(), header);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    connect(header, &QAbstractButton::clicked, this, [this, config] { controller()->showEditDialog(this, config); });
    column->addWidget(header);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(Space::md);
    const bool testing = controller()->isTesting(config.uuid);
    auto *test = new AIActionButton(testing ? texts::kTesting : texts::kTest, QStringLiteral("sync_alt"),
                                    AIActionButton::Variant::outlined, inner);
    test->setBusy(testing);
    test->setEnabled(!testing);
    connect(test, &QPushButton::clicked, this, [this, config] {
        [](QPointer<AIConfigController> c, AIConfigInfo info) -> QCoro::Task<void> {
            try {
                co_await c->testAIConfig(info);
            } catch (const std::exception &e) {
                base::printLine(texts::kTestError + base::errorMessage(e));
            }
        }(controller(), config);
    });
    auto *current = new AIActionButton(config.isSelected ? texts::kInUse : texts::kMakeCurrent,
                                       QStringLiteral("check_circle"), AIActionButton::Variant::filled, inner);
    current->setEnabled(!config.isSelected);
    connect(current, &QPushButton::clicked, this, [this, config] { controller()->selectAIConfig(config); });
    auto *remove = new AIActionButton(texts::kDelete, QStringLiteral("delete_outline"), AIActionButton::Variant::danger,
                                      inner);
    remove->setEnabled(!config.isSelected);
    connect(remove, &QPushButton::clicked, this, [this, config] { _confirmDelete(config); });
    for (QPushButton *b :
         {static_cast<QPushButton *>(test), static_cast<QPushButton *>(current), static_cast<QPushButton *>(remove)}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(b, 1);
    }
    column->addLayout(buttons);

    auto *card = new SettingsPanel(inner, QMargins(Space::xl, Space::xl, Space::xl, Space::xl), config.isSelected);
    card->setAccessibleName(config.name);
    return card;
}

void AIConfigView::_confirmDelete(const AIConfigInfo &config)
{
    [](QPointer<AIConfigView> view, AIConfigInfo info) -> QCoro::Task<void> {
        const std::optional<bool> confirmed = co_await DesktopConfirmDialog::show(
            view, texts::kConfirmDeleteTitle, texts::confirmDeleteMessage(info.name), texts::kDelete, texts::kCancel,
            true, QStringLiteral("delete_outline"));
        if (view && confirmed == true)
            view->controller()->deleteAIConfig(info);
    }(this, config);
}

} // namespace tavrio
