/*
 * Declares a widget that shows an icon, a title and a text picked by a transport type string, and
 * does its own painting.
 */
#pragma once

#include <QWidget>

namespace tavrio {

class DesktopTextBlock;

// The explanation of one transport inside the MCP server dialog.
class McpTransportHint final : public QWidget
{
    Q_OBJECT

public:
    struct Texts
    {
        QString icon, title, text;
    };
    // Static, so the texts can be looked up without creating a widget.
    static Texts textsFor(const QString &transportType);

    explicit McpTransportHint(const QString &transportType, QWidget *parent = nullptr);
    void setTransport(const QString &transportType);
    const Texts &texts() const { return _texts; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Texts _texts;
    class QLabel *_icon = nullptr;
    DesktopTextBlock *_title = nullptr;
    DesktopTextBlock *_text = nullptr;
};

} // namespace tavrio
