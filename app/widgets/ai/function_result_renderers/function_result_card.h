#pragma once

#include "app/service/ai/chat_message.h"
#include "app/widgets/ai/function_result_renderers/function_result_render_model.h"

#include <QWidget>

namespace tavrio {

class GlyphChipButton;

// The card of one function-result message: the header of its tool's row, the
// body lines in order and, for a call that did what it was asked, the open button.
class FunctionResultCard : public QWidget
{
    Q_OBJECT

public:
    explicit FunctionResultCard(const ChatMessage &message, QWidget *parent = nullptr);
    // Paints a model as it is, for a caller that built one already.
    explicit FunctionResultCard(FunctionResultRenderModel model, QString messageId = {}, QWidget *parent = nullptr);

    const FunctionResultRenderModel &model() const { return _model; }
    const QString &messageId() const { return _messageId; }
    GlyphChipButton *openButton() const { return _openButton; }
    // A tap anywhere on a tappable card opens what its button opens.
    bool isTappable() const;
    void activate();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build();

    FunctionResultRenderModel _model;
    QString _messageId;
    GlyphChipButton *_openButton = nullptr;
};

} // namespace tavrio
