#pragma once

#include <QPointer>
#include <QWidget>

class QStackedLayout;
class QLabel;

namespace tavrio {

class FileContentController;

// The reserved file and Markdown content tabs: loading, an error, "暂无内容",
// or the text itself in a monospace face, following the controller.
class FileContentView final : public QWidget
{
    Q_OBJECT

public:
    enum class State { loading, error, empty, content };
    static inline const QString kLoading = QStringLiteral("加载中...");
    static inline const QString kNoContent = QStringLiteral("暂无内容");

    explicit FileContentView(FileContentController *controller, QWidget *parent = nullptr);

    State state() const { return _state; }
    // The error text or the content while those show.
    QString shownText() const;

private:
    void sync();
    QWidget *buildLoading();
    QWidget *buildError();
    QWidget *buildContent();

    QPointer<FileContentController> _controller;
    QStackedLayout *_pages = nullptr;
    QWidget *_loading = nullptr;
    QWidget *_error = nullptr;
    QWidget *_empty = nullptr;
    QWidget *_content = nullptr;
    QLabel *_errorText = nullptr;
    QLabel *_contentText = nullptr;
    QString _shownContent;
    State _state = State::empty;
};

} // namespace tavrio
