#pragma once

#include "mindmap/controller/state/scroll_state.h"
#include "mindmap/controller/state/select_state.h"
#include "mindmap/controller/undo_manager.h"
#include "mindmap/data/mind_document.h"

#include "base/clock.h"

#include <QHash>
#include <QImage>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace mindmap {

// Keeps a map's scroll offsets outside the stored document.
class MindMapStateHolder
{
public:
    virtual ~MindMapStateHolder() = default;
    virtual void readState(MindDocument &document, std::function<void()> done) = 0;
    virtual void writeState(const MindDocument &document) = 0;
};

struct MindMapOptions
{
    std::function<void()> onChanged;
    // The page's clipboard, both ways asynchronous (the rich form reads
    // assets); none falls back to the plain text below. A paste that gives
    // none also falls back.
    std::function<QCoro::Task<void>(std::vector<MindNodePtr>)> copyFunction;
    std::function<QCoro::Task<std::optional<std::vector<MindNodePtr>>>()> pasteFunction;
    // The plain-text clipboard, as text in and text out.
    std::function<QString()> readClipboardText;
    std::function<void(const QString &)> writeClipboardText;
    QString docRootDir;
    // Reads an image node's picture by its asset id (the document host's
    // job); none, or a null image, leaves the node's box empty.
    std::function<QImage(const QString &assetId)> readImage;
    bool isCaptureMode = false;
    // A view that places the map itself (a card's preview) turns off the opening placement.
    bool placeOnOpen = true;
    base::Clock *clock = nullptr;         // none: the process clock
    MindScheduler *scheduler = nullptr;   // none: the event loop
};

// Runs a command started without waiting; its failure is logged, not lost.
void startCommand(QCoro::Task<void> task, const char *what);

class MindMapController
{
public:
    explicit MindMapController(MindMapOptions options = {});

    MindMapOptions options;
    double scale = 1.0;
    TextStyle textStyle;
    std::optional<PreviewPosition> previewPosition;
    bool isComposing = false;
    bool isDragging = false;
    QPointF dragOffset;
    bool isLayoutChanged = true;

    int addListener(std::function<void()> listener);
    void removeListener(int id);
    void notifyListeners();

    MindDocument *document() { return _document.get(); }
    MindMapStateHolder *stateHolder() const { return _stateHolder; }
    UndoManager &undoManager();
    MindSelectState &selectState();
    MindFocusState &focusState();
    MindLayoutState &layoutState();
    MindScrollState &scrollState();

    void setContent(MindDocument document, MindMapStateHolder *holder = nullptr, bool isInit = false);
    MindDocument getContent();
    std::vector<MindNodePtr> roots();
    MindNodePtr root();
    void layout();
    MindNodePtr getNodeByUuid(const QString &uuid);
    bool checkNodeSizeNeedUpdate(MindNode &node);
    double getIconSize() const { return 32; }
    double getRootScrollYCenterOffset(QSizeF view);
    void fireOnChange();
    void firePositionChange();

    void updateSelectNodeInfo(const std::function<void(MindNode &)> &edit, const MindNodePtr &node = nullptr,
                              bool isUndoAction = true);
    void updateNodeLabel(const MindNodePtr &node, const QString &text);
    void toggleExpand(const MindNodePtr &node);
    bool setParentExpand(const MindNodePtr &node);
    void addChild();
    void addNext();
    void deleteSelection();
    // Their errors fail the returned task; the map stays as it was.
    QCoro::Task<void> copy();
    QCoro::Task<void> paste();
    void addNodes(const std::vector<MindNodePtr> &nodes);
    void toggleTodo();
    bool isSelectAllTodo();
    void setChecked(const MindNodePtr &node, bool value);
    void addFormula(const QString &formula, double width, double height);
    void addImage(const QString &assetId, int width, int height, double devicePixelRatio = 1);
    void addZoltLink(const QString &uuid);
    void addLink(const QString &title, const QString &url);
    void removeNote(const MindNodePtr &node, const QString &noteId);
    void removeLink(const MindNodePtr &node);
    void updateImageShowSize(const MindNodePtr &node, double dw, double dh);
    void dragMove(const std::vector<MindNodePtr> &nodes);
    void calcPreviewPosition(QPointF point);
    void toUp();
    void toDown();
    void toLeft();
    void toRight();
    void scrollToNode(const MindNodePtr &node);
    void clearSelects();
    void closeEdit();
    bool isEditing();
    void undo();
    void redo();
    bool canUndo() { return undoManager().canUndo(); }
    bool canRedo() { return undoManager().canRedo(); }

    double horizontalGap() const { return MindDocument::horizontalGap * scale; }
    double verticalGap() const { return MindDocument::verticalGap * scale; }
    const MindStyle *style() const { return _document ? _document->style() : nullptr; }
    MindScheduler &scheduler() const;
    qint64 nowMs() const;
    // An image node's picture, read once per asset id.
    QImage nodeImage(const QString &assetId);
    // The picture came in after it was first read: the next paint reads it again.
    void forgetImage(const QString &assetId);

private:
    std::vector<MindNodePtr> affectedNodes();
    void addNew(bool asChild);
    void select(const MindNodePtr &target);

    std::unique_ptr<MindDocument> _document;
    MindMapStateHolder *_stateHolder = nullptr;
    std::unique_ptr<UndoManager> _undo;
    std::unique_ptr<MindSelectState> _select;
    std::unique_ptr<MindFocusState> _focus;
    std::unique_ptr<MindLayoutState> _layoutState;
    std::unique_ptr<MindScrollState> _scroll;
    std::vector<std::pair<int, std::function<void()>>> _listeners;
    int _nextListener = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    QHash<QString, QImage> _images;
};

} // namespace mindmap
