#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <optional>

class QTextBrowser;
class QVBoxLayout;

namespace tavrio {

// Reads a local text file and shows it as read-only Markdown: a spinner
// while it reads, the failure with a retry, "文件内容为空", or the text.
class MarkdownContentLoader final : public QWidget
{
    Q_OBJECT

public:
    explicit MarkdownContentLoader(QString filePath, QWidget *parent = nullptr);

    bool isLoading() const { return _isLoading; }
    const std::optional<QString> &error() const { return _error; }
    const std::optional<QString> &content() const { return _content; }
    // The texts shown now, for tests.
    QStringList shownTexts() const;
    QTextBrowser *viewer() const { return _viewer; }

    QCoro::Task<void> loadContent();

private:
    void _rebuild();

    QString _filePath;
    std::optional<QString> _content;
    bool _isLoading = true;
    std::optional<QString> _error;
    QVBoxLayout *_layout;
    QWidget *_shown = nullptr;
    QTextBrowser *_viewer = nullptr;
};

} // namespace tavrio
