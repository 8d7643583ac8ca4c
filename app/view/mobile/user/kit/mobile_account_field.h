#pragma once

#include <QLineEdit>

namespace tavrio {

// A text field of the account forms: rounded, outlined (primary while
// focused), a Material icon in front and an optional hidden text.
class MobileAccountField final : public QLineEdit
{
    Q_OBJECT

public:
    struct Options
    {
        QString label;
        QString hint;
        QString icon;
        bool obscured = false;
        bool centred = false;
        double radius = 12;
    };

    explicit MobileAccountField(Options options, QWidget *parent = nullptr);

    static constexpr int kHeight = 52;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    Options _options;
};

} // namespace tavrio
