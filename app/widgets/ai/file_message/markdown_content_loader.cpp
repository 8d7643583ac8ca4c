#include "app/widgets/ai/file_message/markdown_content_loader.h"

#include "app/widgets/ai/file_message/file_card_parts.h"
#include "app/widgets/ai/file_message/utf8_text_file.h"
#include "app/widgets/ai/function_result_renderers/elided_text_label.h"
#include "app/widgets/ai/function_result_renderers/tool_call_colors.h"
#include "base/error.h"
#include "ui_kit/utils/link_opener.h"

#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace tavrio {

namespace parts = file_card_parts;

MarkdownContentLoader::MarkdownContentLoader(QString filePath, QWidget *parent)
    : QWidget(parent), _filePath(std::move(filePath)), _layout(new QVBoxLayout(this))
{
    _layout->setContentsMargins(0, 0, 0, 0);
    _rebuild();
    loadContent();
}

QCoro::Task<void> MarkdownContentLoader::loadContent()
{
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
    for (auto *label : _shown->findChildren<QLabel *>())
        texts << label->text();
    for (auto *label : _shown->findChildren<ElidedTextLabel *>())
        texts << label->text();
    for (auto *button : _shown->findChildren<QAbstractButton *>())
        texts << button->text();
    if (_viewer)
        texts << _viewer->toPlainText();
    return texts;
}

void MarkdownContentLoader::_rebuild()
{
    const ToolCallColors c = ToolCallColors::current();
    if (_shown) {
        _shown->hide();
        _shown->deleteLater();
    }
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
        column->setContentsMargins(0, 0, 0, 0);
        _viewer = new QTextBrowser(_shown);
        _viewer->setFrameShape(QFrame::NoFrame);
        _viewer->setOpenLinks(false);
        _viewer->setAccessibleName(QStringLiteral("文件内容"));
        _viewer->document()->setDocumentMargin(20);
        QFont f = _viewer->font();
        f.setPixelSize(14);
        _viewer->document()->setDefaultFont(f);
        QPalette pal = _viewer->palette();
        pal.setColor(QPalette::Base, c.background);
        pal.setColor(QPalette::Text, c.onSurface);
        pal.setColor(QPalette::Link, c.primary);
        _viewer->setPalette(pal);
        _viewer->setMarkdown(*_content);
        connect(_viewer, &QTextBrowser::anchorClicked, this,
                [this](const QUrl &url) { ui_kit::LinkOpener{}.open(url.toString(), this); });
        column->addWidget(_viewer, 1);
    }
    _layout->addWidget(_shown);
}

} // namespace tavrio
