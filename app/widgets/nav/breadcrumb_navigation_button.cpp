#include "app/widgets/nav/breadcrumb_navigation_button.h"

#include "app/service/content/content_support.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/utils/zolt_date_utils.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/nav/task_tag_colors.h"
#include "ui_kit/popup/popup_overlay.h"
#include "ui_kit/utils/delay_scheduler.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrio {

namespace {

BreadcrumbNavigationButton::Loader &loaderHook()
{
    static BreadcrumbNavigationButton::Loader loader;
    return loader;
}

ui_kit::DelayScheduler *&schedulerHook()
{
    static ui_kit::DelayScheduler *scheduler = nullptr;
    return scheduler;
}

constexpr int kGap = 4;

// An area of the menu layer that reports the pointer entering and leaving it:
// a raised panel, or a transparent one (the crumb cover, the bridge).
class HoverPanel final : public QWidget
{
public:
    HoverPanel(std::function<void(bool)> onHover, QWidget *parent, bool paintPanel = true)
        : QWidget(parent), _onHover(std::move(onHover)), _paint(paintPanel)
    {
        setAttribute(Qt::WA_Hover);
    }
    std::function<void()> onClick;

protected:
    void enterEvent(QEnterEvent *) override { _onHover(true); }
    void leaveEvent(QEvent *) override { _onHover(false); }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && onClick && rect().contains(event->position().toPoint()))
            onClick();
    }
    void paintEvent(QPaintEvent *) override
    {
        if (!_paint)
            return;
        const auto &t = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(t.neutralLineColor(0.12), 1));
        p.setBrush(t.neutralSurfaceRaisedColor());
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

private:
    std::function<void(bool)> _onHover;
    bool _paint;
};

constexpr int kShadowBlur = 8;
constexpr int kShadowOffset = 3;

// The layer over the whole window that holds the menu. It paints the raised
// panels' shadows, so the panels keep the exact places the menu gives them.
class MenuLayer final : public QWidget
{
public:
    using QWidget::QWidget;
    QList<QPointer<QWidget>> raised;

    // Where the shadows reach around `box`.
    static QRect shadowed(const QRect &box)
    {
        return box.adjusted(-kShadowBlur, -kShadowBlur, kShadowBlur, kShadowBlur + kShadowOffset);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QColor shadow = DesktopLayoutTokens::current().popupShadowColor();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        for (const QPointer<QWidget> &panel : raised) {
            if (!panel || panel->isHidden())
                continue;
            const QRectF box = QRectF(panel->geometry()).translated(0, kShadowOffset);
            for (int i = kShadowBlur; i > 0; i -= 2) {
                QColor ring = shadow;
                ring.setAlphaF(shadow.alphaF() * (1.0 - double(i) / kShadowBlur) * 0.3);
                QPainterPath path;
                path.addRoundedRect(box.adjusted(-i / 2.0, -i / 2.0, i / 2.0, i / 2.0), 8 + i / 2.0, 8 + i / 2.0);
                p.fillPath(path, ring);
            }
        }
    }
};

void setColour(QLabel *label, const QColor &colour)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}

QLabel *label(const QString &text, int px, QFont::Weight weight, const QColor &colour, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setFont(DesktopLayoutTokens::current().font(px, weight));
    setColour(l, colour);
    return l;
}

QLabel *glyph(const QString &name, int px, const QColor &colour, QWidget *parent)
{
    auto *l = new QLabel(name, parent);
    QFont icons(ChromeIconButton::kIconFamily);
    icons.setPixelSize(px);
    l->setFont(icons);
    setColour(l, colour);
    return l;
}

// One line, cut with an ellipsis at `width`, in the wider weight a hovered title takes.
void setElided(QLabel *l, const QString &text, int width)
{
    QFont wide = l->font();
    wide.setWeight(QFont::Medium);
    l->setText(QFontMetrics(wide).elidedText(text, Qt::ElideRight, width));
    if (l->text() != text)
        l->setToolTip(text);
    l->setAccessibleName(text);
}

