#pragma once

#include <QString>

class QWidget;

namespace cloud_client {
struct ZoltTask;
}

namespace tavrio {

// "任务创建成功": offers to open the task just made from a note.
class NoteTaskDialog final
{
public:
    static QString message(const QString &taskName);
    static void show(QWidget *context, const cloud_client::ZoltTask &task);
};

} // namespace tavrio
