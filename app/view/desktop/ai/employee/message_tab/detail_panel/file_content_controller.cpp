#include "app/view/desktop/ai/employee/message_tab/detail_panel/file_content_controller.h"

namespace tavrio {

FileContentController::FileContentController(std::optional<QString> text, QObject *parent)
    : QObject(parent), source(std::move(text))
{
}

void FileContentController::onInit()
{
    errorMessage = kNoContent;
    Q_EMIT changed();
}

} // namespace tavrio