// The last item of a tight row: it gives way to the items before it and
// cuts its text with an ellipsis instead of spilling past the row's edge.
class YieldingLabel final : public QLabel
{
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(contentsRect(), int(alignment()),
                   fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()));
    }
};

// A small rounded label on a fill, with an optional border: the count badge and the task tags.
class Pill final : public QLabel
{
public:
    Pill(const QString &text, QWidget *parent, int padding = 6) : QLabel(text, parent)
    {
        setContentsMargins(padding, 1, padding, 1);
        setAlignment(Qt::AlignCenter);
    }
    void setLook(const QColor &text, const QColor &fill, const QColor &border = {})
    {
        setColour(this, text);
        _fill = fill;
        _border = border;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(_border.isValid() ? QPen(_border, 1) : QPen(Qt::NoPen));
            p.setBrush(_fill);
            const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            p.drawRoundedRect(box, 4, 4);
        }
        QLabel::paintEvent(event);
    }

private:
    QColor _fill;
    QColor _border;
};

// A tag in its colour, on that colour at 10 % with a border of it at 25 %.
Pill *tag(const QString &text, const QColor &colour, QWidget *parent)
{
    auto *t = new Pill(text, parent, 4);
    t->setFont(DesktopLayoutTokens::current().font(10, QFont::Medium));
    QColor fill = colour;
    fill.setAlphaF(0.10);
    QColor border = colour;
    border.setAlphaF(0.25);
    t->setLook(colour, fill, border);
    return t;
}

// A full-width row that can be clicked and hovered; hovered or active it gets a light primary ground.
class MenuRow : public QWidget
{
public:
    MenuRow(std::function<void()> onClick, QWidget *parent) : QWidget(parent), _onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }
    std::function<void(bool)> onHover;
    bool hovered() const { return _hover; }

protected:
    virtual bool active() const { return false; }
    virtual void restyle() {}
    void enterEvent(QEnterEvent *) override
    {
        _hover = true;
        restyle();
        update();
        if (onHover)
            onHover(true);
    }
    void leaveEvent(QEvent *) override
    {
        _hover = false;
        restyle();
        update();
        if (onHover)
            onHover(false);
    }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && _onClick && rect().contains(event->position().toPoint()))
            _onClick();
    }
    void paintEvent(QPaintEvent *) override
    {
        if (!_hover && !active())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(DesktopLayoutTokens::current().primarySoft(0.1));
        p.drawRoundedRect(QRectF(rect()), 6, 6);
    }

private:
    std::function<void()> _onClick;
    bool _hover = false;
};

// A work area of the primary panel: icon, label, count badge and chevron,
// all in the primary colour while its entries are shown beside the panel.
class AreaItem final : public MenuRow
{
public:
    AreaItem(const QString &icon, const QString &text, int count, std::function<void()> onClick, QWidget *parent)
        : MenuRow(std::move(onClick), parent)
    {
        const auto &t = DesktopLayoutTokens::current();
        setFixedHeight(DesktopLayoutTokens::Control::row);
        setAccessibleName(text);
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(8, 0, 6, 0);
        line->setSpacing(6);
        _icon = glyph(icon, 16, t.neutralMutedColor(), this);
        _icon->setObjectName(QStringLiteral("icon"));
        line->addWidget(_icon);
        _label = label(text, 12, QFont::Normal, t.neutralTextColor(), this);
        _label->setObjectName(QStringLiteral("label"));
        line->addWidget(_label, 1);
        _badge = new Pill(QString::number(count), this);
        _badge->setObjectName(QStringLiteral("badge"));
        _badge->setFont(t.font(10, QFont::Medium));
        line->addWidget(_badge, 0, Qt::AlignVCenter);
        _chevron = glyph(QStringLiteral("chevron_right"), 14, t.neutralFaintColor(), this);
        _chevron->setObjectName(QStringLiteral("chevron"));
        line->addWidget(_chevron);
        restyle();
    }
    void setActive(bool active)
    {
        _active = active;
        restyle();
        update();
    }

protected:
    bool active() const override { return _active; }
    void restyle() override
    {
        const auto &t = DesktopLayoutTokens::current();
        QColor dim = t.neutralTextColor();
        dim.setAlphaF(0.72);
        const QColor colour = _active ? t.primaryColor() : dim;
        setColour(_icon, colour);
        setColour(_chevron, _active ? colour : t.neutralFaintColor());
        setColour(_label, colour);
        _label->setFont(t.font(12, _active ? QFont::Medium : QFont::Normal));
        _badge->setLook(_active ? colour : t.neutralMutedColor(),
                        _active ? t.primarySoft(0.16) : t.neutralLineColor(0.08));
    }

private:
    QLabel *_icon;
    QLabel *_label;
    Pill *_badge;
    QLabel *_chevron;
    bool _active = false;
};

