#include "app/view/desktop/ai/employee/message_tab/detail_panel/file_content_view.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/file_content_controller.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_badge.h"
#include "app/widgets/desktop/desktop_empty_state.h"

#include <QFontDatabase>
#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tavrio {

namespace {

void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    label->setPalette(palette);
}

} // namespace

FileContentView::FileContentView(FileContentController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    setObjectName(QStringLiteral("fileContentView"));
    _pages = new QStackedLayout(this);
    _loading = buildLoading();
    _error = buildError();
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    DesktopEmptyState::Options empty;
    empty.icon = QStringLiteral("insert_drive_file");
    empty.title = kNoContent;
    _empty = new DesktopEmptyState(empty, DesktopEmptyStateStyle::fromTokens(t, font()), this);
    _empty->setAccessibleName(kNoContent);
    _content = buildContent();
    for (QWidget *page : {_loading, _error, _empty, _content})
        _pages->addWidget(page);
    if (_controller)
        connect(_controller, &FileContentController::changed, this, &FileContentView::sync);
    sync();
}

QWidget *FileContentView::buildLoading()
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->addStretch(1);
    column->addWidget(new ToolCallSpinner(24, t.primaryColor(), page), 0, Qt::AlignHCenter);
    column->addSpacing(12);
    auto *text = new QLabel(kLoading, page);
    text->setFont(t.font(12));
    setTextColour(text, t.mutedColor());
    text->setAccessibleName(kLoading);
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

QWidget *FileContentView::buildError()
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->addStretch(1);
    auto *icon = new QLabel(materialGlyph(QStringLiteral("error_outline")), page);
    icon->setFont(materialIconFont(32));
    icon->setAlignment(Qt::AlignCenter);
    setTextColour(icon, t.roseColor());
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    _errorText = new QLabel(page);
    _errorText->setObjectName(QStringLiteral("fileContentError"));
    _errorText->setFont(t.font(12));
    _errorText->setWordWrap(true);
    _errorText->setAlignment(Qt::AlignCenter);
    setTextColour(_errorText, t.roseColor());
    column->addWidget(_errorText);
    column->addStretch(1);
    return page;
}

QWidget *FileContentView::buildContent()
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    _contentText = new QLabel;
    _contentText->setObjectName(QStringLiteral("fileContentText"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(13);
    _contentText->setFont(mono);
    _contentText->setTextFormat(Qt::RichText);
    _contentText->setWordWrap(true);
    _contentText->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    _contentText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    _contentText->setContentsMargins(16, 12, 16, 12);
    _contentText->setAutoFillBackground(false);
    setTextColour(_contentText, t.textColor());
    scroll->setWidget(_contentText);
    return scroll;
}

QString FileContentView::shownText() const
{
    switch (_state) {
    case State::error: return _errorText->text();
    case State::content: return _shownContent;
    default: return {};
    }
}

void FileContentView::sync()
{
    const FileContentController *c = _controller.data();
    // Loading wins over an error that is still set from before.
    if (c && c->isLoading) {
        _state = State::loading;
        _pages->setCurrentWidget(_loading);
    } else if (c && c->errorMessage) {
        _state = State::error;
        _errorText->setText(*c->errorMessage);
        _errorText->setAccessibleName(*c->errorMessage);
        _pages->setCurrentWidget(_error);
    } else if (!c || !c->content || c->content->isEmpty()) {
        _state = State::empty;
        _pages->setCurrentWidget(_empty);
    } else {
        _state = State::content;
        _shownContent = *c->content;
        // Rich text only for the line height of 1.6; the text itself is escaped.
        _contentText->setText(QStringLiteral("<div style=\"white-space:pre-wrap; line-height:160%;\">")
                              + _shownContent.toHtmlEscaped() + QStringLiteral("</div>"));
        _pages->setCurrentWidget(_content);
    }
}

} // namespace tavrio
