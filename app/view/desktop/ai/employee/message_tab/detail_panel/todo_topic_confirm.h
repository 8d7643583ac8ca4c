#pragma once

#include <qcoro/qcorotask.h>

#include "app/widgets/ai/work_popups/todo_records.h"

#include <functional>

class QWidget;

namespace tavrio {

// Asks before a todo topic and its items go; only an explicit yes runs
// `onConfirm`, and only while `context` still stands.
QCoro::Task<void> confirmDeleteTopic(QWidget *context, TodoTopicData topic, std::function<void()> onConfirm);

} // namespace tavrio
