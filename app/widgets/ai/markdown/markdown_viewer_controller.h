#pragma once

#include "app/service/employee_chat/markdown_viewer_handle.h"

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace editor {
struct EditTheme;
class YsEditController;
} // namespace editor

namespace tavrio {

class CardMarkdownParts;
class NoteEditor;
class ZoltWebAssetsFileManager;

// A Markdown text shown read-only through the block editor: converted to the
// editor's elements, loaded into a document and shown by a non-editable
// editor whose height follows its content. A conversion that fails leaves
// the text shown as it is. A text too long for the editor to build without
// holding the window up shows through the card style's parts instead.
class MarkdownViewerController final : public QObject, public MarkdownViewerHandle
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarkdownViewerController)

public:
    static constexpr double kDefaultFontSize = 14;
    static constexpr double kMeasureLimit = 1024000000;
    static constexpr double kHeightExtra = 24;
    // The longest text the editor shows: it converts, builds and lays out a
    // text whole in one go, some tens of milliseconds for this many characters.
    static constexpr qsizetype kEditorChars = 8192;

    // Markdown to the stored element JSON (none for an empty text); throws on failure.
    using Converter = std::function<QCoro::Task<std::optional<QString>>(QString markdown)>;

    explicit MarkdownViewerController(QString markdown, std::optional<QColor> textColor = std::nullopt,
                                      std::optional<double> fontSize = std::nullopt, bool enableStreaming = false,
                                      QObject *parent = nullptr);
    ~MarkdownViewerController() override;

    // Tests hand in a converter; the default is the note conversion of the current space.
    void setConverter(Converter converter) { _converter = std::move(converter); }
    // Deferred: no editor until a view mounts or a copy needs one, so a long
    // chat in the card style keeps no editor per bubble.
    void setDeferred(bool deferred) { _deferred = deferred; }

    const QString &markdown() const { return _markdown; }
    std::optional<QColor> textColor() const { return _textColor; }
    std::optional<double> fontSize() const { return _fontSize; }
    bool enableStreaming() const { return _enableStreaming; }
    editor::YsEditController *editController() const;
    // The text is longer than the editor takes: views show it in parts and no editor is built.
    bool showsInParts() const { return _markdown.size() > kEditorChars; }
    // The stored JSON of the shown document; empty without an editor.
    QString documentJson() const;
    bool isReady() const { return _isReady; }
    // The plain text shown after the conversion failed.
    const std::optional<QString> &failedText() const { return _failedText; }
    std::optional<double> lastWidth() const { return _lastWidth; }
    std::optional<double> contentHeight() const { return _contentHeight; }
    // How many documents were installed; an unchanged update installs none.
    int renderCount() const { return _renderCount; }

    // A view mounted: the editor is built unless it is there or on its way.
    void onInitState();
    // A view took this controller in place of `previous`: its editor carries over.
    void onDidUpdateWidget(MarkdownViewerController &previous);
    QCoro::Task<void> updateContent(double fontSize, QString markdown, QColor textColor, bool enableStreaming = false);
    // Builds the editor for the stored values when there is none yet.
    QCoro::Task<void> ensureEditor();
    void layoutContentSize();
    void onSizeChanged(double width);
    editor::EditTheme getEditTheme() const;
    // Copies the whole document as rich text; false when there is nothing to copy.
    QCoro::Task<bool> copyAsRichText(QWidget *context);

    void dispose() override;

    // The card style's parts of this text, shared with the controller so a
    // bubble built again while the old one goes extends them instead of
    // building them anew. Only views keep them: a reply folded once it ended
    // leaves no megabytes of laid-out text behind in the page's cache.
    std::shared_ptr<CardMarkdownParts> cardDocument();

Q_SIGNALS:
    void viewUpdated();

private:
    QCoro::Task<void> _initEditor();
    void _measure();
    ZoltWebAssetsFileManager &assets();

    QString _markdown;
    std::optional<QColor> _textColor;
    std::optional<double> _fontSize;
    bool _enableStreaming = false;
    bool _deferred = false;
    bool _isReady = false;
    bool _building = false;
    std::optional<QString> _failedText;
    std::optional<double> _lastWidth;
    std::optional<double> _contentHeight;
    int _renderCount = 0;
    // Each build takes the next number; only the newest installs its editor.
    quint64 _generation = 0;
    Converter _converter;
    // The editor reads its images through this manager: it is shared with a
    // controller that takes the editor over and goes only after the editor.
    std::shared_ptr<ZoltWebAssetsFileManager> _assets;
    std::shared_ptr<NoteEditor> _editor;
    bool _measureQueued = false;
    std::weak_ptr<CardMarkdownParts> _cardDocument;
};

} // namespace tavrio
