#pragma once

#include "CSVImport.h"
#include "PastedLinks.h"
#include "PeopleChoice.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class ConnectCard;
class OrvaneStore;
class QStackedLayout;
class QVBoxLayout;
class SourceList;
class TextView;

// Where the people of a campaign come from: the backend's leads, a people file, pasted profile
// links, a LinkedIn source, or nobody yet. A list of sources on the left and the chosen
// source's pane on the right; while LinkedIn is not connected, the LinkedIn connect card.
//
// Host API. The host owns the choice. It tells the picker what it holds with setChoice() when
// it sets the choice itself (the picker only looks at it to see whether it is "later"), and
// takes every choice the picker makes from choiceChanged(), which is emitted whenever the user
// changes the source, the ticks, the file, its columns, the pasted text or the LinkedIn fields,
// even when the new choice equals the old (for a file once it is read, for a long pasted text
// once its people are counted: until then the choice is the one before). The host creates one
// picker and keeps it for its own life: everything entered (source, ticks, file, text,
// preview) lives in the picker, so hiding it and showing it again, as a sheet's pages do,
// shows what the host holds.
class PeoplePicker : public QWidget
{
    Q_OBJECT
public:
    enum class Source { leads, csv, paste, search, salesNavigator, post, connections, later };
    static constexpr std::array<Source, 8> allSources{
        Source::leads,          Source::csv,  Source::paste,       Source::search,
        Source::salesNavigator, Source::post, Source::connections, Source::later};

    [[nodiscard]] static QString title(Source source);
    [[nodiscard]] static QString symbol(Source source);
    [[nodiscard]] static QString groupTitle(Source source);
    // The LinkedIn kind a source stands for, for the four LinkedIn sources.
    [[nodiscard]] static std::optional<LinkedinImport::Kind> kind(Source source);

    static inline const QString footnoteLeads
        = QStringLiteral(" picked. People already reached from your LinkedIn keep their place "
                         "and are skipped.");

    PeoplePicker(OrvaneStore &store, bool allowLater, QWidget *parent = nullptr);
    ~PeoplePicker() override;

    // The host's choice, as the picker last wrote it or the host last set it.
    [[nodiscard]] const PeopleChoice &choice() const { return m_choice; }
    void setChoice(PeopleChoice choice);

    [[nodiscard]] bool allowLater() const { return m_allowLater; }
    [[nodiscard]] QList<Source> sources() const;
    // LinkedIn is set up for sending but not connected; a status not loaded yet counts as
    // connected.
    [[nodiscard]] bool notConnected() const;
    [[nodiscard]] Source source() const { return m_source; }
    // As clicking the source's row.
    void setSource(Source source);
    // The pane on screen (nullptr while the connect card shows).
    [[nodiscard]] QWidget *pane() const { return m_pane; }

    // Leads
    [[nodiscard]] const QList<Lead> &leads() const { return m_leads; }
    [[nodiscard]] bool loadingLeads() const { return m_loadingLeads; }
    [[nodiscard]] const std::optional<QString> &leadsError() const { return m_leadsError; }
    [[nodiscard]] const QString &query() const { return m_query; }
    void setQuery(const QString &query);
    [[nodiscard]] const QSet<QString> &picked() const { return m_picked; }
    void toggleLead(const QString &leadID);
    // Eligible leads that match the search, in the loaded order.
    [[nodiscard]] QList<Lead> eligible() const;
    // "Clear" when every visible lead is ticked, else "Select all " and their number.
    [[nodiscard]] QString selectAllLabel() const;
    void selectAllVisible();
    // Fills the leads from the store's cache, else from the source (filling the cache).
    QCoro::Task<> loadLeads();

    // File
    [[nodiscard]] const std::optional<CSVImport> &csv() const { return m_csv; }
    // The loaded file's people under its current mapping.
    [[nodiscard]] const QList<ImportPerson> &csvPeople() const { return m_csvPeople; }
    [[nodiscard]] const std::optional<QString> &csvError() const { return m_csvError; }
    [[nodiscard]] bool readingFile() const { return m_readingFile; }
    // Goes up with every file read (or failed), not with column changes.
    [[nodiscard]] quint64 fileGeneration() const { return m_fileGeneration; }
    [[nodiscard]] bool dropping() const { return m_dropping; }
    void setDropping(bool dropping);
    // The open panel, then read().
    void openFile();
    // Reads the file on a worker thread, then takes its value (or its error) and writes the
    // choice. A later read wins over one still running.
    QCoro::Task<> read(QString path);
    void setColumn(CSVImport::Field field, int column);
    // The save panel, then the example file written and shown in the file manager.
    void saveSample();
    [[nodiscard]] const std::optional<QString> &sampleError() const { return m_sampleError; }
    static const QString &exampleText();
    static inline const QString exampleFileName = QStringLiteral("velto-people-example.csv");

