#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

namespace tavrio {

// One entry of a note view's "更多" menu; entries with children are submenus.
struct NoteMenuEntry
{
    QString text;
    QString icon;
    std::function<void()> action;
    bool enabled = true;
    std::vector<NoteMenuEntry> children;
    // The action opens a page: keys typed until it takes the keyboard wait for it.
    bool opensPage = false;
};

// The entries as texts, in order, submenu entries as "A/B".
QStringList noteMenuTexts(const std::vector<NoteMenuEntry> &entries);
// The menu under `anchor`: 180 wide, submenus 210, opened left of the anchor.
void showNoteMenu(QWidget *anchor, const std::vector<NoteMenuEntry> &entries);
// The same menu opened at a pointer's global position, its top-left corner there when it fits.
void showNoteMenuAt(QWidget *context, QPoint globalPos, const std::vector<NoteMenuEntry> &entries);

} // namespace tavrio
