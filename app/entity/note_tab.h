#pragma once

#include "base/json_util.h"

#include <QString>

namespace tavrio {

// One open tab of the desktop note workspace.
struct NoteTab
{
    QString noteId;
    QString title;
    qint64 orderIndex = 0;
    bool isDeleted = false;

    base::Json toJson() const;
    // "noteId" and "title" must be texts; the rest default to 0 and false.
    static NoteTab fromJson(const base::Json &json);
    QString toString() const;

    friend bool operator==(const NoteTab &a, const NoteTab &b) { return a.noteId == b.noteId; }
};

} // namespace tavrio
