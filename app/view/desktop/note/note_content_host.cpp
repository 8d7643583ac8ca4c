/*
 * Shows one note at a time: it queries the record, picks an editor from the stored type, and
 * builds a controller with its view inside this widget's layout. The constructor, setNoteId() and
 * a controller's noteTypeChanged all lead to load(), which numbers its runs through _loads so that
 * only the newest goes on once the record is there. release() then takes the old editor away and
 * hands its controller to a detached coroutine, which waits for the first load, saves and deletes
 * it, so the save does not depend on this widget staying alive.
 */
#include "app/view/desktop/note/note_content_host.h"

#include "app/service/content/content_support.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/note/note_tab_service_impl.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/note/note_types.h"
#include "app/view/desktop/note/zolt_mind_content_controller.h"
#include "app/view/desktop/note/zolt_mind_content_view.h"
#include "app/view/desktop/note/zolt_mobile_mind_content_view.h"
#include "app/view/desktop/note/zolt_mobile_rich_content_view.h"
#include "app/view/desktop/note/zolt_note_provider.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "base/app_context.h"
#include "base/error.h"
#include "ui_kit/utils/platform.h"

#include <QLabel>
#include <QVBoxLayout>

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace tavrio {

namespace {
// How long a leaving editor may wait for its first load: 10 s in 20 ms steps.
constexpr auto kLoadWaitStep = std::chrono::milliseconds(20);
constexpr int kLoadWaitSteps = 500;
} // namespace

NoteContentHost::NoteContentHost(QString noteId, QWidget *parent) : QWidget(parent), _noteId(std::move(noteId))
{
    setAccessibleName(QStringLiteral("笔记详情"));
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _message = new QLabel(this);
    _message->setAlignment(Qt::AlignCenter);
    _message->hide();
    _layout->addWidget(_message);
    content::startDetached(load(), QStringLiteral("打开笔记失败"));
}

ZoltRichContentView *NoteContentHost::view() const
{
    return _view;
}

ZoltMindContentView *NoteContentHost::mindView() const
{
    return _mindView;
}

NoteContentHost::~NoteContentHost()
{
    // Members are destroyed before ~QWidget deletes the child widgets, so without this call the
    // views would outlive the controllers they were built on.
    release();
}

void NoteContentHost::release()
{
    // The views go first because they were built on the controllers. Deleting clears each
    // QPointer, so a second call finds nothing left to do.
    delete _view;
    delete _mindView;
    delete _mobileView;
    if (_mindController) {
        // The save on the way out outlives the page.
        ZoltMindContentController *leaving = _mindController.release();
        leaving->setParent(nullptr);
        // The pointer goes in as a parameter because parameters are copied into the coroutine
        // frame; a capture would die with the temporary lambda while the coroutine is still
        // waiting.
        content::startDetached(
            [](ZoltMindContentController *c) -> QCoro::Task<void> {
                std::unique_ptr<ZoltMindContentController> owned(c);
                // Its first load still runs on the provider the controller owns: it ends first.
                for (int i = 0; i < kLoadWaitSteps && owned->isLoading() && owned->loadError().isEmpty(); ++i)
                    co_await QCoro::sleepFor(kLoadWaitStep);
                co_await owned->onDispose();
            }(leaving),
            QStringLiteral("保存笔记失败"));
    }
    if (!_controller)
        return;
    // The save on the way out outlives the page.
    ZoltRichContentController *leaving = _controller.release();
    leaving->setParent(nullptr);
    content::startDetached(
        [](ZoltRichContentController *c) -> QCoro::Task<void> {
            std::unique_ptr<ZoltRichContentController> owned(c);
            // For rich text the first load counts as over once editController() exists or
            // loadError() has text. With neither, 500 sleeps of 20 ms pass, about 10 s, and the
            // disposal goes ahead.
            for (int i = 0; i < kLoadWaitSteps && !owned->editController() && owned->loadError().isEmpty(); ++i)
                co_await QCoro::sleepFor(kLoadWaitStep);
            co_await owned->onDispose();
        }(leaving),
        QStringLiteral("保存笔记失败"));
}

void NoteContentHost::setNoteId(const QString &noteId)
{
    if (noteId == _noteId)
        return;
    _noteId = noteId;
    content::startDetached(load(), QStringLiteral("打开笔记失败"));
}

QCoro::Task<void> NoteContentHost::load()
{
    QPointer<NoteContentHost> self(this);
    // Two quick calls take runs 1 and 2. When the query of run 1 returns, _loads is 2, so it
    // leaves the page to run 2.
    const int run = ++_loads;
    const QString space = SpaceUtil::getCurrentSpaceId();
    std::optional<cloud_client::ZoltNote> info;
    try {
        info = co_await NoteServiceImpl::getInstance(space).queryNoteByUuid(_noteId);
    } catch (const std::exception &e) {
        if (self)
            _message->setText(QStringLiteral("打开笔记失败：") + base::errorMessage(e)), _message->show();
        co_return;
    }
    // `self` is tested first because _loads is gone with the widget.
    if (!self || run != _loads)
        co_return;
    // The old editor stays up until the new record is here. No wait follows, so no other load can
    // come between the release and the build.
    release();
    if (!info) {
        // The note is gone: its provider opens it read-only and never saves.
        info = cloud_client::ZoltNote{};
        info->uuid = cloud_client::UuidValue(_noteId);
    }
    _message->hide();
    _kind = kindOf(info->noteType);
    // release() has left both controllers empty, so noteTitle() is empty here, yet loaded() still
    // fires.
    if (_kind == Kind::unsupported) {
        _message->setText(kUnsupported);
        _message->show();
        Q_EMIT loaded();
        co_return;
    }
    if (_kind == Kind::mind) {
        _mindController = std::make_unique<ZoltMindContentController>(std::make_unique<ZoltNoteProvider>(info, space));
        // The phone layout's view until the mobile note pages have their own route.
        QWidget *shown = ui_kit::platformIsMobile()
                             ? static_cast<QWidget *>(new ZoltMobileMindContentView(*_mindController, this))
                             : (_mindView = new ZoltMindContentView(*_mindController, this));
        // release() cleared _mindView, so it equals `shown` only if the desktop branch has just
        // set it; _mobileView then stays null.
        _mobileView = shown == _mindView.data() ? nullptr : shown;
        _layout->addWidget(shown);
        connect(_mindController.get(), &ZoltMindContentController::noteTypeChanged, this,
                [this] { content::startDetached(load(), QStringLiteral("打开笔记失败")); });
        connect(_mindController.get(), &ZoltMindContentController::titleUpdated, this, &NoteContentHost::titleUpdated);
        // Comes after the connections, so signals sent during onInit() reach the host.
        _mindController->onInit();
        Q_EMIT loaded();
        co_return;
    }
    _controller = std::make_unique<ZoltRichContentController>(std::make_unique<ZoltNoteProvider>(info, space));
    if (ui_kit::platformIsMobile()) {
        _mobileView = new ZoltMobileRichContentView(*_controller, this);
        _layout->addWidget(_mobileView);
    } else {
        _view = new ZoltRichContentView(*_controller, this);
        auto &tabs = NoteTabServiceImpl::getInstance(space);
        const auto kept = tabs.keyboardSpots.constFind(_noteId);
        // The callback holds the space and the id by value and not the host, so it keeps filing
        // spots under the note it was made for even after _noteId changes.
        _view->carryKeyboardSpot(kept == tabs.keyboardSpots.constEnd() ? std::nullopt : std::optional(*kept),
                                 [space, id = _noteId](const NoteKeyboardSpot &spot) {
            // Focus moves as the window goes down too, after the space's services.
            if (!base::AppContext::isShuttingDown())
                NoteTabServiceImpl::getInstance(space).keyboardSpots.insert(id, spot);
        });
        _layout->addWidget(_view);
    }
    connect(_controller.get(), &ZoltRichContentController::noteTypeChanged, this,
            [this] { content::startDetached(load(), QStringLiteral("打开笔记失败")); });
    connect(_controller.get(), &ZoltRichContentController::titleUpdated, this, &NoteContentHost::titleUpdated);
    _controller->onInit();
    Q_EMIT loaded();
}

QString NoteContentHost::noteTitle() const
{
    if (_controller)
        return _controller->noteTitle();
    if (_mindController)
        return _mindController->noteTitle();
    return {};
}

NoteContentHost::Kind NoteContentHost::kindOf(const std::optional<QString> &noteType)
{
    // "MindMap" becomes "mindmap" and gives mind, while "mind_text" gives rich because that test
    // comes first. A type that is present but empty is not a missing one: it matches nothing and
    // gives unsupported.
    const QString type = noteType.value_or(NoteTypes::kRichText).toLower();
    if (type.contains(QLatin1String("rich")) || type.contains(QLatin1String("text")))
        return Kind::rich;
    if (type.contains(QLatin1String("mind")))
        return Kind::mind;
    return Kind::unsupported;
}

} // namespace tavrio
