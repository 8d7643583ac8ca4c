#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QStackedLayout;

namespace editor {
class EditSurface;
}

namespace tavrio {

class CardMarkdownView;
class MarkdownViewerController;

// The view of a MarkdownViewerController: a small spinner until the editor is
// built, then the read-only editor at its measured height, or the plain text
// when the conversion failed. A text too long for the editor shows in the card
// style's parts, which grow into the view a part at a time.
class MarkdownContentViewerView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPlaceholderHeight = 40;

    explicit MarkdownContentViewerView(std::shared_ptr<MarkdownViewerController> controller, QWidget *parent = nullptr);
    ~MarkdownContentViewerView() override;

    // Another controller object for the same text: it takes over the editor.
    void setController(std::shared_ptr<MarkdownViewerController> controller);
    MarkdownViewerController *controller() const { return _controller.get(); }
    editor::EditSurface *surface() const { return _surface; }
    QLabel *fallbackLabel() const { return _fallback; }
    CardMarkdownView *partsView() const { return _parts; }
    bool isLoading() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    int shownHeight() const;

    std::shared_ptr<MarkdownViewerController> _controller;
    QMetaObject::Connection _connection;
    editor::EditSurface *_surface = nullptr;
    QLabel *_fallback = nullptr;
    CardMarkdownView *_parts = nullptr;
    QWidget *_spinner = nullptr;
    void *_installed = nullptr;
};

} // namespace tavrio
