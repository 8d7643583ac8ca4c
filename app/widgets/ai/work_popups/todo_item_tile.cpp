#include "app/widgets/ai/work_popups/todo_item_tile.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/work_popups/item_status_config.h"
#include "app/widgets/ai/work_popups/status_views.h"
#include "app/widgets/ai/work_popups/work_popup_labels.h"
#include "app/widgets/ai/work_popups/work_relative_time.h"
#include "app/widgets/nav/chrome_icon_button.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace tavrio {

using namespace work_popups;

namespace {

// The 22 × 22 box: filled when done, a turning ring while in progress, empty otherwise.
class TodoCheckbox final : public QWidget
{
public:
    TodoCheckbox(QString status, QWidget *parent) : QWidget(parent), _status(std::move(status))
    {
        setObjectName(QStringLiteral("checkbox"));
        setFixedSize(22, 22);
        // Mouse presses pass through to the tile, so a click on the box counts as a click on the
        // row.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        if (_status == QLatin1String("in_progress")) {
            _ring.setStartValue(0.0);
            _ring.setEndValue(360.0);
            _ring.setDuration(1000);
            // A loop count of -1 repeats the one-second turn until it is paused or stopped.
            _ring.setLoopCount(-1);
            connect(&_ring, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
        }
    }
    bool isTurning() const { return _ring.state() == QAbstractAnimation::Running; }

protected:
    // The ring turns only while it can be seen.
    void showEvent(QShowEvent *) override
    {
        // The first show starts the ring; a later one resumes from the angle where hideEvent
        // paused it.
        if (_status == QLatin1String("in_progress"))
            _ring.state() == QAbstractAnimation::Paused ? _ring.resume() : _ring.start();
    }
    void hideEvent(QHideEvent *) override
    {
        if (_ring.state() == QAbstractAnimation::Running)
            _ring.pause();
    }

    void paintEvent(QPaintEvent *) override
    {
        const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // The 1.5 wide pen reaches 0.75 to either side of the path, so the inset keeps the outline
        // inside the box: 0.75 + 20.5 + 0.75 = 22.
        box.addRoundedRect(QRectF(0.75, 0.75, 20.5, 20.5), 6, 6);
        if (_status == QLatin1String("completed")) {
            p.fillPath(box, t.primaryColor());
            p.setPen(t.onPrimaryColor());
            p.setFont(materialIconFont(14));
            p.drawText(rect(), Qt::AlignCenter, materialGlyph(QStringLiteral("check")));
            // A done box has no outline, so it leaves before the shared drawing at the end.
            return;
        }
        if (_status == QLatin1String("in_progress")) {
            p.fillPath(box, t.primarySoft(0.5));
            p.setPen(QPen(t.primaryColor(), 2));
            // Angles are sixteenths of a degree, anticlockwise from three o'clock. Value 0 starts
            // the arc at 90, the top, and value 90 at 0, the right, so it turns clockwise; the
            // negative span covers three quarters of the circle.
            p.drawArc(QRectF(5, 5, 12, 12), int((90 - _ring.currentValue().toDouble()) * 16), -270 * 16);
        }
        p.setPen(QPen(t.line(0.3), 1.5));
        p.drawPath(box);
    }

private:
    QString _status;
    QVariantAnimation _ring;
};

} // namespace

// onTap, and onDelete for an unfinished item, must hold a callable, as clicks invoke them
// directly. A finished item never uses onDelete.
TodoItemTile::TodoItemTile(TodoItemData item, std::function<void()> onTap, std::function<void()> onDelete,
                           QWidget *parent)
    : QAbstractButton(parent), _item(std::move(item))
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    const bool completed = ItemStatusConfig::isCompleted(_item.status);
    setAccessibleName(_item.title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(10);
    _checkbox = new TodoCheckbox(_item.status, this);
    row->addWidget(_checkbox);
    auto *title = makeLabel(_item.title, 13, QFont::Normal, completed ? t.mutedColor() : t.textColor(), this);
    title->setObjectName(QStringLiteral("title"));
    title->setWordWrap(true);
    // QLabel would otherwise detect markup in a title and render it as rich text.
    title->setTextFormat(Qt::PlainText);
    // Ignoring the width hint keeps a long title from widening the tile; it wraps in the stretch
    // left over.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    if (completed) {
        QFont f = title->font();
        f.setStrikeOut(true);
        title->setFont(f);
    }
    row->addWidget(title, 1);
    if (completed) {
        auto *age = makeLabel(workRelativeTime(_item.createTime), 11, QFont::Normal, t.faintColor(), this);
        age->setObjectName(QStringLiteral("age"));
        row->addWidget(age);
    } else {
        row->addWidget(new StatusBadge(_item.status, this));
        auto *remove = new ChromeIconButton(materialGlyph(QStringLiteral("close")), 14, t.iconButtonStyle(), this);
        remove->setObjectName(QStringLiteral("delete"));
        remove->setToolTip(QStringLiteral("删除"));
        remove->setAccessibleLabel(QStringLiteral("删除"));
        remove->hide();
        connect(remove, &QAbstractButton::clicked, this, std::move(onDelete));
        row->addWidget(remove);
        // Stays null for a finished item, hence the checks in the hover handlers.
        _delete = remove;
    }
    connect(this, &QAbstractButton::clicked, this, std::move(onTap));
}

bool TodoItemTile::ringTurning() const
{
    return static_cast<TodoCheckbox *>(_checkbox)->isTurning();
}

QSize TodoItemTile::sizeHint() const
{
    return layout()->sizeHint();
}

void TodoItemTile::enterEvent(QEnterEvent *event)
{
    _isHovered = true;
    if (_delete)
        _delete->show();
    update();
    QAbstractButton::enterEvent(event);
}

void TodoItemTile::leaveEvent(QEvent *event)
{
    _isHovered = false;
    if (_delete)
        _delete->hide();
    update();
    QAbstractButton::leaveEvent(event);
}

void TodoItemTile::paintEvent(QPaintEvent *)
{
    if (!_isHovered && !hasFocus())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10);
    p.fillPath(path, DesktopLayoutTokens::current().surfaceSoftColor());
}

} // namespace tavrio
