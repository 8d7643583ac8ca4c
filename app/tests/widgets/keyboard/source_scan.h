#pragma once

#include <QString>

#include <map>
#include <vector>

namespace tavrio::test {

// The code of the views' packages (app, editor, mindmap, ui_kit), tests left
// out, by path from the repository root; comments and literals blanked in
// place so a pattern meets only code and offsets still give lines.
const std::map<QString, QString> &viewSources();

// The classes of the sources that take the keyboard as a window or an
// overlay, each with the file that defines it: dialogs and popups by their
// base class or window flags, Qt's own dialogs and menus made in place, and
// overlays that raise themselves over the window, take the keyboard and
// answer Escape.
std::map<QString, QString> windowClassesInTheSources();

// A place that shows a menu, popup or dialog: a call of one of the kit's
// showing functions, of the app's dialog host or file pickers, of Qt's own
// dialogs, or an open(), exec() or popup() of a window.
struct Opener
{
    QString path;
    // The function the call stands in, as defined: "ProjectPickerDialog::show".
    QString function;
    // What it calls: "showDesktopDialog", "open", "FileDialogService::saveFile".
    QString call;
    int line = 0;

    // "app/widgets/ai/selectors/project_picker_dialog.cpp ProjectPickerDialog::show › showDesktopDialog"
    QString key() const;
};

// Every opener of the sources, one per function and call.
std::vector<Opener> openersInTheSources();

} // namespace tavrio::test
