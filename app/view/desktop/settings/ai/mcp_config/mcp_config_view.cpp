#include "app/view/desktop/settings/ai/mcp_config/mcp_config_view.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/settings/ai/ai_settings_texts.h"
#include "app/view/desktop/settings/ai/mcp_config/mcp_config_controller.h"
#include "app/view/desktop/settings/ai/widgets/ai_action_button.h"
#include "app/view/desktop/settings/ai/widgets/glyph.h"
#include "app/view/desktop/settings/blocks/settings_panel.h"
#include "app/view/desktop/settings/blocks/settings_scroll_area.h"
#include "app/view/desktop/settings/blocks/settings_section_title.h"
#include "app/view/desktop/settings/blocks/settings_text_pair.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace texts = ai_settings_texts;
using Space = DesktopLayoutTokens::Space;

namespace {

// A rounded fill behind its children: the status pill and the details box.
class AIRoundedFill final : public QWidget
{
public:
    AIRoundedFill(int radius, QWidget *parent) : QWidget(parent), _radius(radius) {}
    void setFill(const QColor &fill)
    {
        _fill = fill;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), _radius, _radius);
        p.fillPath(shape, _fill);
    }

private:
    int _radius;
    QColor _fill;
};

void paintText(QLabel *label, const QColor &colour)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

} // namespace

MCPConfigView::MCPConfigView(MCPConfigController *controller, QWidget *parent) : SettingsPaneView(controller, parent)
{
    initialize();
}

MCPConfigController *MCPConfigView::controller() const
{
    return static_cast<MCPConfigController *>(paneController());
}

void MCPConfigView::build()
{
    const auto &t = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(Space::xxxl, Space::xl, Space::xxxl, Space::xl);
    column->setSpacing(Space::xl);
    _edit = new AIActionButton(texts::kMcpEdit, QStringLiteral("edit"), AIActionButton::Variant::filled);
    connect(_edit, &QPushButton::clicked, this, [this] { controller()->showMcpConfigDialog(this); });
    column->addWidget(
        new SettingsSectionTitle(texts::kMcpTitle, texts::kMcpDescription, QStringLiteral("hub"), _edit, this));

    QScrollArea *scroll = settingsScrollArea(this);
    auto *page = new QWidget;
    auto *pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);

    auto *inner = new QWidget;
    auto *cardColumn = new QVBoxLayout(inner);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(Space::lg);
    auto *top = new QHBoxLayout;
    top->setSpacing(Space::lg);
    auto *tile = new AIRoundedFill(8, inner);
    tile->setFixedSize(48, 48);
    tile->setFill(t.primarySoft(0.16));
    auto *tileRow = new QHBoxLayout(tile);
    tileRow->setContentsMargins(0, 0, 0, 0);
    tileRow->addWidget(ai_glyph::label(QStringLiteral("hub"), 24, t.primaryColor(), tile), 0, Qt::AlignCenter);
    top->addWidget(tile, 0, Qt::AlignTop);
    _texts = new SettingsTextPair({texts::kMcpCardTitle, QString(), 15, 12, true, Qt::AlignLeft}, inner);
    top->addWidget(_texts, 1);
    auto *pill = new AIRoundedFill(12, inner);
    _pill = pill;
    auto *pillRow = new QHBoxLayout(pill);
    pillRow->setContentsMargins(Space::ml, Space::xs, Space::ml, Space::xs);
    pillRow->setSpacing(Space::sm);
    _statusDot = new QLabel(QStringLiteral("●"), pill);
    _statusDot->setFont(t.font(10));
    _statusText = new QLabel(pill);
    _statusText->setFont(t.font(12, QFont::Medium));
    pillRow->addWidget(_statusDot);
    pillRow->addWidget(_statusText);
    top->addWidget(pill, 0, Qt::AlignTop);
    cardColumn->addLayout(top);

    _detailsHost = new QWidget(inner);
    auto *detailsColumn = new QVBoxLayout(_detailsHost);
    detailsColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->addWidget(_detailsHost);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    _server = new AIActionButton(texts::kMcpStart, QStringLiteral("play_arrow"), AIActionButton::Variant::filled,
                                 inner);
    connect(_server, &QPushButton::clicked, this, [this] {
        if (controller()->isRunning())
            controller()->stopMcpServer();
        else
            controller()->startMcpServer();
    });
    actions->addWidget(_server);
    cardColumn->addLayout(actions);

    pageColumn->addWidget(new SettingsPanel(inner, QMargins(Space::xl, Space::xl, Space::xl, Space::xl), false));
    pageColumn->addStretch(1);
    setScrollContent(scroll, page);
    column->addWidget(scroll, 1);
    refresh();
}

