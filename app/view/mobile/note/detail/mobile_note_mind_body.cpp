/*
 * Shows a mind-map note: a spinner until the controller has a map, then the info line above a
 * canvas. Updates pass through refresh(), which replaces the canvas only when the controller
 * offers a different map. The canvas works on the controller's map by reference, so releaseMap()
 * must run before that map goes.
 */
#include "app/view/mobile/note/detail/mobile_note_mind_body.h"

#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/mobile_note_info_panel.h"
#include "app/view/mobile/note/detail/mobile_note_detail_controller.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "mindmap/widgets/mind_map_widget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

MobileNoteMindBody::MobileNoteMindBody(MobileNoteDetailController &controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    setAccessibleName(QStringLiteral("思维导图笔记"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _stack = new QStackedWidget(this);
    outer->addWidget(_stack);
    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new MobileSpinner(28, loading), 0, Qt::AlignCenter);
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
    connect(_info, &MobileNoteInfoPanel::dateRequested, this, [this] { Q_EMIT dateSearchRequested(); });
    connect(_info, &MobileNoteInfoPanel::tagPickerRequested, this, [this] { Q_EMIT tagSheetRequested(); });
    connect(_info, &MobileNoteInfoPanel::tagSearchRequested, this, &MobileNoteMindBody::tagSearchRequested);
    refresh();
}

MobileNoteMindBody::~MobileNoteMindBody()
{
    releaseMap();
}

mindmap::MindMap *MobileNoteMindBody::canvas() const
{
    return _canvas;
}

void MobileNoteMindBody::releaseMap()
{
    // Destroying the canvas clears the QPointer, so a repeated call deletes null and does nothing.
    delete _canvas;
}

bool MobileNoteMindBody::eventFilter(QObject *watched, QEvent *event)
{
    // Only reports the focus change, which decides whether the page shows undo and redo. The event
    // is passed on, so the canvas still handles it.
    if (watched == _canvas && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        _controller.setEditorFocused(event->type() == QEvent::FocusIn);
    return QWidget::eventFilter(watched, event);
}

void MobileNoteMindBody::refresh()
{
    DMindMapController *map = _controller.mindMapController();
    // Page 0 is the spinner and page 1 the content, in the order the constructor added them.
    _stack->setCurrentIndex(map ? 1 : 0);
    const auto &note = _controller.note;
    _info->setValues(note ? note->createTime : std::nullopt, note ? note->updateTime : std::nullopt,
                     _controller.tags());
    // Maps are compared by address. For the same map the canvas survives and just the info line
    // above has been updated; recreating it on each refresh would lose its focus.
    if (!map || (_canvas && &_canvas->controller() == map))
        return;
    releaseMap();
    _canvas = new mindmap::MindMap(*map, _content);
    _canvas->setAccessibleName(QStringLiteral("思维导图"));
    _canvas->installEventFilter(this);
    static_cast<QVBoxLayout *>(_content->layout())->addWidget(_canvas, 1);
}

} // namespace tavrio
