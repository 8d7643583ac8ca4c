/*
 * Shows one of four bodies, chosen from _isLoading, _error and _content in that order: busy,
 * failed, empty or the Markdown viewer. loadContent sets these fields and then calls _rebuild,
 * which drops the old body and builds the one that fits. The constructor builds the busy body and
 * starts the read, and the retry button goes through the same two steps. A change to the fields
 * shows only after another _rebuild.
 */
#include "app/widgets/ai/file_message/markdown_content_loader.h"

#include "app/widgets/ai/file_message/file_card_parts.h"
#include "app/widgets/ai/file_message/utf8_text_file.h"
#include "app/widgets/ai/function_result_renderers/elided_text_label.h"
#include "app/widgets/ai/function_result_renderers/tool_call_colors.h"
#include "app/widgets/ai/markdown/markdown_content_viewer_view.h"
#include "app/widgets/ai/markdown/markdown_viewer_controller.h"
#include "base/error.h"

#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace parts = file_card_parts;

MarkdownContentLoader::MarkdownContentLoader(QString filePath, QWidget *parent)
    : QWidget(parent), _filePath(std::move(filePath)), _layout(new QVBoxLayout(this))
{
    _layout->setContentsMargins(0, 0, 0, 0);
    _rebuild();
    // The coroutine runs in this call up to its first wait, so a missing file has already replaced
    // the busy body when the constructor returns.
    loadContent();
}

QCoro::Task<void> MarkdownContentLoader::loadContent()
{
    // The widget can be destroyed while the file is being read. After the co_await no member may
    // be touched before self is checked, on the failure path as well as on success.
    QPointer<MarkdownContentLoader> self(this);
    if (!QFileInfo::exists(_filePath)) {
        _isLoading = false;
        _error = QStringLiteral("文件不存在");
        _rebuild();
        co_return;
    }
    try {
        const QString text = co_await readUtf8TextFile(_filePath);
        if (!self)
            co_return;
        _content = text;
        _isLoading = false;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        _isLoading = false;
        _error = QStringLiteral("读取文件失败: ") + base::errorMessage(e);
    }
    _rebuild();
}

QStringList MarkdownContentLoader::shownTexts() const
{
    QStringList texts;
    if (!_shown)
        return texts;
    // findChildren searches the whole body, and the texts come out grouped by kind of widget, not
    // in the order they appear on screen.
    for (auto *label : _shown->findChildren<QLabel *>())
        texts << label->text();
    for (auto *label : _shown->findChildren<ElidedTextLabel *>())
        texts << label->text();
    for (auto *button : _shown->findChildren<QAbstractButton *>())
        texts << button->text();
    if (_markdown && _markdown->failedText())
        texts << *_markdown->failedText();
    return texts;
}

void MarkdownContentLoader::_rebuild()
{
    const ToolCallColors c = ToolCallColors::current();
    // A retry click gets here from a button inside _shown, so deleting the body at once would
    // destroy the sender during its own signal. It is hidden now, so that it does not show beside
    // the new body, and deleted from the event loop.
    if (_shown) {
        _shown->hide();
        _shown->deleteLater();
    }
    // The viewer belongs to the body being dropped, so the pointer is cleared here and set again
    // only by the text branch.
    _viewer = nullptr;
    _shown = new QWidget(this);
    auto *column = new QVBoxLayout(_shown);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);
    const auto centred = [&](QWidget *w) { column->addWidget(w, 0, Qt::AlignHCenter); };
    if (_isLoading) {
        column->addStretch();
        centred(new GlyphView(QStringLiteral("hourglass_top"), 28, c.primary, _shown));
        centred(parts::label(QStringLiteral("正在加载文件..."), 13, c.onSurfaceVariant, _shown));
        column->addStretch();
    } else if (_error) {
        column->addStretch();
        centred(new GlyphView(QStringLiteral("error_outline"), 36, c.error, _shown));
        auto *text = new ElidedTextLabel(*_error, _shown);
        text->setColor(c.error);
        text->setAlignment(Qt::AlignHCenter);
        column->addWidget(text);
        auto *retry = parts::textButton(QStringLiteral("refresh"), QStringLiteral("重试"), c.primary, _shown);
        connect(retry, &QAbstractButton::clicked, this, [this] {
            // Both fields must be reset: loadContent does not clear _error after a good read, so a
            // stale one would keep the failure on screen.
            _isLoading = true;
            _error.reset();
            _rebuild();
            loadContent();
        });
        centred(retry);
        column->addStretch();
    } else if (!_content || _content->isEmpty()) {
        column->addStretch();
        centred(parts::label(QStringLiteral("文件内容为空"), 14, c.onSurfaceVariant, _shown));
        column->addStretch();
    } else {
        // The margins move from the column to the content inside the scroll area, so the scroll
        // bar sits at the edge and the padding scrolls with the text.
        column->setContentsMargins(0, 0, 0, 0);
        // The file reads as the block editor shows it, read-only; the
        // controller lives with the loader so a rebuild keeps its document.
        if (!_markdown)
            _markdown = std::make_shared<MarkdownViewerController>(*_content, c.onSurface, 14.0, false);
        else
            _markdown->updateContent(14.0, *_content, c.onSurface);
        auto *scroll = new QScrollArea(_shown);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *inner = new QWidget;
        auto *content = new QVBoxLayout(inner);
        content->setContentsMargins(20, 16, 20, 16);
        _viewer = new MarkdownContentViewerView(_markdown, inner);
        _viewer->setAccessibleName(QStringLiteral("文件内容"));
        content->addWidget(_viewer);
        content->addStretch(1);
        // The scroll area takes ownership of inner, which was created without a parent.
        scroll->setWidget(inner);
        // setWidget switches the widget's background fill on, so it can be switched off only after
        // that call. With both fills off, the panel behind shows through.
        inner->setAutoFillBackground(false);
        scroll->viewport()->setAutoFillBackground(false);
        column->addWidget(scroll, 1);
    }
    _layout->addWidget(_shown);
}

} // namespace tavrio
