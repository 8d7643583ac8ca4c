#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <optional>

class QPlainTextEdit;

namespace tavrio {

class BottomSheetHost;
class MobileIconButton;
class MobileWizardButton;

// "导入密钥": one new, empty input for a pasted or typed key each time it opens;
// "确定" hands over the trimmed text when it is not blank. Its scan and help
// buttons close it and name what should open next.
class MobileKeyImportSheet final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("导入密钥");
    static inline const QString kLabel = QStringLiteral("请输入密钥");
    static inline const QString kHint = QStringLiteral("粘贴或输入密钥");
    static inline const QString kScan = QStringLiteral("扫码导入");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kOk = QStringLiteral("确定");
    static inline const QString kHelp = QStringLiteral("密钥帮助");
    static inline const QString kClose = QStringLiteral("关闭");

    enum class Next { none, scan, help };
    struct Outcome
    {
        std::optional<QString> key;
        Next next = Next::none;
    };

    explicit MobileKeyImportSheet(QWidget *parent = nullptr);

    QPlainTextEdit *input() const { return _input; }
    MobileIconButton *scanButton() const { return _scan; }
    MobileIconButton *closeButton() const { return _close; }
    MobileWizardButton *cancelButton() const { return _cancel; }
    MobileWizardButton *okButton() const { return _ok; }
    MobileWizardButton *helpButton() const { return _help; }

    static BottomSheetHost *createHost(QWidget *context, MobileKeyImportSheet *sheet);
    static QCoro::Task<Outcome> show(QWidget *context);

Q_SIGNALS:
    void keyEntered(const QString &key);
    void nextRequested(tavrio::MobileKeyImportSheet::Next next);
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPlainTextEdit *_input;
    MobileIconButton *_scan;
    MobileIconButton *_close;
    MobileWizardButton *_cancel;
    MobileWizardButton *_ok;
    MobileWizardButton *_help;
};

} // namespace tavrio
