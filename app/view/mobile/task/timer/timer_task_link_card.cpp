/*
 * Builds a tappable card with a task's name and a forward arrow; the tap callback goes to the
 * surface card, which is the part that reacts.
 */
#include "app/view/mobile/task/timer/timer_task_link_card.h"

#include "app/view/mobile/task/timer/timer_texts.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrio {

namespace {

class ForwardArrow final : public QWidget
{
public:
    ForwardArrow() { setFixedSize(20, 20); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The icon is drawn at 16 within the fixed 20 box, with the colour read anew in each
        // paint.
        MobileKitStyle::drawIcon(p, rect(), QStringLiteral("arrow_forward_ios"), 16,
                                 MobileKitStyle::current().onSurfaceVariant);
    }
};

} // namespace

TimerTaskLinkCard::TimerTaskLinkCard(const std::optional<QString> &name, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("timerTaskLinkCard"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *body = new QWidget;
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // Only an absent name is replaced by the unnamed text; a name that is present is used
    // unchanged.
    const QString shown = name ? *name : timer_texts::kUnnamed;
    _name = new MobileText(shown, MobileKitStyle::font(16, QFont::DemiBold), &MobileKitStyle::onSurface, 2);
    row->addWidget(_name, 1);
    row->addWidget(new ForwardArrow, 0, Qt::AlignVCenter);
    MobileSurfaceCard::Options options;
    options.onTap = std::move(onTap);
    // The same string as on the card, so the spoken name and the visible one agree, also for an
    // unnamed task.
    options.accessibleName = shown;
    _card = new MobileSurfaceCard(body, options);
    outer->addWidget(_card);
}

} // namespace tavrio
