#pragma once

#include "app/service/employee_chat/message_group.h"

#include <QList>
#include <QWidget>

class QVariantAnimation;
class QVBoxLayout;

namespace tavrio {

class DesktopPressable;

// The tool calls and execution errors of one assistant turn. The compact form
// is one line that opens a bottom sheet; the full form a card whose header
// expands to the timeline. New lists keep the expanded flag.
class ToolCallsPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kExpandMs = 250;

    ToolCallsPanel(QList<ToolCallEntry> toolCalls, QList<ChatMessage> errors, bool isMobile, bool isStreaming = false,
                   QWidget *parent = nullptr);
    ~ToolCallsPanel() override;

    void setEntries(QList<ToolCallEntry> toolCalls, QList<ChatMessage> errors, bool isStreaming = false);
    const QList<ToolCallEntry> &toolCalls() const { return _toolCalls; }
    const QList<ChatMessage> &errors() const { return _errors; }
    bool isMobile() const { return _isMobile; }
    bool isExpanded() const { return _isExpanded; }
    // The eased expansion, 0 collapsed to 1 expanded.
    double expansion() const;
    void toggleExpanded();
    // Opens the compact form's sheet over the window.
    void showMobileBottomSheet();

    // The pressable of either form: the card's header or the compact line.
    DesktopPressable *trigger() const { return _trigger; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void buildCard();
    void buildMobileEntry();
    QWidget *buildHeader();
    QWidget *buildResultPreview();
    QWidget *buildExpandedContent();
    void applyExpansion();

    QList<ToolCallEntry> _toolCalls;
    QList<ChatMessage> _errors;
    bool _isMobile;
    bool _isStreaming;
    bool _isExpanded = false;
    bool _card = false;
    QVariantAnimation *_animationController;
    QVBoxLayout *_column;
    DesktopPressable *_trigger = nullptr;
    QWidget *_chevron = nullptr;
    QWidget *_preview = nullptr;
    QWidget *_expanded = nullptr;
};

} // namespace tavrio
