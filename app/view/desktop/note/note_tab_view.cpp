#include "app/view/desktop/note/note_tab_view.h"

#include "app/service/content/content_support.h"
#include "app/service/note/note_tab_service_impl.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/note/note_menu_entries.h"
#include "app/view/desktop/note/note_tab_controller.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/desktop/tab_close_target.h"
#include "ui_kit/tab/reorderable_tab_bar.h"
#include "ui_kit/tab/reorderable_tab_controller.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace tavrio {

namespace {

constexpr int kCloseSize = 18;

QFont tabFont(bool active)
{
    return DesktopLayoutTokens::current().font(12, active ? QFont::Bold : QFont::Medium);
}

// One tab's face: icon, title and close glyph; clicks reach the strip frame.
class NoteTabFace final : public QWidget
{
public:
    NoteTabFace(NoteTab tab, bool active, std::function<void()> close, QWidget *parent)
        : QWidget(parent), _tab(std::move(tab)), _active(active), _close(new TabCloseTarget(std::move(close), this))
    {
        setAccessibleName(_tab.title);
    }

    static QRect closeRect(const QRect &box)
    {
        return QRect(box.right() - 10 - kCloseSize + 1, (box.height() - kCloseSize) / 2, kCloseSize, kCloseSize);
    }

protected:
    void resizeEvent(QResizeEvent *) override { _close->setGeometry(closeRect(rect().adjusted(0, 0, -4, 0))); }

    void paintEvent(QPaintEvent *) override
    {
        const auto &t = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor colour = _tab.isDeleted ? t.errorColor() : _active ? t.primaryStrongColor() : t.mutedColor();
        const QString icon = _tab.isDeleted                                ? QStringLiteral("error_outline")
                             : _tab.title.contains(QStringLiteral("思维")) ? QStringLiteral("account_tree")
                                                                           : QStringLiteral("description");
        const QRect box = rect().adjusted(0, 0, -4, 0);
        int x = 10;
        desktop_kit::drawGlyph(p, QRectF(x, (height() - 15) / 2.0, 15, 15), icon, 15, colour);
        x += 15 + 7;
        const QRect close = closeRect(box);
        QFont font = tabFont(_active);
        font.setStrikeOut(_tab.isDeleted);
        p.setFont(font);
        p.setPen(colour);
        const QRect text(x, 0, close.left() - 7 - x, height());
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(font).elidedText(_tab.title, Qt::ElideRight, text.width()));
        QColor closeColour = colour;
        closeColour.setAlphaF(0.72);
        desktop_kit::drawGlyph(p, QRectF(close.adjusted(2, 2, -2, -2)), QStringLiteral("close"), 14, closeColour);
    }

private:
    NoteTab _tab;
    bool _active;
    TabCloseTarget *_close;
};

} // namespace

