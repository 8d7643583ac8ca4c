#include "app/widgets/nav/breadcrumb_navigation_button.h"

#include "app/service/nav/navigation_helper.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/utils/zolt_date_utils.h"
#include "ui_kit/utils/delay_scheduler.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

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

// A raised panel that reports the pointer entering and leaving it.
class HoverPanel final : public QWidget
{
public:
    HoverPanel(std::function<void(bool)> onHover, QWidget *parent, bool paintPanel = true)
        : QWidget(parent), _onHover(std::move(onHover)), _paint(paintPanel)
    {
        setAttribute(Qt::WA_Hover);
    }

protected:
    void enterEvent(QEnterEvent *) override { _onHover(true); }
    void leaveEvent(QEvent *) override { _onHover(false); }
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

// A full-width row that can be clicked and hovered.
class MenuRow final : public QWidget
{
public:
    MenuRow(std::function<void()> onClick, std::function<void(bool)> onHover, QWidget *parent)
        : QWidget(parent), _onClick(std::move(onClick)), _onHover(std::move(onHover))
    {
        setCursor(Qt::PointingHandCursor);
    }
    bool active = false;

protected:
    void enterEvent(QEnterEvent *) override
    {
        _hover = true;
        update();
        if (_onHover)
            _onHover(true);
    }
    void leaveEvent(QEvent *) override
    {
        _hover = false;
        update();
        if (_onHover)
            _onHover(false);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && _onClick)
            _onClick();
    }
    void paintEvent(QPaintEvent *) override
    {
        if (!_hover && !active)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(DesktopLayoutTokens::current().primarySoft(0.1));
        p.drawRoundedRect(QRectF(rect()), 6, 6);
    }

private:
    std::function<void()> _onClick;
    std::function<void(bool)> _onHover;
    bool _hover = false;
};

QLabel *label(const QString &text, int px, QFont::Weight weight, const QColor &colour, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setWeight(weight);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

struct Area
{
    const char *key;
    const char *icon;
    const char *label;
    const char *title;
    const char *empty;
};

const Area kAreas[] = {
    {"note", "notes", "笔记", "最近更新的笔记", "暂无笔记"},
    {"doc", "description", "文档", "最近更新的文档", "暂无文档"},
    {"task", "task_alt", "任务", "未完成任务", "暂无未完成任务"},
};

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
    : QLabel(std::move(text), parent), _onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
    load();
}

BreadcrumbNavigationButton::~BreadcrumbNavigationButton()
{
    cancelTimer();
    closeMenu();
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
        if (!self->_primary)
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
    if (!_primary)
        return;
    if (_primaryHovered || _subHovered)
        cancelTimer();
    else
        startHide();
}

void BreadcrumbNavigationButton::enterEvent(QEnterEvent *event)
{
    pointerEnteredCrumb();
    QLabel::enterEvent(event);
}

void BreadcrumbNavigationButton::leaveEvent(QEvent *event)
{
    pointerLeftCrumb();
    QLabel::leaveEvent(event);
}

void BreadcrumbNavigationButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && _onTap)
        _onTap();
    QLabel::mouseReleaseEvent(event);
}