    // Pasted links
    [[nodiscard]] const QString &pasted() const { return m_pasted; }
    // The people of the text are worked out once per edit: at once for a short text, on a
    // worker for a long one, where a later edit wins over a count still running.
    void setPasted(const QString &text);
    // The people and counted lines of the text, as last worked out: of an earlier text while
    // countingPasted().
    [[nodiscard]] const QList<ImportPerson> &pastedPeople() const { return m_pastedFound.people; }
    [[nodiscard]] qsizetype pastedLines() const { return m_pastedFound.lines; }
    [[nodiscard]] bool countingPasted() const { return m_countingPasted; }
    // Longer texts are counted on a worker.
    static constexpr qsizetype countedAtOnce = 20000;

    // LinkedIn source
    [[nodiscard]] const LinkedinImport &spec() const { return m_spec; }
    // The source as checked, previewed and handed on: the address trimmed.
    [[nodiscard]] LinkedinImport effectiveSpec() const;
    void setUrl(const QString &url);
    void setLimit(qint64 limit);
    void setReactions(bool on);
    void setComments(bool on);
    [[nodiscard]] bool canPreview() const;
    [[nodiscard]] const std::optional<SourcePreview> &preview() const { return m_preview; }
    [[nodiscard]] bool previewing() const { return m_previewing; }
    [[nodiscard]] const std::optional<QString> &previewError() const { return m_previewError; }
    QCoro::Task<> runPreview();

    // What every pane puts first and (leads, paste, LinkedIn) last.
    [[nodiscard]] static QWidget *paneHeader(const QString &title, const QString &detail);
    [[nodiscard]] static TextView *footnote(const QString &text);

Q_SIGNALS:
    void choiceChanged(const PeopleChoice &choice);
    void sourceChanged();
    void leadsChanged(); // the list, its loading flag or its error
    void queryChanged();
    void pickedChanged();
    void fileChanged(); // the file, its mapping, its error or the reading flag
    void droppingChanged();
    void sampleErrorChanged();
    void pastedChanged(); // the text
    void pastedCounted(); // its people and lines
    void specChanged();
    void previewChanged(); // the answer, the running flag or the error

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void sync();
    void refreshBody();
    void appeared();
    void buildPane();
    void setPreview(std::optional<SourcePreview> preview, bool previewing,
                    std::optional<QString> error);
    QCoro::Task<> countPasted();

    QPointer<OrvaneStore> m_store;
    const bool m_allowLater;
    PeopleChoice m_choice;

    QStackedLayout *m_body;
    QWidget *m_connectBlock;
    QWidget *m_proper;
    SourceList *m_list;
    QVBoxLayout *m_paneBox;
    QWidget *m_pane = nullptr;
    bool m_shown = false;

    Source m_source = Source::leads;
    QList<Lead> m_leads;
    bool m_loadingLeads = true;
    std::optional<QString> m_leadsError;
    quint64 m_leadsGeneration = 0;
    QString m_query;
    QSet<QString> m_picked;
    std::optional<CSVImport> m_csv;
    QList<ImportPerson> m_csvPeople;
    std::optional<QString> m_csvError;
    bool m_readingFile = false;
    quint64 m_readGeneration = 0;
    quint64 m_fileGeneration = 0;
    bool m_dropping = false;
    std::optional<QString> m_sampleError;
    QString m_pasted;
    PastedLinks::Found m_pastedFound;
    quint64 m_pasteGeneration = 0;
    bool m_countingPasted = false;
    bool m_pasteWorker = false; // a count is under way
    LinkedinImport m_spec;
    std::optional<SourcePreview> m_preview;
    bool m_previewing = false;
    std::optional<QString> m_previewError;
    quint64 m_previewGeneration = 0;
};