// An entry of the side panel: its title turns to the primary colour in
// medium weight while the pointer is on it.
class EntryRow final : public MenuRow
{
public:
    EntryRow(std::function<void()> onClick, QWidget *parent) : MenuRow(std::move(onClick), parent)
    {
        setObjectName(QStringLiteral("breadcrumbEntry"));
    }
    QLabel *title = nullptr;

protected:
    void restyle() override
    {
        if (!title)
            return;
        const auto &t = DesktopLayoutTokens::current();
        setColour(title, hovered() ? t.primaryColor() : t.neutralTextColor());
        QFont f = title->font();
        f.setWeight(hovered() ? QFont::Medium : QFont::Normal);
        title->setFont(f);
    }
};

struct Area
{
    const char *key;
    const char *icon;
    const char *label;
    const char *title;
    const char *empty;
};

const Area kAreas[] = {
    {"note", "sticky_note_2", "笔记", "最近更新的笔记", "暂无笔记"},
    {"doc", "description", "文档", "最近更新的文档", "暂无文档"},
    {"task", "task_alt", "任务", "未完成任务", "暂无未完成任务"},
};

QString timeText(const std::optional<base::DateTime> &time)
{
    return time ? ZoltDateUtils::formatDateTime(QDateTime::fromMSecsSinceEpoch(time->ms())) : QString();
}

} // namespace

void BreadcrumbNavigationButton::setLoaderForTesting(Loader loader)
{
    loaderHook() = std::move(loader);
}

void BreadcrumbNavigationButton::setSchedulerForTesting(ui_kit::DelayScheduler *scheduler)
{
    schedulerHook() = scheduler;
}

BreadcrumbNavigationButton::BreadcrumbNavigationButton(QString text, std::function<void()> onTap, QWidget *parent)
    : QAbstractButton(parent), _onTap(std::move(onTap))
{
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the crumb; a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    _style.font = DesktopLayoutTokens::current().font(13, QFont::Medium);
    setFont(_style.font);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_onTap)
            _onTap();
    });
    // Counted with the other work nobody awaits: the crumb may go before its
    // lists arrive, and the services must not be run down under the reads.
    content::startDetached(load(), QStringLiteral("面包屑菜单加载失败: "));
}

BreadcrumbNavigationButton::~BreadcrumbNavigationButton()
{
    cancelTimer();
    closeMenu();
}

void BreadcrumbNavigationButton::setTextStyle(const TextStyle &style)
{
    _style = style;
    setFont(style.font);
    updateGeometry();
    update();
}

QSize BreadcrumbNavigationButton::sizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(text()) + 2 * kTextMargin, fm.height() + 2};
}

QSize BreadcrumbNavigationButton::minimumSizeHint() const
{
    return {2 * kTextMargin, QFontMetrics(font()).height() + 2};
}

