#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QHBoxLayout;

namespace crdt {
class YDoc;
}

namespace editor {
class EditSurface;
class YsEditController;
} // namespace editor

namespace tavrio {

class ChatModelSelector;
class ChatProjectSelector;
class ZoltWebAssetsFileManager;

// The employee chat's text box: a small block-editor document over a bar
// with the two pickers and the send or stop button. Sends the document as
// Markdown on the release of Enter.
class ChatInputEditor final : public QWidget
{
public:
    using SendCallback = std::function<QCoro::Task<void>(QString)>;

    explicit ChatInputEditor(QWidget *parent = nullptr);
    ~ChatInputEditor() override;

    void setOnSend(SendCallback onSend) { _onSend = std::move(onSend); }
    void setOnStop(std::function<void()> onStop) { _onStop = std::move(onStop); }
    void setSending(bool sending);
    void setHasAttachment(bool hasAttachment);
    // Least and greatest height of the editor area, and a fixed height the
    // user chose (clamped); none grows with the content.
    void setHeights(double minHeight, double maxHeight, std::optional<double> editorHeight = std::nullopt);
    // The project and model pickers of the bar, left to right.
    void setPickers(QWidget *projectPicker, QWidget *modelPicker);
    // The pickers over a chat controller's two selectors; a chat without the
    // real ones gets none.
    void setSelectors(ChatModelSelector *models, ChatProjectSelector *projects);

    // Gives the keyboard focus to the text area, building it first if needed.
    void focusInput();

    bool isSending() const { return _isSending; }
    bool isReady() const { return _editor != nullptr; }
    bool canSend() const;
    bool documentEmpty() const;
    int editorAreaHeight() const;
    editor::YsEditController *editController() const { return _editor.get(); }
    editor::EditSurface *surface() const { return _surface; }
    QAbstractButton *sendButton() const { return _send; }
    QAbstractButton *stopButton() const { return _stop; }

    // What a send hands on: the person's text, paragraphs apart by a blank
    // line, formatting as Markdown marks and nothing escaped.
    QString messageText() const;

    // The Enter gesture and the send button; Enter's key-up ends here.
    bool handleUnhandledKey(QKeyEvent *event);

protected:
    void showEvent(QShowEvent *event) override;

private:
    class KeyScope;

    void initEditor();
    void install();
    void rebuild();
    QCoro::Task<void> handleSend();
    void restore(std::shared_ptr<crdt::YDoc> doc, std::unique_ptr<ZoltWebAssetsFileManager> assets,
                 std::unique_ptr<editor::YsEditController> controller);

    SendCallback _onSend;
    std::function<void()> _onStop;
    bool _isSending = false;
    bool _hasAttachment = false;
    double _minHeight = 52;
    double _maxHeight = 118;
    std::optional<double> _editorHeight;

    std::shared_ptr<crdt::YDoc> _doc;
    std::unique_ptr<ZoltWebAssetsFileManager> _assets;
    std::unique_ptr<editor::YsEditController> _editor;

    KeyScope *_scope = nullptr;
    editor::EditSurface *_surface = nullptr;
    QWidget *_spinner = nullptr;
    QHBoxLayout *_bar = nullptr;
    QAbstractButton *_send = nullptr;
    QAbstractButton *_stop = nullptr;
};

} // namespace tavrio
