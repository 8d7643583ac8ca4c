#pragma once

#include "app/widgets/desktop/desktop_kit_style.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QVBoxLayout;

namespace tavrio {

class DesktopAuthLinkButton;
class DesktopAuthPrimaryButton;

// The column inside an account page's card: header, labelled fields, boxes,
// the main button and links, in the order they are added.
class AccountForm final : public QWidget
{
    Q_OBJECT

public:
    explicit AccountForm(QWidget *parent = nullptr);

    const DesktopAuthStyle &style() const { return _style; }
    void addHeader(const QString &title, const QString &subtitle, const QString &icon, bool withLogo = false);
    QLineEdit *addField(const QString &label, const QString &hint, const QString &icon, bool obscured = false);
    void addInfoBox(const QString &text, const QString &icon, bool highlighted);
    void addInfoBox(QWidget *content, const QString &icon, bool highlighted);
    // The check box and "我已阅读并同意《隐私条款》和《用户协议》".
    QCheckBox *addAgreement();
    DesktopAuthPrimaryButton *addPrimary(const QString &label);
    DesktopAuthLinkButton *addLink(const QString &label, const QString &lead = {});

    static QIcon glyphIcon(const QString &glyph, const QColor &color, int size = 18);

private:
    DesktopAuthStyle _style;
    QVBoxLayout *_column;
};

// An account route's page: the title bar without module tabs and the card frame.
QWidget *accountPageFrame(QWidget *page, AccountForm *form, const QString &title, const QString &path, int maxWidth,
                          std::optional<QString> backRoute, bool popOnBack = false);

} // namespace tavrio
