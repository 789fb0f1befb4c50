#pragma once

#include <QAbstractButton>
#include <QColor>

#include <optional>

class SpinnerClock;

// The look of every labelled push button: primary (filled blue), secondary (card face with a
// strong border) or danger (text only), 28 points high or 26 when small.
struct PrecisionButtonStyle
{
    static constexpr qreal cornerRadius = 6;

    bool primary = false;
    bool small = false;
    bool danger = false;

    // How one button looks in one state.
    struct Face
    {
        std::optional<QColor> fill; // none for danger
        std::optional<QColor> border; // only the secondary look has one
        QColor label;
        qreal opacity = 1;
        qreal padding = 0; // left and right
        qreal height = 0;
        qreal radius = 0;

        bool operator==(const Face &) const = default;
    };

    // Pressed wins over hover; a disabled button keeps its idle look, dimmed.
    [[nodiscard]] Face face(bool hover, bool pressed, bool enabled) const;

    bool operator==(const PrecisionButtonStyle &) const = default;
};

// A push button drawn in a PrecisionButtonStyle. Its label is a row: a spinner while busy,
// else an optional symbol; the title; an optional key chip. It tracks the pointer itself.
class PrecisionButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit PrecisionButton(QWidget *parent = nullptr);
    PrecisionButton(PrecisionButtonStyle style, const QString &title, QWidget *parent = nullptr);

    void setButtonStyle(PrecisionButtonStyle style);
    [[nodiscard]] PrecisionButtonStyle buttonStyle() const { return m_style; }
    void setTitle(const QString &title);
    [[nodiscard]] QString title() const { return m_title; }
    void setSymbol(const QString &symbol);
    [[nodiscard]] QString symbol() const { return m_symbol; }
    // Overrides of the face's label colour for the title and for the symbol.
    void setTitleColor(std::optional<QColor> color);
    void setSymbolColor(std::optional<QColor> color);
    // The text of a key chip after the title; it only draws the chip and binds no key.
    void setShortcutText(const QString &keys);
    [[nodiscard]] QString shortcutText() const { return m_shortcut; }

    [[nodiscard]] bool isHovered() const { return m_hover; }
    [[nodiscard]] bool showsSpinner() const { return m_spinner; }
    [[nodiscard]] PrecisionButtonStyle::Face currentFace() const;
    // Where the face is drawn; the focus ring goes round it.
    [[nodiscard]] QRectF faceRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // While busy the label shows the spinner in place of the symbol.
    void setShowsSpinner(bool spinner);
    [[nodiscard]] virtual bool looksEnabled() const { return isEnabled(); }

    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void attachRing();
    void syncSpinner();
    [[nodiscard]] qreal contentWidth() const;

    PrecisionButtonStyle m_style;
    QString m_title;
    QString m_symbol;
    QString m_shortcut;
    std::optional<QColor> m_titleColor;
    std::optional<QColor> m_symbolColor;
    bool m_hover = false;
    bool m_spinner = false;
    SpinnerClock *m_clock;
};
