#pragma once

#include "CampaignSteps.h"
#include "StepEdits.h"

#include <QAbstractButton>
#include <QHash>
#include <QWidget>

class QMenu;
class StepNode;
class TextView;
class WaitChip;

// The "If not accepted" branch beside the connection request's card: the follow-ups that run
// while the request stays open, each under a dashed connector with its wait, a menu to add
// visits and likes (up to three from here) and the closing note that the wait ends after 21
// days. It shows the request it is given and asks its host for every change.
class BranchColumn : public QWidget
{
    Q_OBJECT
public:
    static constexpr int connectorWidth = 36;

    explicit BranchColumn(QWidget *parent = nullptr);

    // `width` is the width of the column of nodes; the dashed connector comes on top of it.
    void setRequest(const CampaignStep &request, int width, const OptionalSelection &selection);

    [[nodiscard]] const CampaignStep &request() const { return m_request; }
    [[nodiscard]] int nodeWidth() const { return m_width; }
    [[nodiscard]] QList<StepNode *> nodes() const { return m_nodes; }
    [[nodiscard]] QList<WaitChip *> waitChips() const { return m_chips; }
    // The "Follow up" / "Add" button, absent once the branch holds three steps.
    [[nodiscard]] QAbstractButton *addButton() const;
    [[nodiscard]] QMenu *addMenu() const { return m_menu; }
    [[nodiscard]] static QString footerText();

    // The height the column takes at its current width.
    [[nodiscard]] int columnHeight() const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void addRequested(StepType type);
    void selectRequested(const StepSelection &selection);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();
    [[nodiscard]] QList<CampaignStep> branch() const;

    CampaignStep m_request;
    int m_width = 200;
    OptionalSelection m_selection;
    TextView *m_header;
    TextView *m_footer;
    QAbstractButton *m_add;
    QMenu *m_menu;
    QList<StepNode *> m_nodes;
    QList<WaitChip *> m_chips;
};
