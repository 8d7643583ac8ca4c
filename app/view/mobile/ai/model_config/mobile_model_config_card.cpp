#include "app/view/mobile/ai/model_config/mobile_model_config_card.h"

#include "app/view/desktop/settings/ai/ai_config/ai_platform_look.h"
#include "app/view/desktop/settings/ai/widgets/ai_action_button.h"
#include "app/view/mobile/ai/model_config/mobile_model_config_texts.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/widgets/desktop/desktop_pressable.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

namespace texts = mobile_model_config_texts;

namespace {

constexpr int kHeadHeight = 68;
constexpr int kTile = 44;

// The upper area: a tap opens the configuration's form.
class CardHead final : public DesktopPressable
{
public:
    CardHead(const AIConfigInfo &config, bool current, QString subtitle, QWidget *parent)
        : DesktopPressable(config.name, parent), _look(AIPlatformLook::of(config)), _current(current),
          _subtitle(std::move(subtitle))
    {
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(kHeadHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MobileKitStyle k = MobileKitStyle::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (controlState().pressed || hasKeyboardFocus())
            p.fillRect(rect(), MobileKitStyle::withOpacity(k.onSurface, 0.05));
        const QRectF tile(14, (height() - kTile) / 2.0, kTile, kTile);
        QPainterPath tilePath;
        tilePath.addRoundedRect(tile, 10, 10);
        p.fillPath(tilePath, MobileKitStyle::withOpacity(_look.tileColor, 0.15));
        MobileKitStyle::drawIcon(p, tile, _look.icon, 24, _look.tileColor);

        const int left = int(tile.right()) + 12;
        const int chevron = 28;
        int right = width() - chevron - 8;
        const QFont nameFont = MobileKitStyle::font(15, QFont::Bold);
        const QFont badgeFont = MobileKitStyle::font(11, QFont::DemiBold);
        const int badgeWidth = _current ? QFontMetrics(badgeFont).horizontalAdvance(texts::kCurrentBadge) + 12 : 0;
        const QFontMetrics nameMetrics(nameFont);
        const int nameRoom = right - left - (badgeWidth ? badgeWidth + 6 : 0);
        const QString name = nameMetrics.elidedText(text(), Qt::ElideRight, qMax(0, nameRoom));
        const int nameTop = 14;
        p.setFont(nameFont);
        p.setPen(k.onSurface);
        p.drawText(QRect(left, nameTop, nameRoom, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
        if (_current) {
            const int x = left + nameMetrics.horizontalAdvance(name) + 6;
            const QRectF badge(x, nameTop + (nameMetrics.height() - 18) / 2.0, badgeWidth, 18);
            QPainterPath badgePath;
            badgePath.addRoundedRect(badge, 9, 9);
            p.fillPath(badgePath, MobileKitStyle::withOpacity(k.primary, 0.12));
            p.setFont(badgeFont);
            p.setPen(k.primary);
            p.drawText(badge, Qt::AlignCenter, texts::kCurrentBadge);
        }
        const QFont subFont = MobileKitStyle::font(12);
        const QFontMetrics subMetrics(subFont);
        p.setFont(subFont);
        p.setPen(k.onSurfaceVariant);
        p.drawText(QRect(left, nameTop + nameMetrics.height() + 4, right - left, subMetrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, subMetrics.elidedText(_subtitle, Qt::ElideRight, right - left));
        MobileKitStyle::drawIcon(p, QRectF(width() - chevron - 8, 0, chevron, height()),
                                 QStringLiteral("chevron_right"), 22, k.onSurfaceVariant);
    }

private:
    AIPlatformLook _look;
    bool _current;
    QString _subtitle;
};

} // namespace

MobileModelConfigCard::MobileModelConfigCard(const AIConfigInfo &config, bool current, bool testing, Actions actions,
                                             QWidget *parent)
    : QWidget(parent), _config(config), _current(current)
{
    setAccessibleName(config.name);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    auto *head = new CardHead(config, current, subtitle(), this);
    _head = head;
    connect(head, &QAbstractButton::clicked, this, [onEdit = actions.onEdit] {
        if (onEdit)
            onEdit();
    });
    column->addWidget(head);
    auto *divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setObjectName(QStringLiteral("divider"));
    column->addWidget(divider);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(2);
    const auto action = [this, row](const QString &label, const QString &glyph, AIActionButton::Variant variant,
                                    std::function<void()> onTap) {
        auto *b = new AIActionButton(label, glyph, variant, this);
        b->setAccessibleName(label);
        connect(b, &QPushButton::clicked, this, [onTap = std::move(onTap)] {
            if (onTap)
                onTap();
        });
        row->addWidget(b);
        return b;
    };
    if (!current)
        _select = action(texts::kSelect, QStringLiteral("check_circle"), AIActionButton::Variant::text,
                         actions.onSelect);
    _test = action(testing ? texts::kTestingShort : texts::kTestShort, QStringLiteral("swap_horiz"),
                   AIActionButton::Variant::text, actions.onTest);
    _test->setBusy(testing);
    _test->setEnabled(!testing);
    _edit = action(texts::kEdit, QStringLiteral("edit"), AIActionButton::Variant::text, actions.onEdit);
    row->addStretch(1);
    _delete = action(texts::kDelete, QStringLiteral("delete"), AIActionButton::Variant::danger, actions.onDelete);
    column->addLayout(row);
}

QString MobileModelConfigCard::subtitle() const
{
    const QString model = _config.model && !_config.model->isEmpty() ? *_config.model : texts::kNoModel;
    return AIPlatformLook::of(_config).label + QStringLiteral(" · ") + model;
}

void MobileModelConfigCard::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double border = _current ? 1.5 : 1.0;
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    QPainterPath path;
    path.addRoundedRect(box, 12, 12);
    p.fillPath(path, k.surface);
    p.setPen(QPen(_current ? MobileKitStyle::withOpacity(k.primary, 0.5) : k.outlineVariant, border));
    p.drawPath(path);
    if (auto *divider = findChild<QWidget *>(QStringLiteral("divider")))
        p.fillRect(divider->geometry(), k.outlineVariant);
}

} // namespace tavrio
