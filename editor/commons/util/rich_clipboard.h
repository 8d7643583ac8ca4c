#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace editor {

// The clipboard as the editor reads and writes it: one item with an HTML
// and a plain-text form.
class EditorClipboard
{
public:
    virtual ~EditorClipboard() = default;
    virtual std::optional<QString> html() = 0;
    virtual std::optional<QString> text() = 0;
    virtual std::optional<QByteArray> image() = 0;
    // The local files the clipboard lists as file URLs.
    virtual QStringList localFiles() { return {}; }
    // Replaces the clipboard's content with one item.
    virtual void write(const QString &html, const QString &text) = 0;
    // The same item with local files beside it, for file managers and
    // other programs to paste.
    virtual void writeWithFiles(const QString &html, const QString &text, const QStringList &files)
    {
        Q_UNUSED(files);
        write(html, text);
    }
    // Plain text only.
    virtual void writeText(const QString &text) = 0;
};

// Held in the process; what tests and the offscreen editor use.
class MemoryClipboard final : public EditorClipboard
{
public:
    std::optional<QString> htmlValue;
    std::optional<QString> textValue;
    std::optional<QByteArray> imageValue;
    QStringList localFilesValue;
    int writes = 0;

    std::optional<QString> html() override { return htmlValue; }
    std::optional<QString> text() override { return textValue; }
    std::optional<QByteArray> image() override { return imageValue; }
    QStringList localFiles() override { return localFilesValue; }
    void write(const QString &html, const QString &text) override
    {
        htmlValue = html;
        textValue = text;
        imageValue.reset();
        localFilesValue.clear();
        ++writes;
    }
    void writeWithFiles(const QString &html, const QString &text, const QStringList &files) override
    {
        write(html, text);
        localFilesValue = files;
    }
    void writeText(const QString &text) override
    {
        htmlValue.reset();
        textValue = text;
        imageValue.reset();
        localFilesValue.clear();
        ++writes;
    }
};

// The system clipboard through QClipboard.
class SystemClipboard final : public EditorClipboard
{
public:
    std::optional<QString> html() override;
    std::optional<QString> text() override;
    std::optional<QByteArray> image() override;
    QStringList localFiles() override;
    void write(const QString &html, const QString &text) override;
    void writeWithFiles(const QString &html, const QString &text, const QStringList &files) override;
    void writeText(const QString &text) override;
};

// One clipboard item with an HTML and a plain-text representation, replacing
// the content of `clipboard`, the system clipboard when none is given.
QCoro::Task<void> writeClipboardItem(QString html, QString text, EditorClipboard *clipboard = nullptr);
// The same with local files as file URLs in the item; none adds no URLs.
QCoro::Task<void> writeClipboardItem(QString html, QString text, QStringList files,
                                     EditorClipboard *clipboard = nullptr);

// Plain text only.
QCoro::Task<void> writeClipboardText(QString text, EditorClipboard *clipboard = nullptr);

} // namespace editor
