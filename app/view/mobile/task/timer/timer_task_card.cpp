/*
 * Builds a static summary of one task inside a surface card, from top to bottom: name with state,
 * description, tags and times. The constructor reads the task once and there is no update method,
 * so a changed task needs a new card. The state, tags and times are also kept as strings for the
 * accessors, made from the same values as the widgets.
 */
#include "app/view/mobile/task/timer/timer_task_card.h"

#include "app/utils/zolt_date_utils.h"
#include "app/view/desktop/task/detail/info/wrap_layout.h"
#include "app/view/mobile/task/timer/timer_task_tags.h"
#include "app/view/mobile/task/timer/timer_texts.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_status_pill.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrio {

namespace texts = timer_texts;

namespace {

// Holds a colour role instead of a colour and resolves it in each paint, so a repaint picks up the
// style in force at that time.
class Glyph final : public QWidget
{
public:
    Glyph(QString icon, int size, MobileRole colour) : _icon(std::move(icon)), _size(size), _colour(colour)
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        MobileKitStyle::drawIcon(p, rect(), _icon, _size, _colour.resolve());
    }

private:
    QString _icon;
    int _size;
    MobileRole _colour;
};

} // namespace

TimerTaskCard::TimerTaskCard(const cloud_client::ZoltTask &task, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("timerTaskCard"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(new Glyph(QStringLiteral("task_alt"), 22, &MobileKitStyle::primary), 0, Qt::AlignVCenter);
    // A missing name and an empty one both end up as the unnamed text; a name of spaces alone is
    // shown as it is.
    const QString name = task.name.value_or(QString());
    _name = new MobileText(name.isEmpty() ? texts::kUnnamed : name, MobileKitStyle::font(17, QFont::DemiBold),
                           &MobileKitStyle::onSurface, 1);
    head->addWidget(_name, 1);
    // Unlike the roles passed to the texts, the pill's colour is picked here, from the style
    // current when the card is built.
    const MobileKitStyle k = MobileKitStyle::current();
    const bool done = task.isCompleted;
    _state = done ? texts::kCompleted : texts::kInProgress;
    head->addWidget(new MobileStatusPill(_state, done ? k.green : k.orange), 0, Qt::AlignVCenter);
    column->addLayout(head);

    const QString description = task.description.value_or(QString());
    // Trimming serves only the test: a description of blanks gets no line, any other is shown with
    // its own spacing.
    if (!description.trimmed().isEmpty())
        column->addWidget(new MobileText(description, MobileKitStyle::font(13), &MobileKitStyle::onSurfaceVariant, 3));

    _tags = timerTaskTags(task.tags);
    // Without tags no box is added, as an empty one would still bring the column's spacing of 10
    // with it.
    if (!_tags.isEmpty()) {
        auto *tagBox = new QWidget;
        auto *wrap = new WrapLayout(tagBox, 6);
        for (const QString &tag : _tags)
            wrap->addWidget(new MobileStatusPill(tag, std::nullopt, QStringLiteral("sell")));
        column->addWidget(tagBox);
    }

    auto *times = new QHBoxLayout;
    times->setSpacing(6);
    const QString estimate = texts::kEstimatePrefix + ZoltDateUtils::formatDuration(task.estimatedTime);
    const QString used = texts::kUsedPrefix + ZoltDateUtils::formatDuration(task.actualTime);
    // Joins both parts with a space for timesText, while the card shows them as two separate
    // texts, each after its own icon.
    _times = estimate + QLatin1Char(' ') + used;
    times->addWidget(new Glyph(QStringLiteral("timer"), 16, &MobileKitStyle::onSurfaceVariant));
    times->addWidget(new MobileText(estimate, MobileKitStyle::font(12), &MobileKitStyle::onSurfaceVariant));
    times->addSpacing(14);
    times->addWidget(new Glyph(QStringLiteral("schedule"), 16, &MobileKitStyle::onSurfaceVariant));
    times->addWidget(new MobileText(used, MobileKitStyle::font(12), &MobileKitStyle::onSurfaceVariant));
    // Takes the rest of the width, so the icons and texts stay together at the leading edge.
    times->addStretch(1);
    column->addLayout(times);

    outer->addWidget(new MobileSurfaceCard(body, {}));
}

} // namespace tavrio
