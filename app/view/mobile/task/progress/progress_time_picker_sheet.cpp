/*
 * Lets the user pick a duration on three wheels and hands it back as milliseconds through a
 * coroutine. show() builds the sheet, createHost() wires it to a bottom sheet host, and the host's
 * result becomes the answer. Confirming closes the host with a value, while the cancel and close
 * buttons share closeRequested and dismiss it without one.
 */
#include "app/view/mobile/task/progress/progress_time_picker_sheet.h"

#include "app/view/desktop/task/detail/progress/duration_wheel.h"
#include "app/view/mobile/task/progress/progress_duration.h"
#include "app/view/mobile/task/progress/progress_outlined_button.h"
#include "app/view/mobile/task/progress/progress_palette.h"
#include "app/view/mobile/task/progress/progress_texts.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/dialog/bottom_sheet_host.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

namespace texts = progress_texts;

namespace {

// The 170-high band behind the wheels.
class PickerArea final : public QWidget
{
public:
    PickerArea() { setFixedHeight(170); }

protected:
    // A parent paints before its children, so the highlighted band lies under the wheels and their
    // digits stay readable. The band is centred and one item high: with an item height of 40 it
    // would run from 65 to 105 of the 170.
    void paintEvent(QPaintEvent *) override
    {
        const ProgressPalette palette = ProgressPalette::of();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
        p.fillPath(shape, palette.subtleFill);
        p.setPen(QPen(palette.border, 1));
        p.drawPath(shape);
        // The band of the chosen values.
        const QRectF band(8, height() / 2.0 - DurationWheel::kItemHeight / 2.0, width() - 16,
                          DurationWheel::kItemHeight);
        p.setPen(Qt::NoPen);
        p.setBrush(palette.accentFill);
        p.drawRoundedRect(band, 8, 8);
    }
};

// The caller must put the label into a layout, which gives it its parent.
MobileText *colon()
{
    auto *text = new MobileText(QStringLiteral(":"), MobileKitStyle::font(22, QFont::Bold), &MobileKitStyle::onSurface);
    text->setAlignment(Qt::AlignHCenter);
    return text;
}

} // namespace

ProgressTimePickerSheet::ProgressTimePickerSheet(std::optional<qint64> initialMs, QWidget *parent)
    : ProgressSheetFrame(texts::kEditTime, parent)
{
    setObjectName(QStringLiteral("progressTimePickerSheet"));
    const ProgressDuration initial = ProgressDuration::fromMs(initialMs);
    auto *area = new PickerArea;
    // The layout is installed on the area itself, so the wheels and colons become children of the
    // painted band.
    auto *row = new QHBoxLayout(area);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(4);
    // The first argument is the size of the wheel's range: hours have 100 steps, so a long
    // duration isn't cut at a day, while minutes and seconds have 60.
    _hours = new DurationWheel(100, initial.hours, texts::kHours);
    _minutes = new DurationWheel(60, initial.minutes, texts::kMinutes);
    _seconds = new DurationWheel(60, initial.seconds, texts::kSeconds);
    row->addWidget(_hours, 1);
    row->addWidget(colon(), 0, Qt::AlignVCenter);
    row->addWidget(_minutes, 1);
    row->addWidget(colon(), 0, Qt::AlignVCenter);
    row->addWidget(_seconds, 1);
    body()->addWidget(area);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    _cancel = new ProgressOutlinedButton(texts::kCancel);
    _confirm = new MobileFilledButton(texts::kConfirm);
    buttons->addWidget(_cancel, 1);
    buttons->addWidget(_confirm, 2);
    body()->addSpacing(4);
    body()->addLayout(buttons);
    connect(_cancel, &QAbstractButton::clicked, this, &ProgressSheetFrame::closeRequested);
    // The wheels are read at the moment of the click, so the signal carries the current choice and
    // not the initial one.
    connect(_confirm, &QAbstractButton::clicked, this, [this] { Q_EMIT confirmed(chosenMs()); });
}

// Braced initialisation forbids narrowing, hence the explicit int casts. Wheels at 1, 2 and 3
// stand for 1 h 2 min 3 s, which is 3723000 ms.
qint64 ProgressTimePickerSheet::chosenMs() const
{
    return ProgressDuration{int(_hours->value()), int(_minutes->value()), int(_seconds->value())}.toMs();
}

BottomSheetHost *ProgressTimePickerSheet::createHost(QWidget *context, ProgressTimePickerSheet *sheet)
{
    auto *host = BottomSheetHost::fitting(context, sheet, 0.76);
    connect(sheet, &ProgressSheetFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    // The host is the context object, so the connection ends with it and the lambda can't run on a
    // deleted host. The value is stored as a qint64, which show() reads back with toLongLong().
    connect(sheet, &ProgressTimePickerSheet::confirmed, host,
            [host](qint64 ms) { host->closeWith(QVariant::fromValue(ms)); });
    return host;
}

QCoro::Task<std::optional<qint64>> ProgressTimePickerSheet::show(QWidget *context, std::optional<qint64> initialMs)
{
    const auto result = co_await showDesktopDialog(createHost(context, new ProgressTimePickerSheet(initialMs)));
    // No result means the sheet was dismissed. A confirmed duration of zero is still a value, so
    // callers must test the optional and not the number.
    if (!result)
        co_return std::nullopt;
    co_return result->toLongLong();
}

} // namespace tavrio
