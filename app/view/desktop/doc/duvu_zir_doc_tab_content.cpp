/*
 * Hosts the editor of one document tab and carries node data between that editor and the rest of
 * the page. build() picks the editor from the node's type, hands it a note provider and starts its
 * load; release() tears it down and leaves the last save to a detached coroutine. A type
 * conversion runs release() and then build() again on the same widget. While an editor exists, its
 * provider holds the current node, and `_node` is the copy used to build the next editor.
 */
#include "app/view/desktop/doc/duvu_zir_doc_tab_content.h"

#include "app/service/content/content_support.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/doc_workspace_finder.h"
#include "app/view/desktop/doc/duvu_zir_tree_controller.h"
#include "app/view/desktop/note/duvu_zir_note_provider.h"
#include "app/view/desktop/note/zolt_mind_content_controller.h"
#include "app/view/desktop/note/zolt_mind_content_view.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "base/next_signal.h"
#include "base/pending_work.h"

#include <QCoro/QCoroSignal>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrio {

// The type is lower-cased and "rich" or "text" is tested before "mind": "MindMap" becomes
// "mindmap" and gives mind, while "mindtext" gives rich. A type that is present but empty matches
// nothing and gives unsupported, unlike an absent one.
DuvuZirDocTabContent::Kind DuvuZirDocTabContent::kindOf(const std::optional<QString> &docNodeType)
{
    const QString type = docNodeType.value_or(QStringLiteral("richtext")).toLower();
    if (type.contains(QLatin1String("rich")) || type.contains(QLatin1String("text")))
        return Kind::rich;
    if (type.contains(QLatin1String("mind")))
        return Kind::mind;
    return Kind::unsupported;
}

DuvuZirDocTabContent::DuvuZirDocTabContent(cloud_client::DuvuZirNode node, std::optional<SearchItem> searchItem,
                                           QString spaceId, QWidget *parent)
    : QWidget(parent), _node(std::move(node)), _spaceId(std::move(spaceId))
{
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    build(std::move(searchItem));
}

DuvuZirDocTabContent::~DuvuZirDocTabContent()
{
    release();
}

// Expects no editor in place: it runs from the constructor, or after release() has removed the one
// before.
void DuvuZirDocTabContent::build(std::optional<SearchItem> searchItem)
{
    _kind = kindOf(_node.docNodeType);
    if (_kind == Kind::unsupported) {
        auto *label = new QLabel(kUnsupported, this);
        label->setAlignment(Qt::AlignCenter);
        label->setAccessibleName(kUnsupported);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, DesktopLayoutTokens::current().mutedColor());
        label->setPalette(palette);
        _view = label;
        _layout->addWidget(label);
        return;
    }
    auto provider = std::make_unique<DuvuZirNoteProvider>(_node, _spaceId);
    const auto titleChanged = [this] {
        // currentNode() reads the provider first, so the listener gets the node as edited, not the
        // one the tab was opened with.
        if (const auto node = currentNode(); node && onTitleUpdated)
            onTitleUpdated(*node);
    };
    // A conversion between the two kinds: the stored node says which editor it needs now.
    const auto typeChanged = [this] {
        QPointer<DuvuZirDocTabContent> self(this);
        // The pointer goes in as a parameter, not as a capture: a coroutine keeps its parameters
        // in its own frame, while the captures of this temporary lambda would be gone after the
        // first suspension.
        content::startDetached(
            [](QPointer<DuvuZirDocTabContent> self) -> QCoro::Task<void> {
                const auto node =
                    co_await DocServiceImpl::getInstance(self->_spaceId).queryNode(self->_node.uuid.toString());
                // The tab may have been closed during the query, or the node not found; the
                // present editor then stays as it is.
                if (!self || !node)
                    co_return;
                // The old editor must leave before `_node` changes and build() runs, or two views
                // would share the layout. build() then reads the new type from `_node`.
                self->release();
                self->_node = *node;
                self->build(std::nullopt);
            }(self),
            QStringLiteral("打开文档失败"));
    };
    if (_kind == Kind::rich) {
        _rich = std::make_unique<ZoltRichContentController>(std::move(provider), std::move(searchItem));
        auto *view = new ZoltRichContentView(*_rich, this);
        view->setAccessibleNames(kTitleName, kBodyName);
        view->setGivenTitles({DocWorkspaceFinder::kNodeTitle, DuvuZirTreeController::kNewNodeTitle});
        _view = view;
        connect(_rich.get(), &ZoltRichContentController::titleUpdated, this, titleChanged);
        // `_loaded` latches: once an update finds content in the provider, later updates cannot
        // reset it. release() uses it to decide whether the save must first wait for the load.
        connect(_rich.get(), &ZoltRichContentController::updateView, this,
                [this] { _loaded = _loaded || (_rich && _rich->noteProvider().hasContent()); });
        connect(_rich.get(), &ZoltRichContentController::noteTypeChanged, this, typeChanged);
        _layout->addWidget(view);
        // Started after the connections are made, so a signal raised during the init itself is not
        // missed.
        _rich->onInit();
    } else {
        _mind = std::make_unique<ZoltMindContentController>(std::move(provider), std::move(searchItem));
        auto *view = new ZoltMindContentView(*_mind, this);
        _view = view;
        connect(_mind.get(), &ZoltMindContentController::titleUpdated, this, titleChanged);
        connect(_mind.get(), &ZoltMindContentController::updateView, this,
                [this] { _loaded = _loaded || (_mind && _mind->noteProvider().hasContent()); });
        connect(_mind.get(), &ZoltMindContentController::noteTypeChanged, this, typeChanged);
        _layout->addWidget(view);
        _mind->onInit();
    }
}

