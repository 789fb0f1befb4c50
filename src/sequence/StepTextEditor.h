#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class PillPicker;
class TextInserter;
class TextView;
class VariableTextView;

// A chip that puts "{key}" where the caret is; it never takes the keyboard focus, so the text
// keeps it.
class VariableButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit VariableButton(const QString &key, QWidget *parent = nullptr);

    [[nodiscard]] QString key() const { return text(); }
    [[nodiscard]] bool isHovered() const { return m_hover; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_hover = false;
};

// The editor of a request's note or a message: an Edit/Preview switch, the writing box (or a
// preview filled in for a sample person), the variable chips and a count of characters
// against a limit. It never cuts or refuses text; whether a text may launch is for the step
// rules to say.
class StepTextEditor : public QWidget
{
    Q_OBJECT
public:
    explicit StepTextEditor(QWidget *parent = nullptr);

    // A new `key` (the step's id) gets a new text view with its own undo history.
    void configure(const QString &label, const QString &kind, int limit, const QString &key);
    // Text from outside; the same text as shown changes nothing.
    void setText(const QString &text);
    void setPreviewing(bool previewing);

    [[nodiscard]] QString label() const;
    [[nodiscard]] QString kind() const { return m_kind; }
    [[nodiscard]] int limit() const { return m_limit; }
    [[nodiscard]] QString key() const { return m_key; }
    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] bool isPreviewing() const { return m_previewing; }
    [[nodiscard]] VariableTextView *textView() const;
    [[nodiscard]] TextInserter *inserter() const { return m_inserter; }
    [[nodiscard]] PillPicker *modePicker() const { return m_mode; }
    [[nodiscard]] QList<VariableButton *> variableButtons() const { return m_buttons; }
    [[nodiscard]] QString counterText() const;
    [[nodiscard]] QColor counterColor() const;
    [[nodiscard]] QString previewShown() const;
    [[nodiscard]] TextView *previewCaption() const { return m_caption; }
    // Whether the counter sits under the chips because the row is too narrow for both.
    [[nodiscard]] bool counterWrapped() const;

    [[nodiscard]] static QString placeholder(const QString &kind);
    // The text with the sample person's values in place of the four variables.
    [[nodiscard]] static QString previewText(const QString &text);
    [[nodiscard]] static QString sampleCaption();

Q_SIGNALS:
    // Typing and insertions; never setText().
    void textEdited(const QString &text);
    void previewingChanged(bool previewing);

private:
    void makeTextView();
    void textChanged(const QString &text);
    void syncCounter();
    void syncBox();
    void syncPreview();

    QString m_kind;
    int m_limit = 0;
    QString m_key;
    QString m_text;
    bool m_previewing = false;
    TextView *m_label;
    PillPicker *m_mode;
    QWidget *m_editBox;
    QWidget *m_previewBox;
    TextView *m_preview;
    QPointer<VariableTextView> m_view;
    TextInserter *m_inserter;
    QWidget *m_footer;
    TextView *m_counter;
    TextView *m_caption;
    QList<VariableButton *> m_buttons;
};
