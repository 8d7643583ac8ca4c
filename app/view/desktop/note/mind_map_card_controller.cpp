#include "app/view/desktop/note/mind_map_card_controller.h"

#include "app/service/content/content_support.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/note/mind_map_pictures.h"
#include "base/json_util.h"
#include "mindmap/controller/mind_map_controller.h"
#include "mindmap/utils/time_uuid.h"

#include <QDebug>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace tavrio {

MindMapCardController::MindMapCardController(QString content, QString title, std::optional<QDateTime> updateTime,
                                             QObject *parent)
    : ui_kit::MvcController(parent), _content(std::move(content)), _title(std::move(title)),
      _updateTime(std::move(updateTime))
{
}

MindMapCardController::~MindMapCardController()
{
    if (_map)
        Q_EMIT mapAboutToChange();
}

void MindMapCardController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    ui_kit::MvcController::onInitState(context, state);
    initMindMap();
}

void MindMapCardController::onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old)
{
    ui_kit::MvcController::onDidUpdateWidget(context, old);
    auto *previous = qobject_cast<MindMapCardController *>(old);
    if (!previous || previous == this)
        return;
    const QString content = _content;
    const QString title = _title;
    const auto updateTime = _updateTime;
    _content = previous->_content;
    _title = previous->_title;
    _updateTime = previous->_updateTime;
    if (previous->_map)
        Q_EMIT previous->mapAboutToChange();
    ++previous->_generation;
    ++_generation;
    _pendingMeasure.reset();
    replaceMap(std::move(previous->_map));
    _cardHeight = previous->_cardHeight;
    _viewSize = previous->_viewSize;
    _previewOffset = previous->_previewOffset;
    if (const auto width = std::exchange(previous->_pendingMeasure, std::nullopt))
        scheduleMeasure(*width);
    updateView();
    updateContent(content, title, updateTime);
}

double MindMapCardController::heightFor(double subtreeHeight)
{
    return std::clamp(subtreeHeight + 100, kMinHeight, kMaxHeight);
}

mindmap::MindDocument MindMapCardController::createMindDocument() const
{
    const QString trimmed = _content.trimmed();
    if (!trimmed.isEmpty()) {
        try {
            return mindmap::MindDocument::fromJson(base::parseJson(trimmed));
        } catch (const std::exception &) {
            // Not a stored map: the card still shows one node named after the note.
        }
    }
    mindmap::MindDocument document;
    auto root = std::make_shared<mindmap::MindNodeInfo>();
    root->uuid = mindmap::newTimeUuid();
    root->content = _title.isEmpty() ? kDefaultTitle : _title;
    document.primaryRootId = root->uuid;
    document.nodes.push_back(std::move(root));
    return document;
}

void MindMapCardController::replaceMap(std::unique_ptr<mindmap::MindMapController> map)
{
    if (_map)
        Q_EMIT mapAboutToChange();
    _map = std::move(map);
}

void MindMapCardController::initMindMap()
{
    const double width = _viewSize ? _viewSize->width() : kDefaultWidth;
    try {
        mindmap::MindMapOptions options;
        options.placeOnOpen = false; // the preview centres itself once measured
        auto built = std::make_unique<mindmap::MindMapController>(std::move(options));
        // Only pictures already read: a paint never waits on a file.
        QPointer<MindMapCardController> self(this);
        built->options.readImage = [self](const QString &id) { return self ? self->_pictures.value(id) : QImage(); };
        mindmap::MindDocument document = createMindDocument();
        document.yScrollOffset = 0.0;
        built->setContent(std::move(document), nullptr, true);
        // The preview shows the root and its first level only.
        QStringList unread;
        const auto root = built->root();
        std::vector<mindmap::MindNodePtr> shown{root};
        for (const auto &child : root->children) {
            child->setExpand(false);
            shown.push_back(child);
        }
        for (const auto &node : shown) {
            if (node->info->image && !node->info->image->isEmpty() && !_picturesRead.contains(*node->info->image))
                unread << *node->info->image;
            // A stored size from another measure would be corrected by the canvas after the
            // preview is centred on it; measured now, the centre holds.
            built->checkNodeSizeNeedUpdate(*node);
        }
        built->layout();
        replaceMap(std::move(built));
        _previewOffset.reset();
        scheduleMeasure(width);
        updateView();
        if (!unread.isEmpty())
            content::startDetached(readPictures(std::move(unread)), QStringLiteral("MindMapCard pictures failed: "));
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("MindMapCard init failed: ") + QString::fromUtf8(e.what());
        ++_generation;
        _pendingMeasure.reset();
        replaceMap(nullptr);
        _cardHeight = 0;
        _previewOffset.reset();
        updateView();
    }
}

QCoro::Task<void> MindMapCardController::readPictures(QStringList assetIds)
{
    QPointer<MindMapCardController> self(this);
    for (const QString &id : std::as_const(assetIds))
        _picturesRead.insert(id);
    // As a note's pictures: one another device made is downloaded first.
    const QString spaceId = SpaceUtil::getCurrentSpaceId();
    QHash<QString, QImage> read;
    for (const QString &id : std::as_const(assetIds)) {
        QImage picture = co_await fetchMindMapPicture(spaceId, id);
        if (!self)
            co_return;
        read.insert(id, std::move(picture));
    }
    bool found = false;
    for (auto it = read.cbegin(); it != read.cend(); ++it) {
        if (it.value().isNull())
            continue;
        _pictures.insert(it.key(), it.value());
        found = true;
    }
    // The map keeps what it was given for an id: a new one shows the pictures.
    if (found && _map)
        initMindMap();
}

void MindMapCardController::scheduleMeasure(double width)
{
    const int generation = ++_generation;
    _pendingMeasure = width;
    QPointer<MindMapCardController> self(this);
    _map->scheduler().postFrame([self, generation] {
        if (self && self->_generation == generation && self->_map)
            self->measure();
    });
}

void MindMapCardController::measure()
{
    _pendingMeasure.reset();
    const auto root = _map->root();
    _cardHeight = heightFor(root->stackSize.height());
    // The canvas draws a layout point p at p + view / 2 - root offset - scroll, so this scroll
    // puts the middle of the root with its first level in the middle of the preview, whatever
    // its size: a branch wider than the root is seen beside it, not pushed past the edge.
    _previewOffset = root->subtreeBox.center() - root->offset;
    _map->scrollState().jumpTo(*_previewOffset);
    updateView();
}

void MindMapCardController::updateContent(const QString &content, const QString &title,
                                          const std::optional<QDateTime> &updateTime)
{
    if (content == _content && title == _title && updateTime == _updateTime)
        return;
    _content = content;
    _title = title;
    _updateTime = updateTime;
    initMindMap();
}

void MindMapCardController::updateViewSize(QSizeF size)
{
    if (_viewSize && *_viewSize == size)
        return;
    _viewSize = size;
    initMindMap();
}

} // namespace tavrio
