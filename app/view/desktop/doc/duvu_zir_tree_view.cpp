#include "app/view/desktop/doc/duvu_zir_tree_view.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/create_group_dialog.h"
#include "app/view/desktop/doc/desktop_doc_colors.h"
#include "app/view/desktop/doc/doc_group_tree_item.h"
#include "app/view/desktop/doc/doc_page_search_result_controller.h"
#include "app/view/desktop/doc/doc_page_search_result_widget.h"
#include "app/view/desktop/doc/doc_sidebar_header.h"
#include "app/view/desktop/doc/doc_tree_drag_layer.h"
#include "app/view/desktop/doc/duvu_zir_node_tree_node_widget.h"
#include "app/view/desktop/doc/duvu_zir_tree_controller.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "ui_kit/utils/indexed_list/indexed_list_view.h"
#include "ui_kit/utils/indexed_list/indexed_list_view_controller.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace tavrio {

namespace {

// "加载中..." under the group's title.
class GroupLoadingRow final : public QWidget
{
public:
    explicit GroupLoadingRow(QWidget *parent = nullptr) : QWidget(parent)
    {
        const auto &tokens = DesktopLayoutTokens::current();
        setFixedHeight(32);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(30, 0, 8, 0);
        row->setSpacing(8);
        auto *ring = new ProgressRing(this);
        ring->setFixedSize(14, 14);
        row->addWidget(ring);
        auto *label = new QLabel(DuvuZirTreeView::kLoading, this);
        label->setFont(tokens.font(12));
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, tokens.neutralMutedColor());
        label->setPalette(pal);
        row->addWidget(label, 1);
    }
};

// A little free space after the last row.
class TailRow final : public QWidget
{
public:
    explicit TailRow(QWidget *parent = nullptr) : QWidget(parent) { setFixedHeight(48); }
};

} // namespace

DuvuZirTreeView::DuvuZirTreeView(DuvuZirTreeController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller), _scroll(new ui_kit::IndexedListViewController(this))
{
    const auto &tokens = DesktopLayoutTokens::current();
    setAccessibleName(QStringLiteral("文档树"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _header = new DocSidebarHeader(controller, this);
    column->addWidget(_header);

    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(10, 2, 8, 8);
    searchRow->setSpacing(6);
    DesktopSidebarSearchField::Options options;
    options.hintText = kSearchHint;
    options.autofocus = false;
    QPointer<DuvuZirTreeView> self(this);
    options.onChanged = [self](const QString &text) {
        if (!self || self->_clearing)
            return;
        self->_controller->setSearchText(text);
        content::startDetached(self->_controller->searchDoc(), QStringLiteral("[DocTree] search"));
    };
    options.onClear = [self] {
        if (!self)
            return;
        self->_clearing = true;
        self->_search->controller()->clear();
        self->_clearing = false;
        self->_controller->clearSearch();
    };
    _search = new DesktopSidebarSearchField(options, DesktopSearchFieldStyle::fromTokens(tokens, true), this);
    _search->controller()->setAccessibleName(kSearchHint);
    searchRow->addWidget(_search, 1);
    _createGroup = new DesktopIconButton(QStringLiteral("create_new_folder"), 18, tokens.iconButtonStyle(),
                                         kCreateGroupTip, this);
    searchRow->addWidget(_createGroup);
    column->addLayout(searchRow);
    connect(_createGroup, &QAbstractButton::clicked, this,
            [this] { content::startDetached(showCreateGroupDialog(), QStringLiteral("[DocTree] create group")); });

    _list = ui_kit::IndexedListView::builder(
        _scroll, [this](QWidget *, int index, QWidget *reuse) { return buildOrReuse(index, reuse); }, 0, this);
    _list->setAutoFillBackground(false);
    _list->viewport()->setAutoFillBackground(false);
    _list->setAccessibleName(QStringLiteral("文档列表"));
    column->addWidget(_list, 1);
    _dragLayer = new DocTreeDragLayer(controller, _list->viewport(), this);

    connect(controller, &DuvuZirTreeController::updateView, this, &DuvuZirTreeView::scheduleRebuild);
    connect(_dragLayer, &TreeDragLayer::gestureEnded, this, [this] {
        if (std::exchange(_rebuildAfterGesture, false))
            scheduleRebuild();
    });
    rebuild();
}

DuvuZirTreeView::~DuvuZirTreeView() = default;

void DuvuZirTreeView::scheduleRebuild()
{
    if (_rebuildPending)
        return;
    _rebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        if (_rebuildPending)
            rebuild();
    });
}

