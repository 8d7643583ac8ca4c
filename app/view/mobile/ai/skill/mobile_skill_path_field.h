#pragma once

#include <QWidget>

namespace tavrio {

// A read-only field of the skill edit pages: an icon, then the text or, while
// empty, the hint, wrapped over up to `lines` lines. Only picking a source
// fills it; it takes focus so the keyboard passes through it like a field.
class MobileSkillPathField final : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString label;
        QString hint;
        QString icon;
        int lines = 1;
    };

    explicit MobileSkillPathField(Options options, QWidget *parent = nullptr);

    const QString &text() const { return _text; }
    void setText(const QString &text);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Options _options;
    QString _text;
};

} // namespace tavrio
