#pragma once

#include "app/widgets/ai/function_result_renderers/function_result_render_model.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace tavrio {

// The open buttons of result cards: each pushes the page onto the history, and
// a failure shows as a toast over the card's window.
class FunctionResultNavigation final
{
public:
    static QCoro::Task<void> openNote(QWidget *context, QString noteId);
    // The desktop route in every layout.
    static QCoro::Task<void> openTask(QWidget *context, QString taskId, std::optional<QString> taskItemId = {});
    static QCoro::Task<void> openDocument(QWidget *context, QString docGroupId, std::optional<QString> docNodeId = {});
    static QCoro::Task<void> openRepository(QWidget *context, QString docRepoId);
    static QCoro::Task<void> open(QWidget *context, ResultOpenAction action);
};

} // namespace tavrio
