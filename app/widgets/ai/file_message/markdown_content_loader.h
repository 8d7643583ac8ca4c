#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace tavrio {

class MarkdownContentViewerView;
class MarkdownViewerController;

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
    // The read-only block editor showing the content, while it shows.
    MarkdownContentViewerView *viewer() const { return _viewer; }
    MarkdownViewerController *markdownController() const { return _markdown.get(); }

    QCoro::Task<void> loadContent();

private:
    void _rebuild();

    QString _filePath;
    std::optional<QString> _content;
    bool _isLoading = true;
    std::optional<QString> _error;
    QVBoxLayout *_layout;
    QWidget *_shown = nullptr;
    MarkdownContentViewerView *_viewer = nullptr;
    std::shared_ptr<MarkdownViewerController> _markdown;
};

} // namespace tavrio