void MCPConfigView::_buildMCPConfigDetails()
{
    const auto &t = DesktopLayoutTokens::current();
    if (_details) {
        _details->hide();
        _details->deleteLater();
    }
    auto *box = new AIRoundedFill(8, _detailsHost);
    box->setFill(t.surfaceSoftColor());
    _details = box;
    auto *rows = new QVBoxLayout(box);
    rows->setContentsMargins(Space::lg, Space::ml, Space::lg, Space::ml);
    rows->setSpacing(Space::sm);
    const auto &config = controller()->config();
    const auto line = [&](const QString &glyph, const QString &label, const QString &value) {
        auto *row = new QHBoxLayout;
        row->setSpacing(Space::sm);
        row->addWidget(ai_glyph::label(glyph, 16, t.mutedColor(), box));
        auto *name = new QLabel(label, box);
        name->setObjectName(QStringLiteral("detailLabel"));
        name->setFont(t.font(13));
        paintText(name, t.mutedColor());
        row->addWidget(name);
        if (!value.isNull()) {
            auto *shown = new QLabel(value, box);
            shown->setObjectName(QStringLiteral("detailValue"));
            shown->setFont(t.font(13, QFont::DemiBold));
            row->addWidget(shown);
        }
        row->addStretch(1);
        rows->addLayout(row);
    };
    if (!config) {
        const MCPConfig d = MCPConfig::defaultConfig();
        line(QStringLiteral("info_outline"), texts::kMcpDefaultPrefix + d.host + u':' + QString::number(d.port), {});
    } else {
        line(QStringLiteral("dns"), texts::kMcpHost + QStringLiteral(": "), config->host);
        line(QStringLiteral("settings_ethernet"), texts::kMcpPort + QStringLiteral(": "),
             QString::number(config->port));
        if (config->key && !config->key->isEmpty())
            line(QStringLiteral("key"), texts::kMcpKey + QStringLiteral(": "), texts::kMcpMaskedKey);
    }
    _detailsHost->layout()->addWidget(box);
}

QStringList MCPConfigView::detailLines() const
{
    QStringList out;
    if (!_details)
        return out;
    const auto labels = _details->findChildren<QLabel *>(QStringLiteral("detailLabel"));
    const auto values = _details->findChildren<QLabel *>(QStringLiteral("detailValue"));
    for (int i = 0; i < labels.size(); ++i)
        out << labels[i]->text()
                   + (i < values.size() && labels.size() == values.size() ? values[i]->text() : QString());
    return out;
}

void MCPConfigView::refresh()
{
    const auto &t = DesktopLayoutTokens::current();
    const auto *c = controller();
    _texts->setDescription(c->config() ? c->config()->summary() : texts::kMcpNotConfigured);
    const bool running = c->isRunning();
    static_cast<AIRoundedFill *>(_pill)->setFill(running ? t.primarySoft(0.16) : t.surfaceSoftColor());
    paintText(_statusDot, running ? t.primaryColor() : withAlpha(t.textColor(), 0.4));
    paintText(_statusText, running ? t.primaryColor() : withAlpha(t.textColor(), 0.6));
    _statusText->setText(running ? texts::kMcpRunning : texts::kMcpStopped);
    _pill->setAccessibleName(_statusText->text());
    _buildMCPConfigDetails();
    _server->setText(running ? texts::kMcpStop : texts::kMcpStart);
    _server->setGlyph(running ? QStringLiteral("stop") : QStringLiteral("play_arrow"));
    _server->setVariant(running ? AIActionButton::Variant::outlined : AIActionButton::Variant::filled);
    _server->setBusy(c->isBusy());
    _server->setEnabled(!c->isBusy());
    _server->updateGeometry();
}

} // namespace tavrio
