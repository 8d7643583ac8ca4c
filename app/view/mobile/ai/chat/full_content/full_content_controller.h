#pragma once

#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace tavrio {
class MarkdownViewerController;
}

namespace tavrio::mobile {

// One chat message shown in full: its Markdown, whose it is and when it was
// written, the read-only viewer once set up, and the copies and the save.
class FullContentController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    static constexpr int kLoadDelayMs = 50;
    static inline const QString kCopied = QStringLiteral("已复制到剪贴板");
    static inline const QString kEmpty = QStringLiteral("内容为空");

    FullContentController(QString content, bool isUser, QDateTime createdAt, QObject *parent = nullptr);
    ~FullContentController() override;

    const QString &content() const { return _content; }
    bool isUser() const { return _isUser; }
    const QDateTime &createdAt() const { return _createdAt; }
    // None until the content is loaded.
    const std::shared_ptr<MarkdownViewerController> &markdownController() const { return _markdownController; }

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onDispose() override;

    QString formatTime(const QDateTime &now = QDateTime::currentDateTime()) const;
    // The rich copy of the shown document, else the Markdown as plain text.
    QCoro::Task<void> copyContent(QWidget *context);
    // The content as a rich note of the current space.
    QCoro::Task<void> saveToNote();

private:
    QCoro::Task<void> _loadContent();
    void _initMarkdownController(QWidget *context);

    QString _content;
    bool _isUser;
    QDateTime _createdAt;
    std::shared_ptr<MarkdownViewerController> _markdownController;
};

} // namespace tavrio::mobile