NoteTabView::NoteTabView(NoteTabController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller), _kit(std::make_unique<ui_kit::ReorderableTabController>())
{
    setAccessibleName(QStringLiteral("笔记页签"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 8, 1);
    _bar = new ui_kit::ReorderableTabBar(_kit.get(), kHeight - 1, 2, DesktopLayoutTokens::current().primaryColor(),
                                         this);
    layout->addWidget(_bar);
    // The strip's frames go with every rebuild: the menu's anchor stays with the strip itself.
    _menuAnchor = new QWidget(this);
    _menuAnchor->resize(1, 1);
    _menuAnchor->hide();
    setFixedHeight(kHeight);
    _kit->onChanged = [this](int index) {
        if (_syncing || index < 0 || index >= int(_kit->tabs.size()))
            return;
        const QString id = _kit->tabs[index]->id;
        const auto list = _controller->tabs();
        const auto at = _controller->tabService().indexOf(id);
        if (!at || list[*at].isDeleted) {
            // A deleted tab cannot become active: the strip goes back.
            QTimer::singleShot(0, this, &NoteTabView::sync);
            return;
        }
        content::startDetached(_controller->switchTab(id), QStringLiteral("切换笔记失败"));
    };
    connect(_kit.get(), &ui_kit::MvcController::changed, this, &NoteTabView::kitChanged);
    connect(_controller, &ui_kit::MvcController::changed, this, &NoteTabView::sync);
    connect(_controller, &NoteTabController::scrollToActiveRequested, this,
            [this] { QTimer::singleShot(0, this, &NoteTabView::scrollToActive); });
    if (QScrollBar *scroll = _kit->stripScroll) {
        connect(scroll, &QScrollBar::valueChanged, this,
                [this](int value) { _controller->rememberScrollOffset(value); });
    }
    followTheme(this, [this] {
        _bar->setIndicatorColor(DesktopLayoutTokens::current().primaryColor());
        sync();
        update();
    });
    sync();
    if (const auto offset = _controller->rememberedScrollOffset()) {
        QPointer<NoteTabView> self(this);
        const int value = int(*offset);
        QTimer::singleShot(0, this, [self, value] {
            if (self && self->_kit->stripScroll)
                self->_kit->stripScroll->setValue(value);
        });
    }
}

NoteTabView::~NoteTabView() = default;

void NoteTabView::sync()
{
    if (_kit->isDragging)
        return;
    _syncing = true;
    const QList<NoteTab> list = _controller->tabs();
    const auto active = _controller->activeNoteId();
    std::vector<ui_kit::TabItemPtr> items;
    ui_kit::TabItemPtr selected;
    QPointer<NoteTabView> self(this);
    for (const NoteTab &tab : list) {
        const bool isActive = active && *active == tab.noteId;
        // Pressed by assistive tools: the same close a click on the glyph makes,
        // after the press, since the close rebuilds the face that holds the button.
        auto close = [self, id = tab.noteId] {
            if (self)
                QTimer::singleShot(0, self, [self, id] {
                    if (self)
                        self->_controller->closeTabWithContext(self, id);
                });
        };
        auto item = ui_kit::TabItem::create(
            {}, {}, tab.noteId, tab.title,
            [tab, isActive, close](QWidget *context, const ui_kit::TabItem &) -> QWidget * {
                return new NoteTabFace(tab, isActive, close, context);
            });
        item->titleStyle = tabFont(isActive);
        item->titleWidth = NoteTabController::tabWidth(tab.title, item->titleStyle);
        if (isActive)
            selected = item;
        items.push_back(item);
    }
    _kit->tabs = items;
    _kit->selectedTab = selected;
    _bar->sync();
    // No active tab: no indicator either.
    _bar->indicator()->setVisible(selected != nullptr);
    for (QObject *child : _bar->strip()->children()) {
        auto *frame = qobject_cast<QWidget *>(child);
        if (frame && frame->property("tabIndex").isValid()) {
            frame->removeEventFilter(this);
            frame->installEventFilter(this);
            const int index = frame->property("tabIndex").toInt();
            if (index >= 0 && index < list.size())
                frame->setAccessibleName(list[index].title);
        }
    }
    setVisible(!list.isEmpty());
    _syncing = false;
}

void NoteTabView::kitChanged()
{
    if (_kit->isDragging) {
        if (_dragFrom < 0 && _kit->dragItem) {
            _dragId = _kit->dragItem->id;
            _dragFrom = _controller->tabService().indexOf(_dragId).value_or(-1);
        }
        _bar->sync();
        return;
    }
    if (_dragFrom < 0)
        return;
    const QString id = _dragId;
    const int from = _dragFrom;
    _dragFrom = -1;
    int to = -1;
    for (int i = 0; i < int(_kit->tabs.size()); ++i) {
        if (_kit->tabs[i]->id == id)
            to = i;
    }
    if (to < 0 || to == from) {
        sync();
        return;
    }
    // The service inserts before the given index as counted with the tab still in place.
    content::startDetached(_controller->reorderTabs(from, to > from ? to + 1 : to), QStringLiteral("排序笔记页签失败"));
}

QWidget *NoteTabView::tabFrame(const QString &noteId) const
{
    const auto index = _controller->tabService().indexOf(noteId);
    if (!index)
        return nullptr;
    for (QObject *child : _bar->strip()->children()) {
        auto *frame = qobject_cast<QWidget *>(child);
        if (frame && frame->property("tabIndex").isValid() && frame->property("tabIndex").toInt() == *index)
            return frame;
    }
    return nullptr;
}

QRect NoteTabView::closeButtonRect(const QString &noteId) const
{
    QWidget *frame = tabFrame(noteId);
    return frame ? NoteTabFace::closeRect(frame->rect().adjusted(0, 0, -4, 0)) : QRect();
}

int NoteTabView::indexOfFrame(QObject *frame) const
{
    const QVariant index = frame->property("tabIndex");
    return index.isValid() ? index.toInt() : -1;
}

bool NoteTabView::eventFilter(QObject *watched, QEvent *event)
{
    auto *frame = qobject_cast<QWidget *>(watched);
    if (!frame || frame->parentWidget() != _bar->strip())
        return false;
    const int index = indexOfFrame(frame);
    const QList<NoteTab> list = _controller->tabs();
    if (index < 0 || index >= list.size())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::RightButton) {
            showTabContextMenu(index, frame->mapTo(this, me->position().toPoint()));
            return true;
        }
        if (me->button() == Qt::LeftButton
            && NoteTabFace::closeRect(frame->rect().adjusted(0, 0, -4, 0)).contains(me->position().toPoint())) {
            _closePressed = frame;
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        if (!_closePressed || _closePressed != frame)
            return false;
        _closePressed = nullptr;
        auto *me = static_cast<QMouseEvent *>(event);
        if (NoteTabFace::closeRect(frame->rect().adjusted(0, 0, -4, 0)).contains(me->position().toPoint()))
            _controller->closeTabWithContext(this, list[index].noteId);
        return true;
    }
    case QEvent::MouseMove: return _closePressed == frame;
    default: return false;
    }
}

