#pragma once

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QWidget>

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace tavrio {

class BottomSheetHost;
class MobileText;

// The frame of a chat bottom sheet: the drag handle, a title row with an
// icon in a tinted box, a divider, the scrolling entries and an optional
// footer below another divider. As tall as its content, at most `maxShare`
// of the window.
class ChatPopupSheet final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRowGap = 6;

    ChatPopupSheet(const QString &icon, const QString &title, double maxShare, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    QHBoxLayout *titleRow() const { return _titleRow; }
    // The entries, 6 apart.
    QVBoxLayout *body() const { return _body; }
    QScrollArea *scroll() const { return _scroll; }
    // The entries take at most this share of the window's height.
    void setBodyCap(double share) { _bodyCap = share; }
    // A divider, then `footer` under the entries.
    void addFooter(QWidget *footer);
    double maxShare() const { return _maxShare; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    // Fits the sheet to its content again after the entries changed.
    void refit();

    static BottomSheetHost *openOver(QWidget *context, QWidget *view, double maxShare);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int windowHeight() const;

    double _maxShare;
    double _bodyCap = 0;
    QVBoxLayout *_column;
    QHBoxLayout *_titleRow;
    MobileText *_title;
    QScrollArea *_scroll;
    QWidget *_bodyBox;
    QVBoxLayout *_body;
};

} // namespace tavrio
