/*
 * Replaces the clipboard's text, then at once shows the caller's toast by way of the context
 * widget.
 */
#include "app/widgets/ai/function_result_renderers/clipboard_copy.h"

#include "app/widgets/app/toast.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tavrio {

void copyWithToast(QWidget *context, const QString &text, const QString &toast)
{
    QGuiApplication::clipboard()->setText(text);
    Toast::show(context, toast);
}

} // namespace tavrio
