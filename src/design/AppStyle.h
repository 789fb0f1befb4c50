#pragma once

#include <QProxyStyle>

class QScrollBar;

// The app's own drawing of the stock controls that would otherwise show Qt's look: menus and
// the menu bar in the app's font, with the card hover fill and mnemonic underlines only while
// Alt is held; scroll bars as thin indicators without arrows that show while scrolling or under
// the pointer; push buttons and drop-down pickers drawn from their window's palette, so the
// dark windows and the windows in the desktop's own look each show one face for all of them;
// tooltips as the dark tip of the charts, in the app's font.
class AppStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // Scroll indicators: the strip along the edge that takes the pointer, and the bar in it.
    static constexpr int scrollStrip = 10;
    static constexpr qreal indicatorWidth = 6;
    static constexpr qreal indicatorHoverWidth = 8;
    static constexpr int indicatorMinimumLength = 24;
    // How long an indicator stays after the last scroll, before it fades out.
    static constexpr int indicatorLingerMs = 900;
    static constexpr int indicatorFadeMs = 200;

    // Menus and the menu bar.
    static constexpr int menuItemHeight = 24;
    static constexpr int menuBarItemHeight = 24;
    static constexpr qreal menuTextSize = 13;

    // Buttons and pickers.
    static constexpr int controlHeight = 28;

    // Tooltips: text size and the room between the text and the border.
    static constexpr qreal toolTipTextSize = 12;
    static constexpr int toolTipPadding = 6;

    AppStyle();

    // While true, menus and buttons underline their mnemonic letters.
    [[nodiscard]] bool altHeld() const { return m_altHeld; }
    // How much of a scroll bar's indicator shows, from 0 (hidden) to 1.
    [[nodiscard]] static qreal indicatorOpacity(const QScrollBar *bar);
    // Tests shorten the stay after a scroll; a negative value goes back to the default.
    static void setIndicatorLinger(int ms);

    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;
    void polish(QApplication *application) override;
    void unpolish(QApplication *application) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                         SubControl subControl, const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contents,
                           const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setAltHeld(bool held);

    bool m_altHeld = false;
};
