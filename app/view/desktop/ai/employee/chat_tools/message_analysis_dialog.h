#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QWidget>

class QAbstractButton;
class QTextEdit;

namespace tavrio {

class DesktopDialogHost;

// "消息序列分析": a banner saying whether the sequence is sound, the report as
// selectable monospace text, "复制报告" and "关闭".
class MessageAnalysisDialog final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 500;

    MessageAnalysisDialog(bool hasIssues, int messageCount, QString report, QWidget *parent = nullptr);

    QString bannerText() const;
    QTextEdit *reportView() const { return _reportView; }
    QAbstractButton *copyButton() const { return _copy; }
    QAbstractButton *closeButton() const { return _close; }

    static DesktopDialogHost *createHost(QWidget *context, bool hasIssues, int messageCount, QString report);
    // Completes when the dialog closed.
    static QCoro::Task<void> show(QWidget *parent, bool hasIssues, int messageCount, QString report);

Q_SIGNALS:
    void closeRequested();

private:
    bool _hasIssues;
    int _messageCount;
    QString _report;
    QWidget *_banner = nullptr;
    QTextEdit *_reportView = nullptr;
    QAbstractButton *_copy = nullptr;
    QAbstractButton *_close = nullptr;
};

} // namespace tavrio
