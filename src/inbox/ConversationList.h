#pragma once

#include <QWidget>

class ConversationModel;
class ConversationRow;
class DarkField;
class OrvaneStore;
class QListView;
class QStackedLayout;
class QuietState;
class TabStrip;

// The inbox's left pane: the search field and the filter tabs over the conversations the store
// shows, placeholders until the first load, "Could not load" when there is nothing to show
// but an error, and the up and down arrows stepping through the conversations. Search text,
// filter and the open conversation are the store's; opening one is the store's `open`.
class ConversationList : public QWidget
{
    Q_OBJECT
public:
    enum class Content { placeholders, failure, column };

    explicit ConversationList(OrvaneStore &store, QWidget *parent = nullptr);
    ~ConversationList() override;

    // Opens the conversation `delta` rows away from the open one (from the ends when none is
    // listed), without wrapping, and scrolls it into view.
    void step(int delta);

    [[nodiscard]] Content content() const;
    // "Nothing here." or "No one matches." while no row is listed, else empty.
    [[nodiscard]] QString emptyText() const;
    [[nodiscard]] QListView *column() const;
    [[nodiscard]] ConversationModel *model() const { return m_model; }
    [[nodiscard]] DarkField *searchField() const { return m_search; }
    [[nodiscard]] TabStrip *filterTabs() const { return m_tabs; }
    [[nodiscard]] QuietState *failure() const { return m_failure; }

private:
    QWidget *buildHeader();
    // The conversations as one item view: its rows painted by the delegate, its keys our own.
    void setUpColumn();
    void refresh();
    void syncHeader();
    void revealSelected();

    OrvaneStore &m_store;
    ConversationModel *m_model;
    ConversationRow *m_rows;
    DarkField *m_search;
    TabStrip *m_tabs;
    QStackedLayout *m_pages;
    QWidget *m_placeholders;
    QuietState *m_failure;
    QListView *m_column;
    bool m_stepping = false;
};
