#include "app/view/desktop/doc/import/import_frame_slot.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/import/import_run_controller.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_subtitle_title.h"

#include <QVBoxLayout>

namespace doc_import {

ImportFrameSlot::ImportFrameSlot(QWidget *owner, int width, int height) : _owner(owner), _width(width), _height(height)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
}

tavrio::DesktopDialogFrame *ImportFrameSlot::replace(FrameParts parts, ImportRunController *controller)
{
    // A list the new content did not take moves out of the old frame, so deleting it leaves the list.
    for (ImportLogView *log : {_markers.data(), _plain.data()}) {
        if (log && _frame && _frame->isAncestorOf(log)) {
            log->hide();
            log->setParent(_owner);
        }
    }
    QWidget *focus = _frame ? _frame->focusWidget() : nullptr;
    const bool hadFocus = focus != nullptr;
    // The control the keyboard was on, found again in the new build by its name.
    const QString focusName = focus ? focus->accessibleName() : QString();
    if (_frame) {
        _frame->hide();
        _owner->layout()->removeWidget(_frame);
        // Later: the press that asked for this build may come from a button inside it.
        _frame->deleteLater();
    }
    const auto &tokens = tavrio::DesktopLayoutTokens::current();
    tavrio::DesktopDialogFrameOptions options;
    options.titleWidget = new tavrio::DesktopDialogSubtitleTitle(parts.title, parts.subtitle, tokens, parts.trailing);
    options.icon = parts.icon;
    options.actions = parts.actions;
    options.width = _width;
    options.height = _height;
    options.showClose = parts.showClose;
    QPointer<ImportRunController> c(controller);
    options.onClose = [c] {
        if (c)
            c->closeDialog();
    };
    _frame = new tavrio::DesktopDialogFrame(parts.content, options, _owner);
    _owner->layout()->addWidget(_frame);
    _frame->show();
    // Keyboard users keep their place: the same control in the new build (a
    // picker's button after it added files), else the first control.
    if (hadFocus) {
        QWidget *first = nullptr;
        QWidget *same = nullptr;
        for (QWidget *child : _frame->findChildren<QWidget *>()) {
            if (!(child->focusPolicy() & Qt::TabFocus) || !child->isEnabled() || !child->isVisibleTo(_frame))
                continue;
            if (!first)
                first = child;
            if (!focusName.isEmpty() && child->accessibleName() == focusName) {
                same = child;
                break;
            }
        }
        if (QWidget *to = same ? same : first)
            to->setFocus(Qt::TabFocusReason);
    }
    return _frame;
}

ImportLogView *ImportFrameSlot::log(ImportLogView::Colouring colouring, const QStringList &lines)
{
    QPointer<ImportLogView> &slot = colouring == ImportLogView::Colouring::markers ? _markers : _plain;
    if (!slot)
        slot = new ImportLogView(colouring, _owner);
    slot->setLines(lines);
    slot->show();
    return slot;
}

} // namespace doc_import
