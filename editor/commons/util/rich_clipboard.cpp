/*
 * Reads and writes the system clipboard through QClipboard, and wraps the writes in coroutines
 * that take another clipboard instead when given one. Without a system clipboard the readers
 * answer as if it were empty, while the writers throw. Each write with HTML fills a new QMimeData
 * and sets it in one step, so no format of the previous item stays behind.
 */
#include "editor/commons/util/rich_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <stdexcept>

namespace editor {

namespace {

QClipboard &systemClipboard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        throw std::runtime_error("剪贴板不可用");
    return *clipboard;
}

const QMimeData *systemData()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}

} // namespace

std::optional<QString> SystemClipboard::html()
{
    const QMimeData *data = systemData();
    // An absent format gives none, which a caller can tell from HTML that is present but empty.
    if (!data || !data->hasHtml())
        return std::nullopt;
    return data->html();
}

std::optional<QString> SystemClipboard::text()
{
    const QMimeData *data = systemData();
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}

std::optional<QByteArray> SystemClipboard::image()
{
    const QMimeData *data = systemData();
    if (!data || !data->hasImage())
        return std::nullopt;
    // Hands out the encoded bytes of the PNG entry, not a decoded image.
    return data->data(QStringLiteral("image/png"));
}

QStringList SystemClipboard::localFiles()
{
    QStringList files;
    if (const QMimeData *data = systemData(); data && data->hasUrls()) {
        for (const QUrl &url : data->urls()) {
            if (url.isLocalFile())
                files << url.toLocalFile();
        }
    }
    return files;
}

void SystemClipboard::write(const QString &html, const QString &text)
{
    // Fetched before the allocation below: it can throw, and the raw pointer would then leak.
    QClipboard &board = systemClipboard();
    auto *data = new QMimeData;
    data->setHtml(html);
    data->setText(text);
    // The clipboard takes ownership of the data, so it is not deleted here.
    board.setMimeData(data);
}

void SystemClipboard::writeWithFiles(const QString &html, const QString &text, const QStringList &files)
{
    QClipboard &board = systemClipboard();
    auto *data = new QMimeData;
    data->setHtml(html);
    data->setText(text);
    QList<QUrl> urls;
    for (const QString &file : files)
        urls << QUrl::fromLocalFile(file);
    // With no files the URL format stays absent, and the item equals the one write() makes.
    if (!urls.isEmpty())
        data->setUrls(urls);
    board.setMimeData(data);
}

void SystemClipboard::writeText(const QString &text)
{
    systemClipboard().setText(text);
}

QCoro::Task<void> writeClipboardItem(QString html, QString text, EditorClipboard *clipboard)
{
    // Holds no state, so making one is cheap even when the caller's clipboard is used. An
    // exception from the write is kept in the task and reaches whoever awaits it.
    SystemClipboard system;
    (clipboard ? *clipboard : system).write(html, text);
    co_return;
}

QCoro::Task<void> writeClipboardItem(QString html, QString text, QStringList files, EditorClipboard *clipboard)
{
    SystemClipboard system;
    (clipboard ? *clipboard : system).writeWithFiles(html, text, files);
    co_return;
}

QCoro::Task<void> writeClipboardText(QString text, EditorClipboard *clipboard)
{
    SystemClipboard system;
    (clipboard ? *clipboard : system).writeText(text);
    co_return;
}

} // namespace editor
