/*
 * Draws work statuses as a badge, as an icon and as a picker sheet, with label, icon and colours
 * taken from ItemStatusConfig. The icon for in_progress turns for as long as it is visible. The
 * picker goes from showStatusPicker to createStatusPickerHost, which puts a StatusPickerSheet into
 * a bottom sheet; a clicked row emits picked, the host closes with that status, and the waiting
 * coroutine returns it as an optional string.
 */
#include "app/widgets/ai/work_popups/status_views.h"

#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/work_popups/item_status_config.h"
#include "app/widgets/ai/work_popups/work_popup_labels.h"
#include "app/widgets/dialog/bottom_sheet_host.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tavrio {

using namespace work_popups;

StatusBadge::StatusBadge(const QString &status, QWidget *parent) : QLabel(parent)
{
    const ItemStatusConfig &c = ItemStatusConfig::fromStatus(status);
    const AppColorScheme &scheme = AppTheme::current().scheme;
    // The colours are read once here, so an existing badge keeps them if the theme changes;
    // StatusIcon looks its colour up at each paint.
    _background = c.bgColor(scheme);
    setText(c.label);
    setAccessibleName(c.label);
    setContentsMargins(6, 1, 6, 1);
    QFont f = font();
    f.setPixelSize(10);
    f.setWeight(QFont::Medium);
    setFont(f);
    QPalette palette = this->palette();
    // The style draws label text in either role.
    palette.setColor(QPalette::WindowText, c.color(scheme));
    palette.setColor(QPalette::ButtonText, c.color(scheme));
    setPalette(palette);
}

void StatusBadge::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 6, 6);
    p.fillPath(path, _background);
    // The painter has to end before QLabel opens its own on the same widget. The label then draws
    // its text over the fill.
    p.end();
    QLabel::paintEvent(event);
}

// The status is fixed at construction, since it also decides whether an animation is created.
StatusIcon::StatusIcon(const QString &status, int size, std::function<void()> onTap, QWidget *parent)
    : QAbstractButton(parent), _status(status), _size(size)
{
    setFixedSize(size, size);
    setAccessibleName(ItemStatusConfig::fromStatus(status).label);
    if (onTap) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        connect(this, &QAbstractButton::clicked, this, std::move(onTap));
    } else {
        setFocusPolicy(Qt::NoFocus);
        // Without an action, clicks pass through to the parent, so an icon inside a row doesn't
        // block the row's own click.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if (status == QLatin1String("in_progress")) {
        _spin = new QVariantAnimation(this);
        // One turn takes 2000 ms, so after 500 ms the icon stands at 90 degrees. 360 looks the
        // same as 0, so the endless loop shows no jump.
        _spin->setStartValue(0.0);
        _spin->setEndValue(360.0);
        _spin->setDuration(2000);
        _spin->setLoopCount(-1);
        // Each step only asks for a repaint; paintEvent reads the angle from the animation.
        connect(_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    }
}

bool StatusIcon::isTurning() const
{
    return _spin && _spin->state() == QAbstractAnimation::Running;
}

void StatusIcon::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    // The first show finds the animation stopped and starts it; a later one finds it paused and
    // goes on from the angle where it halted.
    if (_spin && _spin->state() != QAbstractAnimation::Running)
        _spin->state() == QAbstractAnimation::Paused ? _spin->resume() : _spin->start();
}

// Pausing spares a hidden icon the steady repaints and, unlike stopping, keeps the angle for
// showEvent.
void StatusIcon::hideEvent(QHideEvent *event)
{
    QAbstractButton::hideEvent(event);
    if (_spin && _spin->state() == QAbstractAnimation::Running)
        _spin->pause();
}

void StatusIcon::paintEvent(QPaintEvent *)
{
    const ItemStatusConfig &c = ItemStatusConfig::fromStatus(_status);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (_spin) {
        // Rotation is about the origin, so the centre is moved there and back again; an 18 px icon
        // turns about (9, 9).
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(_spin->currentValue().toDouble());
        p.translate(-width() / 2.0, -height() / 2.0);
    }
    p.setPen(c.color(AppTheme::current().scheme));
    p.setFont(materialIconFont(_size));
    p.drawText(rect(), Qt::AlignCenter, materialGlyph(c.icon));
}

