/*
 * Declares the consent row; it keeps no agreement state beyond the box's own tick, so its owner
 * listens to toggled and pushes changes back with setChecked.
 */
#pragma once

#include <QWidget>

class QCheckBox;

namespace tavrio {

class MobileLinkButton;

// "我已阅读并同意《隐私条款》和《用户协议》" with its check box; the links open the texts.
class MobileAgreementRow final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kLead = QStringLiteral("我已阅读并同意");
    static inline const QString kPrivacy = QStringLiteral("《隐私条款》");
    static inline const QString kAnd = QStringLiteral("和");
    static inline const QString kTerms = QStringLiteral("《用户协议》");

    explicit MobileAgreementRow(QWidget *parent = nullptr);

    QCheckBox *checkBox() const { return _box; }
    MobileLinkButton *privacyLink() const { return _privacy; }
    MobileLinkButton *termsLink() const { return _terms; }
    void setChecked(bool checked);

Q_SIGNALS:
    // Passed on from the box, so it does not fire for changes made through setChecked.
    void toggled(bool checked);

private:
    // The constructor sets all three, and the row owns them as their Qt parent.
    QCheckBox *_box;
    MobileLinkButton *_privacy;
    MobileLinkButton *_terms;
};

} // namespace tavrio