void DuvuZirTreeView::rebuild()
{
    _rebuildPending = false;
    // Rebuilt rows would be other widgets or show other nodes under the pressed pointer, and a
    // replaced row loses the press: the rows wait until the gesture has ended. A press whose
    // release never came (the button is up) holds nothing back.
    if (_dragLayer->active() && (QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        _rebuildAfterGesture = true;
        return;
    }
    if (_search->controller()->text() != _controller->searchText()) {
        _clearing = true;
        _search->controller()->setText(_controller->searchText());
        _clearing = false;
    }
    _header->refresh();
    collectBody();
    _list->rebuildItems([this](QWidget *, int index, QWidget *reuse) { return buildOrReuse(index, reuse); },
                        int(_items.size()));
    update();
}

void DuvuZirTreeView::collectBody()
{
    _items.clear();
    auto addNodes = [this](const QString &group, int indent) {
        for (const auto &node : _controller->getExpandedDocNodeList(group)) {
            BodyItem item;
            item.kind = BodyItem::Kind::node;
            item.node = node;
            item.indent = indent;
            _items.push_back(std::move(item));
        }
    };
    // Controllers of the rows built from the last results; the rows are made again.
    _results.clear();
    _shownResults.clear();
    _shownKeyword = _controller->searchText();
    if (!_controller->searchText().isEmpty()) {
        // A rebuilt result keeps its collapsed or expanded state while the keyword stays.
        if (_collapsedKeyword != _controller->searchText()) {
            _collapsed.clear();
            _collapsedKeyword = _controller->searchText();
        }
        _shownResults = _controller->searchResults();
        const auto &results = _shownResults;
        _items.reserve(size_t(results.size()) * 3 + 1);
        for (int r = 0; r < int(results.size()); ++r) {
            BodyItem header;
            header.kind = BodyItem::Kind::resultHeader;
            header.result = r;
            _items.push_back(header);
            if (_collapsed.contains(results[r].node.uuid.toString()))
                continue;
            for (int i = 0; i < int(results[r].items.size()); ++i) {
                BodyItem hit;
                hit.kind = BodyItem::Kind::resultHit;
                hit.result = r;
                hit.hit = i;
                _items.push_back(hit);
            }
        }
    } else {
        _collapsed.clear();
        _collapsedKeyword.clear();
        _groups = _controller->groupList();
        const QString current = _controller->docGroupId().value_or(QString());
        if (_groups.isEmpty()) {
            addNodes(current, 0);
        } else {
            bool currentShown = false;
            for (int g = 0; g < _groups.size(); ++g) {
                const QString uuid = _groups[g].uuid.toString();
                currentShown = currentShown || uuid == current;
                BodyItem header;
                header.kind = BodyItem::Kind::group;
                header.group = g;
                _items.push_back(header);
                if (!_controller->isDocGroupExpanded(uuid))
                    continue;
                // Showing an expanded group is enough to load its tree.
                _controller->ensureDocGroupTreeLoaded(uuid);
                if (_controller->isDocGroupTreeLoading(uuid) && !_controller->getDocTreeForGroup(uuid)) {
                    BodyItem loading;
                    loading.kind = BodyItem::Kind::loading;
                    loading.group = g;
                    _items.push_back(loading);
                    continue;
                }
                addNodes(uuid, kSectionIndent);
            }
            if (!currentShown)
                addNodes(current, 0);
        }
    }
    _items.push_back(BodyItem{});
}

QWidget *DuvuZirTreeView::buildOrReuse(int index, QWidget *reuse)
{
    QWidget *built = buildItem(index, reuse);
    // A replaced row is deleted later; until then it must neither show nor take input.
    if (reuse && built != reuse)
        reuse->hide();
    return built;
}

QWidget *DuvuZirTreeView::buildItem(int index, QWidget *reuse)
{
    if (index < 0 || index >= int(_items.size()))
        return new TailRow;
    const BodyItem &item = _items[size_t(index)];
    switch (item.kind) {
    case BodyItem::Kind::node: {
        auto *row = dynamic_cast<DuvuZirNodeTreeNodeWidget *>(reuse);
        if (!row)
            row = new DuvuZirNodeTreeNodeWidget(_controller, _dragLayer);
        row->setNode(item.node, item.indent);
        return row;
    }
    case BodyItem::Kind::group: {
        auto *header = dynamic_cast<DocGroupTreeItem *>(reuse);
        if (!header)
            header = new DocGroupTreeItem(_controller);
        const auto group = _groups[item.group];
        const QString uuid = group.uuid.toString();
        QPointer<DuvuZirTreeController> c(_controller);
        DocGroupTreeItem::Callbacks callbacks;
        callbacks.onToggle = [c, uuid] {
            if (c)
                c->toggleDocGroupExpanded(uuid);
        };
        callbacks.onWillAccept = [](const DuvuZirTreeNodePtr &) {};
        const auto repo = group.docRepoId;
        callbacks.onAccept = [c, uuid, repo](const DuvuZirTreeNodePtr &node) {
            if (c)
                content::startDetached(c->moveDocNodeToGroup(node, uuid, repo),
                                       QStringLiteral("[DocTree] drop on group"));
        };
        header->setGroup(group, _controller->isDocGroupExpanded(uuid), std::move(callbacks));
        return header;
    }
    case BodyItem::Kind::loading: return dynamic_cast<GroupLoadingRow *>(reuse) ? reuse : new GroupLoadingRow;
    case BodyItem::Kind::resultHeader:
    case BodyItem::Kind::resultHit: {
        const auto controller = resultController(item.result);
        auto *old = dynamic_cast<DocPageSearchResultWidget *>(reuse);
        if (old && old->controller() == controller.get() && old->hitIndex() == item.hit)
            return old;
        return new DocPageSearchResultWidget(controller, item.hit);
    }
    case BodyItem::Kind::tail: break;
    }
    return dynamic_cast<TailRow *>(reuse) ? reuse : new TailRow;
}

std::shared_ptr<DocPageSearchResultController> DuvuZirTreeView::resultController(int index)
{
    const SearchResult &result = _shownResults.at(index);
    const QString key = result.node.uuid.toString();
    if (auto made = _results.value(key))
        return made;
    auto made = std::make_shared<DocPageSearchResultController>(_shownKeyword, result, !_collapsed.contains(key));
    made->onInitState(_controller);
    QPointer<DocPageSearchResultController> weak(made.get());
    connect(made.get(), &DocPageSearchResultController::updateView, this, [this, weak, key] {
        if (!weak)
            return;
        if (weak->expanded())
            _collapsed.remove(key);
        else
            _collapsed.insert(key);
        scheduleRebuild();
    });
    _results.insert(key, made);
    return made;
}

QList<QWidget *> DuvuZirTreeView::rowWidgets() const
{
    QList<QWidget *> rows;
    for (QWidget *w : _list->viewport()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisible() && !dynamic_cast<TailRow *>(w))
            rows << w;
    std::sort(rows.begin(), rows.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
    return rows;
}

QCoro::Task<void> DuvuZirTreeView::showCreateGroupDialog()
{
    auto *host = _controller->host();
    if (!host || !host->hasDocGroupTabs())
        co_return;
    const auto repo = host->currentDocRepository();
    QPointer<DuvuZirTreeView> self(this);
    const bool created = co_await CreateGroupDialog::show(this, host->docGroups(),
                                                          repo ? repo->uuid.toString() : QString());
    if (!created || !self || !self->_controller->host())
        co_return;
    co_await self->_controller->reloadGroupsAfterOwnWrite();
    if (self)
        emit self->_controller->updateView();
}

void DuvuZirTreeView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), DesktopDocColors::surfaceMix(DesktopLayoutTokens::current()));
}

void DuvuZirTreeView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return QWidget::keyPressEvent(event);
    // Up and down walk the rows, as Tab walks their buttons.
    const QList<QWidget *> rows = rowWidgets();
    QWidget *focused = focusWidget();
    const qsizetype at = rows.indexOf(focused);
    if (rows.isEmpty())
        return;
    qsizetype next = at < 0 ? 0 : at + (key == Qt::Key_Down ? 1 : -1);
    next = std::clamp<qsizetype>(next, 0, rows.size() - 1);
    rows[next]->setFocus(Qt::TabFocusReason);
}

} // namespace tavrio
