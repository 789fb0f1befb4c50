#pragma once

#include "NewCampaignSheet.h"
#include "TemplateLibrary.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class BlueButton;
class GhostButton;

class OrvaneStore;
class QAbstractButton;

// The onboarding page "First campaign": up to three playbooks of the template library as
// examples, each a shortcut into the new-campaign sheet, and the sheet itself from "Create a
// campaign". Creating a campaign ends the step by itself (the store then holds one); "Skip for
// now" hands back to the onboarding screen.
class FirstCampaignStep : public QWidget
{
    Q_OBJECT
public:
    static constexpr int shownPlaybooks = 3;

    FirstCampaignStep(OrvaneStore &store, std::function<void()> skip, QWidget *parent = nullptr);
    // With the playbooks of another library (tests).
    FirstCampaignStep(OrvaneStore &store, std::function<void()> skip,
                      const QList<TemplateLibrary::Playbook> &playbooks, QWidget *parent = nullptr);

    // The new-campaign sheet is open.
    [[nodiscard]] bool creating() const { return m_sheet != nullptr; }
    [[nodiscard]] NewCampaignSheet *sheet() const { return m_sheet; }
    // Opens the sheet on its first page; a sheet already open stays the one.
    void create();

    [[nodiscard]] QList<QAbstractButton *> cards() const { return m_cards; }
    [[nodiscard]] BlueButton *createButton() const { return m_create; }
    [[nodiscard]] GhostButton *skipButton() const { return m_skip; }

Q_SIGNALS:
    void creatingChanged(bool creating);

private:
    QPointer<OrvaneStore> m_store;
    std::function<void()> m_onSkip;
    QPointer<NewCampaignSheet> m_sheet;
    QList<QAbstractButton *> m_cards;
    BlueButton *m_create;
    GhostButton *m_skip;
};
