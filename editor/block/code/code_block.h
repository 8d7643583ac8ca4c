#pragma once

#include "editor/block/element/pryx_code_element.h"
#include "editor/block/zolt_block.h"

namespace editor {

// Highlighted, monospaced code on a rounded box; the language picker and
// the copy and delete buttons sit in the box's top strip.
class CodeBlock final : public ZoltBlock
{
public:
    bool selectsWithinBlock() const override { return true; }
    static constexpr double paddingLeft = 10;
    static constexpr double paddingTop = 30;
    static constexpr double paddingRight = 10;
    static constexpr double paddingBottom = 10;

    CodeBlock(BlockHost &host, std::shared_ptr<PryxCodeElement> element);

    std::shared_ptr<PryxCodeElement> codeElement;
    std::shared_ptr<RichTextLayout> textLayout;

    // The top strip's controls in block coordinates: the picker at the
    // left, copy and delete at the right.
    QRectF languagePickerRect() const;
    QRectF copyButtonRect() const;
    QRectF deleteButtonRect() const;
    // True when the name is in the language table and was handed on.
    bool chooseLanguage(const QString &name);
    enum class Control { none, languagePicker, copy, remove };
    Control controlAt(const QPointF &point) const;
    // What a press on the copy or delete button does.
    void activate(Control control);

    CodeBlock *asCode() override { return this; }
    const CodeBlock *asCode() const override { return this; }
    void layout(const QSizeF &size) override;
    void layoutBefore(const TextPosition &position, double height) override;
    void paint(QPainter &painter, const QPointF &origin) const override;
    QRectF getCursorRect(const TextPosition &position) const override;
    std::optional<TextPosition> getPositionForOffset(const QPointF &point) const override;
    std::vector<SelectionBox> getBoxesForSelection(qint64, qint64) const override { return {}; }
    std::optional<TextRange> getWordBoundary(const TextPosition &position) const override;
    std::optional<TextRange> getLineBoundary(const TextPosition &position) const override;
    PryxElementPtr copyElement(const TextPosition &start, const TextPosition &end) const override;
    void visitElement(const TextPosition &start, const TextPosition &end, const Visitor &visitor) override;
    PryxElementPtr element() const override { return codeElement; }
    qint64 length() const override { return codeElement->code.size(); }
    void inputText(const QString &text) override;
    void deleteRange(const TextPosition &start, const TextPosition &end) override;
    // The highlighted selection rectangles, under the text.
    std::vector<QRectF> selectionRects() const;

private:
    void paintControls(QPainter &painter, const QPointF &origin) const;
    // The heights of the code (in its own coordinates) a view shows or is
    // about to; none outside a scrolled view (an export).
    std::optional<std::pair<double, double>> shownRange() const;
    std::optional<double> viewTop() const;
    void layoutShown();
};

} // namespace editor
