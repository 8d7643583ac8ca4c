#include "app/view/desktop/note/zolt_mobile_mind_content_view.h"

#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/mobile_note_info_panel.h"
#include "app/view/desktop/note/note_controller_support.h"
#include "app/view/desktop/note/note_tag_picker.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/desktop/note/zolt_mind_content_controller.h"
#include "app/widgets/app/progress_ring.h"
#include "mindmap/widgets/mind_map_widget.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

ZoltMobileMindContentView::ZoltMobileMindContentView(ZoltMindContentController &controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    setAccessibleName(QStringLiteral("思维导图笔记"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _stack = new QStackedWidget(this);
    outer->addWidget(_stack);
    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new ProgressRing(loading), 0, Qt::AlignCenter);
    _stack->addWidget(loading);
    _content = new QWidget;
    auto *column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(8);
    _info = new MobileNoteInfoPanel(_content);
    auto *infoRow = new QHBoxLayout;
    infoRow->setContentsMargins(12, 0, 12, 0);
    infoRow->addWidget(_info);
    column->addLayout(infoRow);
    _stack->addWidget(_content);

    connect(_info, &MobileNoteInfoPanel::dateRequested, this, [this](const std::optional<QDateTime> &day) {
        openSearchAfterStoring(
            this, [this] { return _controller.storePendingEdit(); },
            [day, type = phoneSearchType(_controller.noteProvider().isNote())](QWidget *w) {
            openPhoneSearch(w, type, day, std::nullopt);
            });
    });
    connect(_info, &MobileNoteInfoPanel::tagPickerRequested, this, [this](QWidget *anchor) {
        QPointer<ZoltMobileMindContentView> self(this);
        showNoteTagPicker(_controller.tagPopupController(), anchor, [self] {
            if (self)
                self->_controller.updateTags();
        });
    });
    connect(_info, &MobileNoteInfoPanel::tagSearchRequested, this, [this](const QString &tag) {
        openSearchAfterStoring(
            this, [this] { return _controller.storePendingEdit(); },
            [tag, type = phoneSearchType(_controller.noteProvider().isNote())](QWidget *w) {
            openPhoneSearch(w, type, std::nullopt, tag);
            });
    });
    controller.setContext(this);
    connect(&controller, &ZoltMindContentController::updateView, this, &ZoltMobileMindContentView::rebuild);
    connect(&controller, &ZoltMindContentController::mapAboutToChange, this, &ZoltMobileMindContentView::releaseMap);
    rebuild();
}

ZoltMobileMindContentView::~ZoltMobileMindContentView()
{
    releaseMap();
}

mindmap::MindMap *ZoltMobileMindContentView::canvas() const
{
    return _canvas;
}

void ZoltMobileMindContentView::releaseMap()
{
    delete _canvas;
}

void ZoltMobileMindContentView::rebuild()
{
    DMindMapController *map = _controller.mindMapController();
    _stack->setCurrentIndex(map ? 1 : 0);
    _info->setValues(_controller.createTime(), _controller.updateTime(), _controller.tagPopupController().selectTags);
    if (!map || (_canvas && &_canvas->controller() == map))
        return;
    releaseMap();
    _canvas = new mindmap::MindMap(*map, _content);
    _canvas->setAccessibleName(QStringLiteral("思维导图"));
    static_cast<QVBoxLayout *>(_content->layout())->addWidget(_canvas, 1);
}

} // namespace tavrio
