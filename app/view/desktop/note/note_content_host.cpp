#include "app/view/desktop/note/note_detail_page.h"

#include "app/route/page_registry.h"
#include "app/route/placeholder_page.h"
#include "app/service/content/content_support.h"
#include "app/service/note/note_service_impl.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/note/note_types.h"
#include "app/view/desktop/note/zolt_note_provider.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "app/view/desktop/note/zolt_mind_content_controller.h"
#include "app/view/desktop/note/zolt_mind_content_view.h"
#include "app/view/desktop/note/zolt_mobile_mind_content_view.h"
#include "app/view/desktop/note/zolt_mobile_rich_content_view.h"
#include "ui_kit/utils/platform.h"
#include "base/error.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tavrio {

NoteDetailPage::NoteDetailPage(QString noteId, QWidget *parent) : QWidget(parent), _noteId(std::move(noteId))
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

ZoltRichContentView *NoteDetailPage::view() const
{
    return _view;
}

ZoltMindContentView *NoteDetailPage::mindView() const
{
    return _mindView;
}

NoteDetailPage::~NoteDetailPage()
{
    release();
}

void NoteDetailPage::release()
{
    delete _view;
    delete _mindView;
    delete _mobileView;
    if (_mindController) {
        // The save on the way out outlives the page.
        ZoltMindContentController *leaving = _mindController.release();
        leaving->setParent(nullptr);
        content::startDetached([](ZoltMindContentController *c) -> QCoro::Task<void> {
            std::unique_ptr<ZoltMindContentController> owned(c);
            co_await owned->onDispose();
        }(leaving), QStringLiteral("保存笔记失败"));
    }
    if (!_controller)
        return;
    // The save on the way out outlives the page.
    ZoltRichContentController *leaving = _controller.release();
    leaving->setParent(nullptr);
    content::startDetached([](ZoltRichContentController *c) -> QCoro::Task<void> {
        std::unique_ptr<ZoltRichContentController> owned(c);
        co_await owned->onDispose();
    }(leaving), QStringLiteral("保存笔记失败"));
}

void NoteDetailPage::setNoteId(const QString &noteId)
{
    if (noteId == _noteId)
        return;
    _noteId = noteId;
    content::startDetached(load(), QStringLiteral("打开笔记失败"));
}

QCoro::Task<void> NoteDetailPage::load()
{
    QPointer<NoteDetailPage> self(this);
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
    if (!self || run != _loads)
        co_return;
    release();
    if (!info) {
        // The note is gone: its provider opens it read-only and never saves.
        info = cloud_client::ZoltNote{};
        info->uuid = cloud_client::UuidValue(_noteId);
    }
    _message->hide();
    if (NoteTypes::isMindMap(info->noteType)) {
        _mindController = std::make_unique<ZoltMindContentController>(std::make_unique<ZoltNoteProvider>(info, space));
        // The phone layout's view until the mobile note pages have their own route.
        QWidget *shown = ui_kit::platformIsMobile() ? static_cast<QWidget *>(new ZoltMobileMindContentView(*_mindController, this))
                                                    : (_mindView = new ZoltMindContentView(*_mindController, this));
        _mobileView = shown == _mindView.data() ? nullptr : shown;
        _layout->addWidget(shown);
        connect(_mindController.get(), &ZoltMindContentController::noteTypeChanged, this,
                [this] { content::startDetached(load(), QStringLiteral("打开笔记失败")); });
        _mindController->onInit();
        co_return;
    }
    _controller = std::make_unique<ZoltRichContentController>(std::make_unique<ZoltNoteProvider>(info, space));
    if (ui_kit::platformIsMobile()) {
        _mobileView = new ZoltMobileRichContentView(*_controller, this);
        _layout->addWidget(_mobileView);
    } else {
        _view = new ZoltRichContentView(*_controller, this);
        _layout->addWidget(_view);
    }
    connect(_controller.get(), &ZoltRichContentController::noteTypeChanged, this,
            [this] { content::startDetached(load(), QStringLiteral("打开笔记失败")); });
    _controller->onInit();
}

void NoteDetailPage::registerPage()
{
    PageRegistry::registerPage(
        QStringLiteral("NoteDetailPage"),
        [](const RouteState &state, const RouteInputs &inputs, const RouteEntry &entry) -> QWidget * {
            const QString noteId = inputs.inputs.value(QStringLiteral("noteId")).toString();
            // "/note" without a note waits for the note workspace.
            if (noteId.isEmpty())
                return new PlaceholderPage(state, inputs, entry);
            return new NoteDetailPage(noteId);
        },
        [](QWidget *page, const RouteState &state, const RouteInputs &inputs, const RouteEntry &) {
            if (auto *notePage = qobject_cast<NoteDetailPage *>(page))
                notePage->setNoteId(inputs.inputs.value(QStringLiteral("noteId")).toString());
            else if (auto *placeholder = qobject_cast<PlaceholderPage *>(page))
                placeholder->update(state, inputs);
        });
}

} // namespace tavrio
