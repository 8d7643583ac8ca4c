#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace tavrio {

class TintBox;

// Lets the user write the regular expression of a permission rule, checks it
// while typed and tries it on sample values with the rule matcher itself.
class CustomPermissionRuleDialog : public QWidget
{
    Q_OBJECT

public:
    // The width where the window has room for it.
    static constexpr int kWidth = 480;

    CustomPermissionRuleDialog(std::optional<QString> currentValue, QString permissionType, QString suggestedPattern,
                               QWidget *parent = nullptr);

    // Opens the dialog modally; the trimmed pattern when confirmed, none when cancelled or dismissed.
    static QCoro::Task<std::optional<QString>> show(QWidget *context, std::optional<QString> currentValue,
                                                    QString permissionType, QString suggestedPattern);

    static QString _typeDisplayName(const QString &permissionType);
    static QString _patternHint(const QString &permissionType);
    // At most 60 characters: longer texts keep 57 and "...".
    static QString _simplifyError(const QString &error);
    // Whether a remembered rule of this pattern would allow the value, as the
    // permission check itself decides it; none when the pattern does not compile.
    static std::optional<bool> ruleAllows(const QString &permissionType, const QString &pattern, const QString &value);

    bool isPatternValid() const { return _valid; }
    const std::optional<QString> &errorText() const { return _errorText; }
    const std::optional<QString> &testResult() const { return _testResult; }
    const std::optional<bool> &matchFlag() const { return _matched; }
    QLineEdit *patternField() const { return _patternField; }
    QLineEdit *testField() const { return _testField; }

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void confirmed(const QString &pattern);
    void cancelled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *_buildTypeInfo();
    QWidget *_buildCurrentValue();
    QWidget *_buildPatternInput();
    QWidget *_buildPatternHint();
    QWidget *_buildTestSection();
    void _validatePattern(const QString &text);
    void _runTestMatch();
    void refresh();

    std::optional<QString> _currentValue;
    QString _permissionType;
    QString _suggestedPattern;
    bool _valid = true;
    std::optional<QString> _errorText;
    std::optional<QString> _testResult;
    std::optional<bool> _matched;

    QScrollArea *_scroll = nullptr;
    QWidget *_content = nullptr;
    QLineEdit *_patternField = nullptr;
    TintBox *_patternBox = nullptr;
    QWidget *_errorLine = nullptr;
    QLabel *_errorLabel = nullptr;
    QLineEdit *_testField = nullptr;
    TintBox *_resultBox = nullptr;
    QLabel *_resultLabel = nullptr;
    QPushButton *_confirm = nullptr;
};

} // namespace tavrio
