/*
 * Lays an invisible sheet over the whole window and places the pending files panel on it, just
 * above the chip that opened it. The sheet catches presses beside the panel, and Escape, to close
 * itself. The controller owns the list: each change goes to it first, then rebuild() makes a new
 * panel from what it now holds, or the popup closes.
 */
#include "app/view/desktop/ai/employee/chat/pending_files_popup.h"

#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/pending_files_panel.h"
#include "ui_kit/popup/dialog_focus.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace tavrio {

PendingFilesPopup *PendingFilesPopup::show(QWidget *chip, ChatViewController *chat, PickFiles pick)
{
    QWidget *window = chip ? chip->window() : nullptr;
    if (!window || !chat)
        return nullptr;
    auto *popup = new PendingFilesPopup(chip, chat, std::move(pick), window);
    // The static show() hides the inherited one, so the base class has to be named.
    popup->QWidget::show();
    popup->raise();
    popup->setFocus();
    return popup;
}

PendingFilesPopup::PendingFilesPopup(QWidget *chip, ChatViewController *chat, PickFiles pick, QWidget *window)
    : QWidget(window), _chip(chip), _chat(chat), _pick(std::move(pick))
{
    setObjectName(QStringLiteral("pendingFilesPopup"));
    setAccessibleName(QStringLiteral("待发送文件"));
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(window->rect());
    window->installEventFilter(this);
    // Needed before rebuild(), which ends in place() and positions the panel from this point.
    _chipTopLeft = chip->mapTo(window, QPoint(0, 0));
    rebuild();
}

void PendingFilesPopup::dismiss()
{
    hide();
    // Deletion waits for the event loop because a button inside the panel may still be handling
    // the click that led here.
    deleteLater();
}

QRect PendingFilesPopup::panelGeometry() const
{
    return _panel ? _panel->geometry() : QRect();
}

void PendingFilesPopup::rebuild()
{
    if (_panel) {
        _panel->hide();
        _panel->setParent(nullptr);
        // The old panel holds the callback that may be running right now, so it is only detached
        // and is destroyed later.
        _panel->deleteLater();
    }
    _panel = nullptr;
    if (!_chat) {
        dismiss();
        return;
    }
    QPointer<PendingFilesPopup> self(this);
    PendingFilesPanel::Fields fields;
    fields.files = _chat->pendingFiles();
    fields.onRemove = [self](const QString &fileId) {
        if (!self || !self->_chat)
            return;
        self->_chat->removePendingFile(fileId);
        // Removing one of three files shows the remaining two; removing the last one closes the
        // popup.
        if (self->_chat->pendingFileCount() > 0)
            self->rebuild();
        else
            self->dismiss();
    };
    fields.onClearAll = [self] {
        if (!self)
            return;
        if (self->_chat)
            self->_chat->clearPendingFiles();
        self->dismiss();
    };
    fields.onAddFiles = [self] {
        if (self)
            self->addFiles();
    };
    fields.onClose = [self] {
        if (self)
            self->dismiss();
    };
    _panel = new PendingFilesPanel(std::move(fields), this);
    place();
    _panel->show();
}

void PendingFilesPopup::place()
{
    if (!_panel)
        return;
    const int width = PendingFilesPanel::popupWidth(_chipTopLeft.x(), this->width());
    // heightForWidth() is -1 for a layout whose height does not depend on width, hence the
    // fallback to the size hint.
    const int height = _panel->heightForWidth(width) > 0 ? _panel->heightForWidth(width) : _panel->sizeHint().height();
    const int bottom = _chipTopLeft.y() - 4;
    // With the chip at y = 600 and a height of 300 the top is 596 - 300 = 296. At y = 200 it would
    // be -104, so it becomes 0.
    _panel->setGeometry(_chipTopLeft.x(), std::max(0, bottom - height), width, height);
}

QCoro::Task<void> PendingFilesPopup::addFiles()
{
    QPointer<PendingFilesPopup> self(this);
    const QStringList paths = _pick ? co_await _pick(window()) : QStringList();
    for (const QString &path : paths) {
        // The popup can be destroyed during any wait, so self is tested before a member is read.
        if (!self || !_chat)
            co_return;
        co_await _chat->addPendingFile(path);
    }
    if (self)
        rebuild();
}

void PendingFilesPopup::mousePressEvent(QMouseEvent *event)
{
    // Presses on bare parts of the panel can travel up to this widget too, so the position
    // decides.
    if (!_panel || !_panel->geometry().contains(event->position().toPoint()))
        dismiss();
}

void PendingFilesPopup::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool PendingFilesPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        // The sheet is resized first because place() reads its width.
        setGeometry(parentWidget()->rect());
        place();
    }
    return QWidget::eventFilter(watched, event);
}

bool PendingFilesPopup::focusNextPrevChild(bool next)
{
    return ui_kit::focusAsRead(this, next) || QWidget::focusNextPrevChild(next);
}

} // namespace tavrio