void NoteTabView::showTabContextMenu(int index, std::optional<QPoint> at)
{
    const QList<NoteTab> list = _controller->tabs();
    if (index < 0 || index >= list.size())
        return;
    const QString noteId = list[index].noteId;
    std::vector<NoteMenuEntry> entries;
    QPointer<NoteTabView> self(this);
    QPointer<QWidget> window(this->window());
    for (const auto &[label, value] : NoteTabController::menuEntries(index, int(list.size()))) {
        const QString icon = value == QLatin1String("close")         ? QStringLiteral("close")
                             : value == QLatin1String("close_left")  ? QStringLiteral("arrow_back")
                             : value == QLatin1String("close_right") ? QStringLiteral("arrow_forward")
                                                                     : QStringLiteral("close_fullscreen");
        // The strip may have changed while the menu was open, or the page with it when another
        // note opened: the choice is for this note's tab in the strip the window shows then.
        entries.push_back({label, icon, [self, window, value = value, noteId] {
                               NoteTabView *strip = self.data();
                               if (!strip && window)
                                   for (NoteTabView *shown : window->findChildren<NoteTabView *>())
                                       if (shown->isVisible())
                                           strip = shown;
                               if (!strip)
                                   return;
                               if (const auto now = strip->_controller->tabService().indexOf(noteId))
                                   content::startDetached(strip->_controller->runMenuChoice(strip, value, *now),
                                                          QStringLiteral("关闭笔记失败"));
                           }});
    }
    QPoint point;
    if (at) {
        point = *at;
    } else if (QWidget *frame = tabFrame(noteId)) {
        point = frame->mapTo(this, frame->rect().center());
    }
    // Assistive tools call the menu by its tab; it opens at the pointer.
    _menuAnchor->setAccessibleName(list[index].title);
    showNoteMenuAt(_menuAnchor, mapToGlobal(point), entries);
}

void NoteTabView::scrollToActive()
{
    const auto active = _controller->activeNoteId();
    if (!active || !_kit->stripScroll)
        return;
    const auto index = _controller->tabService().indexOf(*active);
    if (index && *index < int(_kit->tabs.size()))
        _kit->scrollToCenter(*index);
}

void NoteTabView::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    QPainter p(this);
    QColor back = t.neutralBackgroundColor();
    const QColor surface = t.neutralSurfaceColor();
    back = QColor::fromRgbF(back.redF() * 0.04 + surface.redF() * 0.96, back.greenF() * 0.04 + surface.greenF() * 0.96,
                            back.blueF() * 0.04 + surface.blueF() * 0.96);
    p.fillRect(rect(), back);
    p.fillRect(QRect(0, height() - 1, width(), 1), t.neutralLineColor());
}

} // namespace tavrio