namespace {

// One status in the picker. The row only reports clicks; the sheet that creates it knows which
// status they stand for.
class PickerRow final : public QAbstractButton
{
public:
    PickerRow(const ItemStatusConfig &c, bool marked, QWidget *parent) : QAbstractButton(parent)
    {
        const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
        const QColor colour = c.color(AppTheme::current().scheme);
        setAccessibleName(c.label);
        // Gives each row a name to find it by, for example status_in_progress.
        setObjectName(QStringLiteral("status_") + c.status);
        setCheckable(false);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(48);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 0, 16, 0);
        row->setSpacing(16);
        row->addWidget(makeGlyph(c.icon, 22, colour, this));
        // The current status stands out by a bolder label in its own colour and by the check mark
        // below.
        auto *label = makeLabel(c.label, 14, marked ? QFont::DemiBold : QFont::Normal, marked ? colour : t.textColor(),
                                this);
        row->addWidget(label, 1);
        if (marked) {
            auto *check = makeGlyph(QStringLiteral("check"), 18, colour, this);
            check->setObjectName(QStringLiteral("checkMark"));
            row->addWidget(check);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (underMouse())
            p.fillRect(rect(), DesktopLayoutTokens::current().surfaceSoftColor());
        // The focus frame is drawn after the hover fill so that it stays visible on top.
        if (hasFocus()) {
            p.setPen(QPen(DesktopLayoutTokens::current().primarySoft(0.5), 1));
            p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }
};

} // namespace

StatusPickerSheet::StatusPickerSheet(const QString &current, const QString &title, QWidget *parent) : QWidget(parent)
{
    setAccessibleName(title);
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 8);
    column->setSpacing(0);
    auto *heading = makeLabel(title, 15, QFont::DemiBold, t.textColor(), this);
    heading->setContentsMargins(16, 8, 16, 8);
    column->addWidget(heading);
    // The rows follow the order of ItemStatusConfig::all(). If current equals none of the
    // statuses, no row is marked.
    for (const ItemStatusConfig *c : ItemStatusConfig::all()) {
        auto *row = new PickerRow(*c, c->status == current, this);
        // The lambda holds its own copy of the status, so a later click doesn't depend on the loop
        // variable.
        const QString status = c->status;
        connect(row, &QAbstractButton::clicked, this, [this, status] { Q_EMIT picked(status); });
        column->addWidget(row);
    }
    // Takes up spare height so that the rows stay together at the top.
    column->addStretch(1);
}

void StatusPickerSheet::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The shape reaches 16 px below the widget, where its lower corners are cut off, so only the
    // top looks rounded: at a height of 300 it ends at 316.
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 16), 16, 16);
    p.fillPath(path, t.surfaceRaisedColor());
    QRectF handle(0, 0, 32, 4);
    // Centred at y 10 with a height of 4, the handle covers 8 to 12 and stays within the column's
    // top margin of 16.
    handle.moveCenter(QPointF(width() / 2.0, 10));
    QPainterPath bar;
    bar.addRoundedRect(handle, 2, 2);
    p.fillPath(bar, t.line(0.3));
}

// The context must not be null, as its window gives both the parent and the height. The host is
// returned without being shown.
DesktopDialogHost *createStatusPickerHost(QWidget *context, const QString &current, const QString &title)
{
    auto *sheet = new StatusPickerSheet(current, title);
    const int height = sheet->sizeHint().height();
    // At least 1, so the division below can't be by zero.
    const int area = std::max(1, context->window()->height());
    // The host takes its height as a share of the window: a sheet of 240 in a window of 800 gives
    // 0.3, and a sheet taller than the window is held at 1.0.
    auto *host = new BottomSheetHost(context->window(), sheet, std::min(1.0, double(height) / area));
    QObject::connect(sheet, &StatusPickerSheet::picked, host, [host](const QString &s) { host->closeWith(s); });
    return host;
}

QCoro::Task<std::optional<QString>> showStatusPicker(QWidget *context, QString current, QString title)
{
    // The context is last used before this coroutine suspends, so it needn't outlive the picker.
    const std::optional<QVariant> result = co_await showDesktopDialog(createStatusPickerHost(context, current, title));
    // No result means the picker was closed without a choice, which callers must tell apart from a
    // picked status.
    if (!result)
        co_return std::nullopt;
    co_return result->toString();
}

} // namespace tavrio
