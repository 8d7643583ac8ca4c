#include "editor/commons/util/rich_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <stdexcept>

namespace editor {

namespace {

QClipboard &clipboard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        throw std::runtime_error("剪贴板不可用");
    return *clipboard;
}

} // namespace

QCoro::Task<void> writeClipboardItem(QString html, QString text)
{
    QClipboard &board = clipboard();
    auto *data = new QMimeData;
    data->setHtml(html);
    data->setText(text);
    board.setMimeData(data);
    co_return;
}

QCoro::Task<void> writeClipboardText(QString text)
{
    clipboard().setText(text);
    co_return;
}

} // namespace editor
