#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;
class QScrollArea;

namespace tavrio {

// A titled block of the detail view: the text printed as indented JSON with
// a copy button and, for the call's arguments, the list of its keys.
class ToolCallJsonSection : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kArgumentsTitle = QStringLiteral("调用参数");

    ToolCallJsonSection(const QString &icon, const QString &text, const QString &title, bool isError = false,
                        QWidget *parent = nullptr);

    const QString &displayText() const { return _displayText; }
    bool hasArgumentList() const { return _hasArgumentList; }
    int textBoxMaxHeight() const { return _textBoxMaxHeight; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _displayText;
    bool _isError;
    bool _hasArgumentList = false;
    int _textBoxMaxHeight = 0;
    QWidget *_titleBar = nullptr;
};

// The "复制" button of the detail view; it copies its text whole.
QWidget *toolCallCopyButton(const QString &text, QWidget *parent);

} // namespace tavrio
