#pragma once

#include <QComboBox>

namespace tavrio {

// A drop-down of the create-employee form, drawn as its text fields are: a
// filled box with an outline of the form's radius (primary while focused or
// open), a 20-pt icon in front, the chosen entry or the hint in grey, and an
// arrow at the end. The list it opens is the combo box's own.
class MobileEmployeeChoiceField final : public QComboBox
{
    Q_OBJECT

public:
    struct Options
    {
        QString label;
        QString hint;
        QString icon;
        double radius = 8;
    };

    explicit MobileEmployeeChoiceField(Options options, QWidget *parent = nullptr);

    static constexpr int kHeight = 52;
    const Options &options() const { return _options; }
    // What the box shows: the chosen entry, or the hint while there is none.
    QString shownText() const;
    bool showsHint() const { return currentIndex() < 0; }

    void showPopup() override;
    void hidePopup() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void restyle();

    Options _options;
    bool _open = false;
};

} // namespace tavrio