void BreadcrumbNavigationButton::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (hasFocus()) {
        p.setPen(QPen(t.primaryColor(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
    const QRect box = rect().adjusted(kTextMargin, 0, -kTextMargin, 0);
    p.setFont(font());
    p.setPen(_style.color.isValid() ? _style.color : t.neutralMutedColor());
    p.drawText(box, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(font()).elidedText(text(), Qt::ElideRight, box.width()));
}

void BreadcrumbNavigationButton::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

ui_kit::DelayScheduler &BreadcrumbNavigationButton::scheduler() const
{
    return schedulerHook() ? *schedulerHook() : ui_kit::DelayScheduler::system();
}

QCoro::Task<void> BreadcrumbNavigationButton::load()
{
    QPointer<BreadcrumbNavigationButton> self(this);
    BreadcrumbMenuLists lists;
    try {
        if (loaderHook())
            lists = co_await loaderHook()();
        else
            lists = co_await BreadcrumbMenuLists::load(
                SpaceConfigService::instance().getCurrentSpaceId().value_or(QString()));
    } catch (const std::exception &) {
        co_return;
    }
    if (self)
        self->_lists = lists;
}

void BreadcrumbNavigationButton::cancelTimer()
{
    if (_timer)
        scheduler().cancel(_timer);
    _timer = 0;
}

void BreadcrumbNavigationButton::pointerEnteredCrumb()
{
    cancelTimer();
    QPointer<BreadcrumbNavigationButton> self(this);
    _timer = scheduler().start(kShowDelayMs, [self] {
        if (!self)
            return;
        self->_timer = 0;
        if (!self->_layer)
            self->openMenu();
    });
}

void BreadcrumbNavigationButton::pointerLeftCrumb()
{
    startHide();
}

void BreadcrumbNavigationButton::startHide()
{
    cancelTimer();
    QPointer<BreadcrumbNavigationButton> self(this);
    _timer = scheduler().start(kHideDelayMs, [self] {
        if (!self)
            return;
        self->_timer = 0;
        if (!self->_primaryHovered && !self->_subHovered)
            self->closeMenu();
    });
}

void BreadcrumbNavigationButton::setPrimaryHovered(bool hovered)
{
    if (_primaryHovered == hovered)
        return;
    _primaryHovered = hovered;
    hoverChanged();
}

void BreadcrumbNavigationButton::setSubHovered(bool hovered)
{
    if (_subHovered == hovered)
        return;
    _subHovered = hovered;
    hoverChanged();
}

void BreadcrumbNavigationButton::hoverChanged()
{
    if (!_layer)
        return;
    if (_primaryHovered || _subHovered)
        cancelTimer();
    else
        startHide();
}

void BreadcrumbNavigationButton::enterEvent(QEnterEvent *event)
{
    pointerEnteredCrumb();
    QAbstractButton::enterEvent(event);
}

void BreadcrumbNavigationButton::leaveEvent(QEvent *event)
{
    pointerLeftCrumb();
    QAbstractButton::leaveEvent(event);
}

void BreadcrumbNavigationButton::openMenu()
{
    ui_kit::PopupOverlay *overlay = ui_kit::PopupOverlay::nearest(this);
    _primaryHovered = _subHovered = false;
    QPointer<BreadcrumbNavigationButton> self(this);
    const auto hovered = [self](void (BreadcrumbNavigationButton::*set)(bool)) {
        return [self, set](bool h) {
            if (self)
                (self.data()->*set)(h);
        };
    };

    // Over the whole window; only the cover, the panels and the bridge take
    // the pointer, and a press anywhere else still reaches the page below.
    auto *layer = new MenuLayer;
    layer->setObjectName(QStringLiteral("breadcrumbMenuLayer"));
    layer->setGeometry(overlay->rect());
    const QRect crumb(overlay->mapFromGlobal(mapToGlobal(QPoint(0, 0))), size());

    auto *cover = new HoverPanel(hovered(&BreadcrumbNavigationButton::setPrimaryHovered), layer, false);
    cover->setObjectName(QStringLiteral("breadcrumbCover"));
    cover->setCursor(Qt::PointingHandCursor);
    cover->setGeometry(crumb);
    cover->onClick = [self] {
        if (self && self->_onTap)
            self->_onTap();
    };

    auto *panel = new HoverPanel(hovered(&BreadcrumbNavigationButton::setPrimaryHovered), layer);
    panel->setObjectName(QStringLiteral("breadcrumbPrimary"));
    panel->setAccessibleName(text());
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(2);
    const int counts[] = {int(_lists.notes.size()), int(_lists.repositories.size()), int(_lists.tasks.size())};
    for (int i = 0; i < 3; ++i) {
        const QString area = QString::fromLatin1(kAreas[i].key);
        auto *item = new AreaItem(
            QString::fromLatin1(kAreas[i].icon), QString::fromUtf8(kAreas[i].label), counts[i],
            [self, area] {
            if (self)
                self->openArea(area);
            },
            panel);
        item->setObjectName(QStringLiteral("menu_") + area);
        // Resting on an item for 80 ms opens its entries beside the panel;
        // leaving it only stops that wait, an open side panel stays.
        item->onHover = [self, area, item](bool in) {
            if (!self)
                return;
            if (in) {
                self->hoverArea(area, item);
            } else if (self->_sideTimer) {
                self->scheduler().cancel(self->_sideTimer);
                self->_sideTimer = 0;
            }
        };
        column->addWidget(item);
    }
    panel->setFixedWidth(kPrimaryWidth);
    panel->adjustSize();
    // Below the crumb; a crumb near the window's foot (the status bar's) opens it above.
    QPoint at(crumb.left(), crumb.bottom() + 1 + kGap);
    if (at.y() + panel->height() > overlay->height())
        at.setY(std::max(0, crumb.top() - kGap - panel->height()));
    at.setX(std::clamp(at.x(), 0, std::max(0, overlay->width() - panel->width())));
    panel->move(at);

    layer->raised << panel;
    _layer = layer;
    _cover = cover;
    _primary = panel;
    updateHitRegion();
    overlay->addLayer(layer);
    connect(overlay, &ui_kit::PopupOverlay::pointerDown, layer, [self, layer](QWidget *receiver) {
        // A press on the page, or on the layer itself around the panels.
        if (self && (receiver == layer || !ui_kit::isInside(receiver, layer)))
            self->startHide();
    });
}

void BreadcrumbNavigationButton::updateHitRegion()
{
    if (!_layer)
        return;
    QRegion region;
    for (QWidget *part : {_cover.data(), _bridge.data()})
        if (part && !part->isHidden())
            region += part->geometry();
    // The raised panels with their shadows, which only show inside the region.
    for (QWidget *part : {_primary.data(), _side.data()})
        if (part && !part->isHidden())
            region += MenuLayer::shadowed(part->geometry());
    ui_kit::PopupOverlay::setHitRegion(_layer, region);
}

void BreadcrumbNavigationButton::hoverArea(const QString &area, QWidget *item)
{
    if (_sideTimer)
        scheduler().cancel(_sideTimer);
    _sideTimer = 0;
    if (_activeArea == area && _side)
        return;
    QPointer<QWidget> guard(item);
    QPointer<BreadcrumbNavigationButton> self(this);
    _sideTimer = scheduler().start(kSideDelayMs, [self, guard, area] {
        if (!self)
            return;
        self->_sideTimer = 0;
        if (self->_primary && guard)
            self->showSide(area, guard);
    });
}

void BreadcrumbNavigationButton::showSide(const QString &area, QWidget *item)
{
    if (_activeArea == area && _side)
        return;
    delete _side.data();
    delete _bridge.data();
    _activeArea = area;
    for (const Area &a : kAreas) {
        const QString key = QString::fromLatin1(a.key);
        if (auto *row = _primary->findChild<QWidget *>(QStringLiteral("menu_") + key, Qt::FindDirectChildrenOnly))
            static_cast<AreaItem *>(row)->setActive(key == area);
    }
    QWidget *layer = _layer;
    const auto &t = DesktopLayoutTokens::current();
    QPointer<BreadcrumbNavigationButton> self(this);
    const auto subHovered = [self](bool h) {
        if (self)
            self->setSubHovered(h);
    };
    auto *panel = new HoverPanel(subHovered, layer);
    panel->setObjectName(QStringLiteral("breadcrumbSide"));
    const int index = area == QLatin1String("note") ? 0 : area == QLatin1String("doc") ? 1 : 2;
    panel->setAccessibleName(QString::fromUtf8(kAreas[index].title));
    constexpr int kPadding = 6;
    const int panelWidth = int(SubMenuPosition::kWidth);
    const int textWidth = panelWidth - 2 * kPadding - 2 * 6;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(4);

    auto *entries = new QWidget;
    auto *list = new QVBoxLayout(entries);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(2);
    const auto addRow = [&](const QString &id, const QString &title) {
        auto *row = new EntryRow(
            [self, area, id] {
            if (self)
                self->selectEntry(area, id);
            },
            entries);
        auto *lines = new QVBoxLayout(row);
        lines->setContentsMargins(6, 5, 6, 5);
        lines->setSpacing(2);
        row->title = label(QString(), 12, QFont::Normal, t.neutralTextColor(), row);
        row->title->setObjectName(QStringLiteral("title"));
        setElided(row->title, title, textWidth);
        row->setAccessibleName(title);
        lines->addWidget(row->title);
        list->addWidget(row);
        return std::pair(row, lines);
    };
    const auto secondary = [&](const QString &text, QWidget *parent) {
        auto *l = label(QString(), 10, QFont::Normal, t.neutralMutedColor(), parent);
        setElided(l, text, textWidth);
        return l;
    };
    int count = 0;
    if (index == 0) {
        for (const auto &n : _lists.notes) {
            auto [row, lines] = addRow(n.uuid.toString(),
                                       n.title && !n.title->isEmpty() ? *n.title : QStringLiteral("无标题"));
            if (const QString time = timeText(n.updateTime); !time.isEmpty())
                lines->addWidget(secondary(time, row));
            ++count;
        }
    } else if (index == 1) {
        for (const auto &r : _lists.repositories) {
            auto [row, lines] = addRow(r.uuid.toString(),
                                       r.title && !r.title->isEmpty() ? *r.title : QStringLiteral("无标题"));
            if (r.description && !r.description->isEmpty())
                lines->addWidget(secondary(*r.description, row));
            if (const QString time = timeText(r.updateTime); !time.isEmpty())
                lines->addWidget(secondary(time, row));
            ++count;
        }
    } else {
        for (const auto &json : _lists.tasks) {
            const auto e = BreadcrumbTaskEntry::fromJson(json);
            auto [row, lines] = addRow(e.uuid, e.title);
            auto *tags = new QHBoxLayout;
            tags->setSpacing(3);
            tags->addWidget(
                tag(e.urgencyTag(), QColor::fromRgba(task_tag_colors::importanceUrgency(e.important, e.urgent)), row));
            tags->addWidget(tag(QStringLiteral("难度") + QString::number(e.difficulty),
                                QColor::fromRgba(task_tag_colors::difficulty(e.difficulty)), row));
            if (e.estimate) {
                tags->addSpacing(1);
                tags->addWidget(glyph(QStringLiteral("schedule"), 11, t.neutralMutedColor(), row));
                tags->addWidget(
                    label(ZoltDateUtils::formatDuration(e.estimate), 10, QFont::Normal, t.neutralMutedColor(), row));
            }
            tags->addStretch(1);
            if (e.createTime) {
                auto *created = new YieldingLabel(ZoltDateUtils::formatDateTime(e.createTime), row);
                created->setFont(t.font(10, QFont::Normal));
                setColour(created, t.neutralMutedColor());
                created->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                tags->addWidget(created);
            }
            lines->addLayout(tags);
            ++count;
        }
    }

    auto *header = new QHBoxLayout;
    header->setContentsMargins(6, 2, 6, 2);
    header->addWidget(label(QString::fromUtf8(kAreas[index].title), 11, QFont::DemiBold, t.neutralMutedColor(), panel),
                      1);
    auto *total = label(QString::number(count), 11, QFont::Normal, t.neutralMutedColor(), panel);
    total->setObjectName(QStringLiteral("count"));
    header->addWidget(total);
    column->addLayout(header);
    if (count == 0) {
        auto *empty = label(QString::fromUtf8(kAreas[index].empty), 12, QFont::Normal, t.neutralFaintColor(), panel);
        empty->setObjectName(QStringLiteral("placeholder"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(60);
        column->addWidget(empty);
        delete entries;
    } else {
        // More entries than 400 pixels hold scroll inside the panel. The bar
        // is decided here: the area's own as-needed bar first shows, with
        // nothing to scroll, on a list that fits.
        auto *scroll = new QScrollArea(panel);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidgetResizable(true);
        const int chrome = 2 * kPadding + column->spacing() + header->sizeHint().height();
        const int room = int(SubMenuPosition::kMaxHeight) - chrome;
        const int needed = entries->sizeHint().height();
        const bool overflows = needed > room;
        scroll->setVerticalScrollBarPolicy(overflows ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        if (overflows) {
            // The bar takes its width from the entries: cut their lines to what is left.
            const int bar = scroll->verticalScrollBar()->sizeHint().width();
            for (QLabel *l : entries->findChildren<QLabel *>())
                if (!l->accessibleName().isEmpty())
                    setElided(l, l->accessibleName(), textWidth - bar);
        }
        scroll->setWidget(entries);
        // The panel's own surface shows through (the area fills the widget it is given).
        scroll->viewport()->setAutoFillBackground(false);
        entries->setAutoFillBackground(false);
        scroll->setFixedHeight(std::min(needed, room));
        column->addWidget(scroll);
    }
    panel->setFixedWidth(panelWidth);
    panel->adjustSize();
    const QRectF itemRect(item->mapTo(layer, QPoint(0, 0)), item->size());
    const SubMenuPosition pos = SubMenuPosition::calculate(itemRect, QRectF(_primary->geometry()), layer->size(),
                                                           panel->height());
    if (pos.bridgeWidth > 0) {
        auto *bridge = new HoverPanel(subHovered, layer, false);
        bridge->setObjectName(QStringLiteral("breadcrumbBridge"));
        bridge->setGeometry(
            QRect(int(pos.bridgeLeft), int(pos.bridgeTop), int(pos.bridgeWidth), int(pos.bridgeHeight)));
        bridge->show();
        _bridge = bridge;
    }
    panel->move(int(pos.left), int(pos.top));
    panel->show();
    panel->raise();
    _side = panel;
    static_cast<MenuLayer *>(layer)->raised << panel;
    layer->update();
    updateHitRegion();
}

void BreadcrumbNavigationButton::openArea(const QString &area)
{
    closeMenu();
    if (area == QLatin1String("note"))
        NavigationHelper::navigateToNote(this);
    else if (area == QLatin1String("doc"))
        NavigationHelper::navigateToDoc(this);
    else
        NavigationHelper::navigateToTask(this);
}

void BreadcrumbNavigationButton::selectEntry(const QString &area, const QString &id)
{
    delete _bridge.data();
    if (_side) {
        // Its row is still inside the click that got here.
        _side->hide();
        _side->deleteLater();
    }
    closeMenu();
    if (area == QLatin1String("note"))
        NavigationHelper::navigateToNoteDetail(this, id);
    else if (area == QLatin1String("doc"))
        NavigationHelper::navigateToDocRepo(this, id);
    else
        NavigationHelper::navigateToTaskDetail(this, id);
}

void BreadcrumbNavigationButton::closeMenu()
{
    if (_sideTimer)
        scheduler().cancel(_sideTimer);
    _sideTimer = 0;
    if (QWidget *layer = _layer) {
        // The close may come from a click inside it: it goes once that is over.
        layer->hide();
        if (auto *overlay = qobject_cast<ui_kit::PopupOverlay *>(layer->parentWidget()))
            overlay->updateHitArea();
        layer->deleteLater();
    }
    _layer = nullptr;
    _cover = _primary = _side = _bridge = nullptr;
    _activeArea.clear();
    _primaryHovered = _subHovered = false;
}

} // namespace tavrio
