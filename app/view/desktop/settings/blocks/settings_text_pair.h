#pragma once

#include <QString>
#include <QWidget>

namespace tavrio {

// A title above a muted description, both wrapping to the width; the settings
// rows, section titles and panels lead with it.
class SettingsTextPair : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString title;
        QString description;
        int titlePx = 14;
        int descriptionPx = 12;
        bool bold = true;
        Qt::Alignment alignment = Qt::AlignLeft;
    };

    explicit SettingsTextPair(Options options, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setDescription(const QString &description);
    const QString &title() const { return _options.title; }
    const QString &description() const { return _options.description; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static constexpr int kGap = 4;
    QFont titleFont() const;
    QFont descriptionFont() const;
    int textHeight(const QFont &font, const QString &text, int width) const;

    Options _options;
};

} // namespace tavrio
