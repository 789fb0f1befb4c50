#pragma once

#include "CampaignPerson.h"

#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <exception>
#include <optional>

// One people file, read and checked: its header, its data rows, which column supplies which
// field, and the people those give. A value exists only after a successful read; only the
// mapping changes afterwards. Reading is synchronous and shares no state, so it may run on any
// thread (the file pane runs it on a worker).
class CSVImport
{
public:
    // The roles a column can play, in the order they are mapped and shown.
    enum class Field { linkedinURL, firstName, lastName, fullName, company, title };
    static constexpr std::array<Field, 6> allFields{Field::linkedinURL, Field::firstName,
                                                    Field::lastName,    Field::fullName,
                                                    Field::company,     Field::title};
    // The case name: "linkedinURL", "firstName", …
    [[nodiscard]] static QString fieldName(Field field);

    using Mapping = QMap<Field, int>;

    // Why a file gave no value, with the text the user sees.
    class ReadError : public std::exception
    {
    public:
        enum class Kind {
            tooMany, // more data rows than allowed; count() holds their number
            empty,
            noHeader,
            unclosedQuote, // count() holds the row (from 1) where the quote opened
            notAFile, // a folder, device or pipe
            tooLarge,
            unreadable,
            notText, // not valid UTF-8, or holding a NUL
        };

        [[nodiscard]] static ReadError tooMany(qint64 rows);
        [[nodiscard]] static ReadError empty();
        [[nodiscard]] static ReadError noHeader();
        [[nodiscard]] static ReadError unclosedQuote(qint64 row);
        [[nodiscard]] static ReadError notAFile();
        [[nodiscard]] static ReadError tooLarge();
        [[nodiscard]] static ReadError unreadable(const QString &reason);
        [[nodiscard]] static ReadError notText();

        [[nodiscard]] Kind kind() const { return m_kind; }
        [[nodiscard]] qint64 count() const { return m_count; }
        // The user's text; numbers follow the default locale.
        [[nodiscard]] const QString &message() const { return m_message; }
        [[nodiscard]] const char *what() const noexcept override { return m_utf8.constData(); }

    private:
        ReadError(Kind kind, QString message, qint64 count = 0);

        Kind m_kind;
        qint64 m_count;
        QString m_message;
        QByteArray m_utf8;
    };

    static constexpr qint64 maximumRows = 5000;
    // Far more than 5,000 rows of any export; a bigger file is refused before it is read.
    static constexpr qint64 maximumBytes = 20 * 1024 * 1024;
    // Longer cells are cut before they become a name, company or title.
    static constexpr qsizetype maximumCellLength = 500;

    // Reads the regular file at `path` as UTF-8 text and analyses it; throws ReadError. A first
    // line of "sep=" and one character names the delimiter and is no row; otherwise the first
    // line with something in it decides between semicolon, tab and comma.
    explicit CSVImport(const QString &path);
    // The same over a file's bytes; `fileName` is kept as given.
    [[nodiscard]] static CSVImport fromBytes(QByteArrayView bytes, const QString &fileName);

    // Text to rows of fields: the delimiter and line breaks end fields and rows outside double
    // quotes, two double quotes inside quotes stand for one, CR LF is one line break. A quote
    // that never closes keeps the rest of the text in its field (the reader refuses such a
    // file).
    [[nodiscard]] static QList<QStringList> parse(QStringView text, QChar delimiter);

    [[nodiscard]] const QString &fileName() const { return m_fileName; }
    [[nodiscard]] const QStringList &header() const { return m_header; }
    // The non-blank rows after the header, in file order.
    [[nodiscard]] const QList<QStringList> &rows() const { return m_rows; }
    [[nodiscard]] const Mapping &mapping() const { return m_mapping; }
    // A column of 0 or more maps the field to it; anything else leaves the field unmapped.
    void setColumn(Field field, int column);
    [[nodiscard]] std::optional<int> column(Field field) const;

    // The people of the rows under the current mapping: one per distinct profile link, the
    // first row winning. Worked out afresh on every call.
    [[nodiscard]] QList<ImportPerson> people() const;

private:
    CSVImport() = default;
    void analyse(QStringView text);

    QString m_fileName;
    QStringList m_header;
    QList<QStringList> m_rows;
    Mapping m_mapping;
};