void BreadcrumbNavigationButton::openMenu()
{
    QWidget *host = window();
    _primaryHovered = _subHovered = false;
    const auto &t = DesktopLayoutTokens::current();
    auto *panel = new HoverPanel([this](bool h) { setPrimaryHovered(h); }, host);
    panel->setObjectName(QStringLiteral("breadcrumbPrimary"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(2);
    const int counts[] = {int(_lists.notes.size()), int(_lists.repositories.size()), int(_lists.tasks.size())};
    for (int i = 0; i < 3; ++i) {
        const QString area = QString::fromLatin1(kAreas[i].key);
        auto *row = new MenuRow([this, area] { openArea(area); }, {}, panel);
        row->setObjectName(QStringLiteral("menu_") + area);
        row->setFixedHeight(DesktopLayoutTokens::Control::row);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(8, 0, 6, 0);
        line->setSpacing(8);
        auto *icon = label(QString::fromLatin1(kAreas[i].icon), 16, QFont::Normal, t.neutralMutedColor(), row);
        QFont iconFont(QStringLiteral("Material Icons"));
        iconFont.setPixelSize(16);
        icon->setFont(iconFont);
        line->addWidget(icon);
        line->addWidget(label(QString::fromUtf8(kAreas[i].label), 12, QFont::Normal, t.neutralTextColor(), row), 1);
        auto *badge = label(QString::number(counts[i]), 10, QFont::Medium, t.neutralMutedColor(), row);
        badge->setObjectName(QStringLiteral("badge"));
        line->addWidget(badge);
        auto *chevron = label(QStringLiteral("chevron_right"), 14, QFont::Normal, t.neutralFaintColor(), row);
        chevron->setFont(iconFont);
        line->addWidget(chevron);
        row->setProperty("area", area);
        column->addWidget(row);
        // Resting on an item for 80 ms opens its entries beside the panel.
        struct Hover : QObject
        {
            BreadcrumbNavigationButton *button;
            QString area;
            QWidget *row;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Enter)
                    button->hoverArea(area, row);
                return false;
            }
        };
        auto *hover = new Hover;
        hover->setParent(row);
        hover->button = this;
        hover->area = area;
        hover->row = row;
        row->installEventFilter(hover);
    }
    panel->setFixedWidth(140);
    panel->adjustSize();
    const QPoint at = mapTo(host, QPoint(0, height() + 4));
    panel->move(at);
    panel->show();
    panel->raise();
    _primary = panel;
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
    for (const char *key : {"note", "doc", "task"}) {
        if (auto *row = _primary->findChild<QWidget *>(QStringLiteral("menu_") + QLatin1String(key))) {
            static_cast<MenuRow *>(row)->active = area == QLatin1String(key);
            row->update();
        }
    }
    QWidget *host = window();
    const auto &t = DesktopLayoutTokens::current();
    const QRectF itemRect(item->mapTo(host, QPoint(0, 0)), item->size());
    const QRectF primaryRect(_primary->geometry());
    const SubMenuPosition pos = SubMenuPosition::calculate(itemRect, primaryRect, host->size());
    if (pos.bridgeWidth > 0) {
        auto *bridge = new HoverPanel([this](bool h) { setSubHovered(h); }, host, false);
        bridge->setGeometry(
            QRect(int(pos.bridgeLeft), int(pos.bridgeTop), int(pos.bridgeWidth), int(pos.bridgeHeight)));
        bridge->show();
        _bridge = bridge;
    }
    auto *panel = new HoverPanel([this](bool h) { setSubHovered(h); }, host);
    panel->setObjectName(QStringLiteral("breadcrumbSide"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(2);
    int index = area == QLatin1String("note") ? 0 : area == QLatin1String("doc") ? 1 : 2;
    struct Row
    {
        QString id, title, secondary;
    };
    QList<Row> rows;
    if (index == 0) {
        for (const auto &n : _lists.notes)
            rows << Row{n.uuid.toString(), n.title && !n.title->isEmpty() ? *n.title : QStringLiteral("无标题"),
                        n.updateTime ? ZoltDateUtils::formatDateTime(QDateTime::fromMSecsSinceEpoch(n.updateTime->ms()))
                                     : QString()};
    } else if (index == 1) {
        for (const auto &r : _lists.repositories)
            rows << Row{r.uuid.toString(), r.title && !r.title->isEmpty() ? *r.title : QStringLiteral("无标题"),
                        r.description.value_or(QString())};
    } else {
        for (const auto &json : _lists.tasks) {
            const auto e = BreadcrumbTaskEntry::fromJson(json);
            QString secondary = e.urgencyTag() + QStringLiteral("  难度") + QString::number(e.difficulty);
            if (e.estimate)
                secondary += QStringLiteral("  ") + ZoltDateUtils::formatDuration(e.estimate);
            if (e.createTime)
                secondary += QStringLiteral("  ") + ZoltDateUtils::formatDateTime(e.createTime);
            rows << Row{e.uuid, e.title, secondary};
        }
    }
    auto *header = new QHBoxLayout;
    header->addWidget(label(QString::fromUtf8(kAreas[index].title), 11, QFont::DemiBold, t.neutralMutedColor(), panel),
                      1);
    header->addWidget(label(QString::number(rows.size()), 11, QFont::Normal, t.neutralMutedColor(), panel));
    column->addLayout(header);
    if (rows.isEmpty()) {
        auto *empty = label(QString::fromUtf8(kAreas[index].empty), 12, QFont::Normal, t.neutralFaintColor(), panel);
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(60);
        column->addWidget(empty);
    }
    for (const Row &r : rows) {
        const QString id = r.id;
        auto *row = new MenuRow([this, area, id] { selectEntry(area, id); }, {}, panel);
        auto *lines = new QVBoxLayout(row);
        lines->setContentsMargins(8, 5, 8, 5);
        lines->setSpacing(1);
        auto *title = label(r.title, 12, QFont::Medium, t.neutralTextColor(), row);
        lines->addWidget(title);
        if (!r.secondary.isEmpty())
            lines->addWidget(label(r.secondary, 10, QFont::Normal, t.neutralMutedColor(), row));
        column->addWidget(row);
    }
    panel->setFixedWidth(280);
    panel->adjustSize();
    panel->setMaximumHeight(int(SubMenuPosition::kMaxHeight));
    panel->move(int(pos.left), int(pos.top));
    panel->show();
    panel->raise();
    _side = panel;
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
    delete _side.data();
    delete _bridge.data();
    delete _primary.data();
    _activeArea.clear();
    _primaryHovered = _subHovered = false;
}

} // namespace tavrio
