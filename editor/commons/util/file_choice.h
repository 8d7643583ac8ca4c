#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace editor {

// The file dialogs the editor opens. The app gives its own, which fit the
// window they open over (a phone's too) and never run an event loop of their
// own; unset, none opens and nothing is chosen.
struct FileChoice
{
    // The chosen files, empty when cancelled. No extensions: any file.
    std::function<QCoro::Task<QStringList>(QWidget *context, QString title, QString filterName, QStringList extensions)>
        openFiles;
    // The chosen path, none when cancelled.
    std::function<QCoro::Task<std::optional<QString>>(QWidget *context, QString title, QString suggestedName,
                                                      QString filterName, QStringList extensions)>
        saveFile;

    static void install(FileChoice choice);
    static const FileChoice &current();
    // Back to none.
    static void resetForTesting();
};

} // namespace editor
