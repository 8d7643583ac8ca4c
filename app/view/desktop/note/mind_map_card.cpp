#include "app/view/desktop/note/mind_map_card.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/note/mind_map_card_controller.h"
#include "mindmap/widgets/mind_map_widget.h"

#include <QPainter>

namespace tavrio {

MindMapCard::MindMapCard(MindMapCardController *controller, QWidget *parent) : QWidget(parent), _controller(controller)
{
    bind();
}

MindMapCard::MindMapCard(const QString &content, const QString &title, std::optional<QDateTime> updateTime,
                         QWidget *parent)
    : QWidget(parent), _controller(new MindMapCardController(content, title, std::move(updateTime), this))
{
    bind();
}

MindMapCard::~MindMapCard()
{
    // The canvas holds the map by reference, and an own controller goes with the
    // children: the canvas leaves first and nothing calls back into a dying view.
    if (_controller)
        disconnect(_controller, nullptr, this, nullptr);
    releaseMap();
}

void MindMapCard::bind()
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A card kept across its list's rebuilds keeps its canvas through a theme change too.
    followTheme(this, [this] {
        styleCanvas();
        update();
    });
    if (_controller) {
        listen();
        if (!_controller->mindMapController())
            _controller->onInitState(this, nullptr);
    }
    rebuild();
}

void MindMapCard::listen()
{
    connect(_controller, &ui_kit::MvcController::changed, this, &MindMapCard::rebuild);
    connect(_controller, &MindMapCardController::mapAboutToChange, this, &MindMapCard::releaseMap);
}

void MindMapCard::setController(MindMapCardController *controller)
{
    if (controller == _controller)
        return;
    QPointer<MindMapCardController> old = _controller;
    if (old)
        disconnect(old, nullptr, this, nullptr);
    releaseMap();
    _controller = controller;
    if (_controller) {
        listen();
        if (old)
            _controller->onDidUpdateWidget(this, old);
        else if (!_controller->mindMapController())
            _controller->onInitState(this, nullptr);
    }
    // A controller this view made for itself has handed its map over and is done.
    if (old && old->parent() == this)
        old->deleteLater();
    rebuild();
}

MindMapCardController *MindMapCard::controller() const
{
    return _controller;
}

mindmap::MindMap *MindMapCard::canvas() const
{
    return _canvas;
}

QString MindMapCard::rootTitle() const
{
    auto *map = _controller ? _controller->mindMapController() : nullptr;
    if (!map)
        return {};
    return map->root()->info->content.value_or(QString());
}

QStringList MindMapCard::childTitles() const
{
    QStringList titles;
    auto *map = _controller ? _controller->mindMapController() : nullptr;
    if (!map)
        return titles;
    for (const auto &child : map->root()->children)
        titles << child->info->content.value_or(QString());
    return titles;
}

QSize MindMapCard::sizeHint() const
{
    return {kDefaultWidth, height() > 0 ? height() : kEmptyHeight};
}

void MindMapCard::releaseMap()
{
    delete _canvas;
}

void MindMapCard::rebuild()
{
    const double measured = _controller && _controller->mindMapController() ? _controller->cardHeight() : 0;
    setFixedHeight(measured > 0 ? qRound(measured) : kEmptyHeight);
    auto *map = _controller ? _controller->mindMapController() : nullptr;
    if (!map) {
        releaseMap();
    } else if (!_canvas || &_canvas->controller() != map) {
        releaseMap();
        _canvas = new mindmap::MindMap(*map, this);
        _canvas->setFocusPolicy(Qt::NoFocus);
        _canvas->setAttribute(Qt::WA_TransparentForMouseEvents);
        _canvas->setAttribute(Qt::WA_OpaquePaintEvent, false);
        styleCanvas();
        _canvas->setGeometry(rect());
        _canvas->show();
        if (const auto &offset = _controller->previewOffset())
            map->scrollState().jumpTo(*offset);
    }
    if (_canvas)
        _canvas->setGeometry(rect());
    setAccessibleName(rootTitle());
    update();
}

void MindMapCard::styleCanvas()
{
    if (!_canvas)
        return;
    // This view paints the rounded surface; the canvas's own fill is made see-through,
    // keeping the surface's lightness, which its node painter checks its boxes against.
    QColor surface = DesktopLayoutTokens::current().neutralSurfaceColor();
    surface.setAlpha(0);
    QPalette palette = _canvas->palette();
    palette.setColor(QPalette::Window, surface);
    _canvas->setPalette(palette);
}

void MindMapCard::reportSize()
{
    _reportQueued = false;
    if (!_controller)
        return;
    const int w = width() > 0 ? width() : kDefaultWidth;
    _controller->updateViewSize(QSizeF(w, height()));
}

void MindMapCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (_canvas)
        _canvas->setGeometry(rect());
    // After the resize, not inside it: a new size builds a new map, which resizes this view again.
    if (!_reportQueued) {
        _reportQueued = true;
        QMetaObject::invokeMethod(this, &MindMapCard::reportSize, Qt::QueuedConnection);
    }
}

void MindMapCard::paintEvent(QPaintEvent *)
{
    if (!_canvas)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(DesktopLayoutTokens::current().neutralSurfaceColor());
    p.drawRoundedRect(QRectF(rect()), 8, 8);
}

} // namespace tavrio