namespace {

// The save on the way out outlives the tab. A tab closed while its editor still loads
// keeps the controller until that load is over: the load runs on the controller's provider.
template <typename Controller>
QCoro::Task<void> disposeLater(Controller *c, bool loaded)
{
    // The exit waits for the load still running and the save after it.
    const base::PendingWork::Ticket pending = base::PendingWork::begin(QStringLiteral("document save"));
    // Owns the controller from here on, so it is freed on a normal end and on an exception alike.
    // Locals are destroyed in reverse order, so the ticket declared above outlasts the controller.
    std::unique_ptr<Controller> owned(c);
    if (!loaded)
        co_await base::nextSignal(owned.get(), &Controller::updateView, std::chrono::milliseconds(5000));
    co_await owned->onDispose();
}

} // namespace

void DuvuZirDocTabContent::release()
{
    // The view was built on a reference to the controller, so it goes first; the detached save
    // below may free the controller as soon as it ends. With no view this deletes null, which does
    // nothing.
    delete _view;
    if (_rich) {
        ZoltRichContentController *leaving = _rich.release();
        // Cuts the signals to this tab, which may be gone or hold another editor while the save
        // still runs.
        leaving->disconnect(this);
        content::startDetached(disposeLater(leaving, _loaded), QStringLiteral("保存文档失败"));
    }
    if (_mind) {
        ZoltMindContentController *leaving = _mind.release();
        leaving->disconnect(this);
        content::startDetached(disposeLater(leaving, _loaded), QStringLiteral("保存文档失败"));
    }
    // Reset for the editor a following build() may create.
    _loaded = false;
}

// Null for an unsupported type and after release(), so callers check it before use.
DuvuZirNoteProvider *DuvuZirDocTabContent::provider() const
{
    if (_rich)
        return dynamic_cast<DuvuZirNoteProvider *>(&_rich->noteProvider());
    if (_mind)
        return dynamic_cast<DuvuZirNoteProvider *>(&_mind->noteProvider());
    return nullptr;
}

std::optional<cloud_client::DuvuZirNode> DuvuZirDocTabContent::currentNode() const
{
    // With a provider its info is the answer even when it is empty; `_node` answers for a tab
    // without an editor.
    if (auto *p = provider())
        return p->info;
    return _node;
}

void DuvuZirDocTabContent::jumpToSearchItem(const SearchItem &item)
{
    if (_rich)
        _rich->jumpToSearchItem(item);
    else if (_mind)
        _mind->jumpToSearchItem(item);
}

void DuvuZirDocTabContent::markDeleted()
{
    if (auto *p = provider())
        p->markDeleted();
}

void DuvuZirDocTabContent::markDeletedElsewhere()
{
    if (auto *p = provider())
        p->markDeletedElsewhere();
}

// Merges a node read elsewhere into `_node` and the provider's info, then pushes the resulting
// title and tags to the editor. The node's place (group, repository, parent) is taken over in
// every case.
QString DuvuZirDocTabContent::takeNode(const cloud_client::DuvuZirNode &node)
{
    auto *p = provider();
    // A title the person is typing stays theirs, and so does one this editor is still
    // writing: a refresh carrying an older one is late.
    const bool ownWrite = p && p->isWritingInfo();
    // A write under way protects title and tags, an open title edit the title alone. With title
    // "A" being typed and a row bringing title "B" and tags "x", the tab keeps "A" and takes "x";
    // during a write it keeps both of its own.
    const bool typing = (_rich && _rich->isTitleEditing()) || ownWrite;
    if (!typing)
        _node.title = node.title;
    if (!ownWrite)
        _node.tags = node.tags;
    // Moved: the next save names the node's new place, as its content row must.
    _node.docGroupId = node.docGroupId;
    _node.docRepoId = node.docRepoId;
    _node.puuid = node.puuid;
    if (p && p->info) {
        if (!typing)
            p->info->title = node.title;
        if (!ownWrite)
            p->info->tags = node.tags;
        p->info->docGroupId = node.docGroupId;
        p->info->docRepoId = node.docRepoId;
        p->info->puuid = node.puuid;
    }
    // Read after the merge, so a protected title is handed back to the editor unchanged rather
    // than replaced by the incoming one. An absent title or tag list becomes an empty string.
    const auto shown = currentNode();
    const QString title = shown ? shown->title.value_or(QString()) : node.title.value_or(QString());
    const QString tags = shown ? shown->tags.value_or(QString()) : node.tags.value_or(QString());
    if (_rich) {
        _rich->takeTitle(title);
        _rich->takeTags(tags);
    } else if (_mind) {
        _mind->takeTitle(title);
        _mind->takeTags(tags);
    }
    return title;
}

} // namespace tavrio
