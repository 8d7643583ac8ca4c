/*
 * Shows one Markdown text through child widgets that are made on first need and laid over the same
 * rectangle. A change of controller or its viewUpdated signal leads to rebuild, which picks
 * between parts, failure text, editor surface and spinner, then fixes the height from shownHeight.
 * Width travels the other way: show and resize events pass it to the controller, and wrapped
 * content may then set a new height. The controller is shared, while the widgets belong to this
 * view as Qt children.
 */
#include "app/widgets/ai/markdown/markdown_content_viewer_view.h"

#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/markdown/card_markdown_style.h"
#include "app/widgets/ai/markdown/card_markdown_view.h"
#include "app/widgets/ai/markdown/markdown_viewer_controller.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_badge.h"

#include "editor/crdt/ys_edit_controller.h"
#include "editor/theme/edit_theme.h"
#include "editor/widget/edit_surface.h"

#include <QLabel>
#include <QResizeEvent>

namespace tavrio {

MarkdownContentViewerView::MarkdownContentViewerView(std::shared_ptr<MarkdownViewerController> controller,
                                                     QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setController(std::move(controller));
}

MarkdownContentViewerView::~MarkdownContentViewerView()
{
    // Members are destroyed before QWidget deletes its children, so the surface outlives
    // _controller here and must let go of the edit controller first.
    if (_surface)
        _surface->setController(nullptr);
}

void MarkdownContentViewerView::setController(std::shared_ptr<MarkdownViewerController> controller)
{
    if (controller == _controller)
        return;
    disconnect(_connection);
    // The handover needs both objects alive, so it runs before the move below drops this view's
    // hold on the old one.
    if (_controller && controller)
        controller->onDidUpdateWidget(*_controller);
    _controller = std::move(controller);
    if (_controller)
        _connection = connect(_controller.get(), &MarkdownViewerController::viewUpdated, this,
                              &MarkdownContentViewerView::rebuild);
    rebuild();
    // A view already on screen gets no new show event, so the start that showEvent would give is
    // made here.
    if (isVisible() && _controller)
        _controller->onInitState();
}

bool MarkdownContentViewerView::isLoading() const
{
    return !_controller || !_controller->isReady();
}

int MarkdownContentViewerView::shownHeight() const
{
    // isVisibleTo ignores whether this view itself is shown, so the parts give the right height
    // even before the first show.
    if (_parts && _parts->isVisibleTo(this))
        return _parts->heightForWidth(std::max(1, width()));
    if (_fallback)
        return _fallback->heightForWidth(std::max(1, width())) + 24;
    // isLoading is true for a null controller, which keeps the calls after it from dereferencing
    // one.
    if (isLoading() || !_controller->editController())
        return kPlaceholderHeight;
    // Rounded up so that no fraction of a row is cut: 100.2 becomes 101.
    return int(std::ceil(_controller->contentHeight().value_or(kPlaceholderHeight)));
}

void MarkdownContentViewerView::rebuild()
{
    const bool inParts = _controller && _controller->showsInParts() && _controller->isReady();
    if (inParts) {
        if (!_parts) {
            _parts = new CardMarkdownView(this);
            _parts->setObjectName(QStringLiteral("markdownParts"));
            _parts->setContentMargins(QMargins(12, 12, 12, 12));
            // The parts come in a turn at a time: the view grows with them.
            connect(_parts, &CardMarkdownView::renderChanged, this, [this] {
                // The signal also comes for a mere selection change, so the height is set only
                // when it differs.
                if (height() != shownHeight())
                    setFixedHeight(shownHeight());
            });
        }
        _parts->setSharedDocument(_controller->cardDocument());
        const QColor text = _controller->textColor().value_or(toQColor(AppTheme::current().scheme.onSurface));
        CardMarkdownStyle style = CardMarkdownStyle::forBubble(AppTheme::current(), false, text);
        // Pixel sizes are whole numbers: a font size of 14.5 becomes 15.
        style.bodyFont.setPixelSize(
            int(std::lround(_controller->fontSize().value_or(MarkdownViewerController::kDefaultFontSize))));
        _parts->setMarkdown(_controller->markdown(), style);
        _parts->show();
    } else if (_parts) {
        _parts->hide();
    }
    // Parts win over a failure, and a failure wins over an editor; the spinner is left for when
    // none of the three applies.
    const bool failed = !inParts && _controller && _controller->failedText();
    editor::YsEditController *edit = !inParts && _controller ? _controller->editController() : nullptr;
    if (failed) {
        if (!_fallback) {
            _fallback = new QLabel(this);
            _fallback->setObjectName(QStringLiteral("markdownFallbackText"));
            _fallback->setWordWrap(true);
            _fallback->setTextFormat(Qt::PlainText);
            _fallback->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            _fallback->setContentsMargins(12, 12, 12, 12);
        }
        _fallback->setText(*_controller->failedText());
        _fallback->setAccessibleName(*_controller->failedText());
        QPalette palette = _fallback->palette();
        palette.setColor(QPalette::WindowText,
                         _controller->textColor().value_or(toQColor(AppTheme::current().scheme.onSurface)));
        _fallback->setPalette(palette);
        _fallback->show();
    } else if (_fallback) {
        // Unlike the parts and the surface, the label can't just stay hidden: shownHeight and
        // resizeEvent take a non-null _fallback as the content shown.
        _fallback->hide();
        _fallback->deleteLater();
        _fallback = nullptr;
    }
    if (!failed && edit) {
        if (!_surface) {
            _surface = new editor::EditSurface(this);
            _surface->setObjectName(QStringLiteral("markdownEditSurface"));
            _surface->placeholder = QString();
            _surface->background = QColor(Qt::transparent);
            _surface->setAttribute(Qt::WA_OpaquePaintEvent, false);
            // Read-only text: a click selects in it, Tab passes it by.
            _surface->setFocusPolicy(Qt::ClickFocus);
        }
        // The first cut bounds the trimming of a long text: 300 leading blanks leave 500
        // characters, of which 200 become the name.
        _surface->setAccessibleName(QStringView(_controller->markdown()).left(800).trimmed().left(200).toString());
        // _installed is only compared, never dereferenced; it spares the surface a reinstall on
        // each rebuild.
        if (_installed != edit) {
            _surface->setController(edit);
            _installed = edit;
        }
        edit->setTheme(_controller->getEditTheme());
        _surface->show();
    } else if (_surface) {
        _surface->hide();
    }
    const bool loading = !inParts && !failed && !edit;
    if (loading && !_spinner) {
        QColor colour = toQColor(AppTheme::current().scheme.primary);
        _spinner = new ToolCallSpinner(16, colour, this);
        _spinner->setObjectName(QStringLiteral("markdownLoading"));
    }
    if (_spinner)
        _spinner->setVisible(loading);
    setFixedHeight(shownHeight());
    // An unchanged height brings no resize event, so children made above are placed by a direct
    // call; the handler doesn't use its event, so null is fine.
    resizeEvent(nullptr);
    update();
}

void MarkdownContentViewerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (_controller) {
        _controller->onInitState();
        _controller->onSizeChanged(width());
    }
}

void MarkdownContentViewerView::resizeEvent(QResizeEvent *)
{
    if (_parts)
        _parts->setGeometry(rect());
    // Setting the height can re-enter this handler; the comparison ends that once the height fits
    // the width.
    if (_parts && _parts->isVisibleTo(this) && height() != shownHeight())
        setFixedHeight(shownHeight());
    if (_surface)
        _surface->setGeometry(rect());
    if (_fallback)
        _fallback->setGeometry(rect());
    if (_spinner)
        _spinner->move((width() - _spinner->width()) / 2, (height() - _spinner->height()) / 2);
    // A hidden view reports no width; showEvent does so when it appears.
    if (_controller && isVisible())
        _controller->onSizeChanged(width());
    if (_fallback && height() != shownHeight())
        setFixedHeight(shownHeight());
}

void MarkdownContentViewerView::paintEvent(QPaintEvent *) {}

QSize MarkdownContentViewerView::sizeHint() const
{
    return {480, shownHeight()};
}

QSize MarkdownContentViewerView::minimumSizeHint() const
{
    return {40, shownHeight()};
}

} // namespace tavrio
