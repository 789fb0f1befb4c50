#pragma once

#include "CampaignPerson.h"

#include <QAbstractButton>
#include <QWidget>

class Avatar;
class TextView;
class DarkField;
class GhostButton;
class PeoplePicker;
class QScrollArea;
class QVBoxLayout;

// One lead to tick: the whole row toggles it.
class LeadRow : public QAbstractButton
{
    Q_OBJECT
public:
    LeadRow(const Lead &lead, bool ticked, QWidget *parent = nullptr);

    [[nodiscard]] const Lead &lead() const { return m_lead; }
    void setTicked(bool ticked);
    [[nodiscard]] bool isTicked() const { return m_ticked; }
    // "Someone on LinkedIn" for a lead without a name.
    [[nodiscard]] static QString displayName(const Lead &lead);
    // The role, or "On LinkedIn".
    [[nodiscard]] static QString roleText(const Lead &lead);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Lead m_lead;
    bool m_ticked;
    Avatar *m_avatar;
};

// The "Velto leads" pane: the leads the backend found, a search and a select-all button, and
// the ticks that make the choice.
class LeadsPane : public QWidget
{
    Q_OBJECT
public:
    explicit LeadsPane(PeoplePicker &picker, QWidget *parent = nullptr);

    // What the list area shows: "spinner", "error", "empty" or "list".
    [[nodiscard]] QString areaState() const { return m_areaState; }
    [[nodiscard]] QList<LeadRow *> rows() const;
    [[nodiscard]] DarkField *searchField() const { return m_search; }
    [[nodiscard]] GhostButton *selectButton() const { return m_select; }
    // Rows are made in batches as the list scrolls; this makes the rest at once.
    void buildAllRows();

private:
    void refreshArea();
    void refreshTicks();
    void buildMoreRows();

    PeoplePicker &m_picker;
    DarkField *m_search;
    GhostButton *m_select;
    QWidget *m_area;
    QVBoxLayout *m_areaBox;
    TextView *m_footnote;
    QString m_areaState;
    QList<Lead> m_shown;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_rowsBox = nullptr;
    QList<LeadRow *> m_rows;
};
