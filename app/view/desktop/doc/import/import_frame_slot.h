#pragma once

#include "app/view/desktop/doc/import/import_log_view.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

namespace tavrio {
class DesktopDialogFrame;
}

namespace doc_import {

class ImportRunController;

// What one build of an import dialog shows in its frame.
struct FrameParts
{
    QString title;
    QString subtitle;
    QWidget *trailing = nullptr; // beside the title, e.g. the step indicator
    QString icon;
    QWidget *content = nullptr;
    std::vector<QWidget *> actions;
    bool showClose = true;
};

// Holds the dialog frame of a view and swaps it for a new one on every
// build; the log lists live across builds so they keep their scroll place.
class ImportFrameSlot final
{
public:
    ImportFrameSlot(QWidget *owner, int width, int height);

    // The close button closes the dialog through `controller`.
    tavrio::DesktopDialogFrame *replace(FrameParts parts, ImportRunController *controller);
    tavrio::DesktopDialogFrame *frame() const { return _frame; }
    // The log list of the given colouring, filled with `lines`.
    ImportLogView *log(ImportLogView::Colouring colouring, const QStringList &lines);

private:
    QWidget *_owner;
    int _width;
    int _height;
    QPointer<tavrio::DesktopDialogFrame> _frame;
    QPointer<ImportLogView> _markers;
    QPointer<ImportLogView> _plain;
};

} // namespace doc_import
