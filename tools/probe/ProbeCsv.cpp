// csv FILE: a people file as the file pane reads it, as one JSON object.
#include "Probe.h"

#include "CSVImport.h"
#include "Json.h"

namespace {

// Writes one row as an array of strings; a row without cells becomes an empty array.
void writeCells(Json::Writer &out, const QStringList &cells)
{
    out.beginArray();
    for (const QString &cell : cells)
        out.value(cell);
    out.endArray();
}

// A missing value leaves out the key as well, while an empty string that is present is still
// written.
void writeOptional(Json::Writer &out, QByteArrayView key, const std::optional<QString> &value)
{
    if (!value)
        return;
    out.key(key);
    out.value(*value);
}

QByteArray describe(const CSVImport &csv)
{
    // Fetched once, so the list and the skipped count below come from the same result.
    const QList<ImportPerson> people = csv.people();
    Json::Writer out;
    out.beginObject();
    out.key("fileName");
    out.value(csv.fileName());
    out.key("header");
    writeCells(out, csv.header());
    out.key("rows");
    out.beginArray();
    for (const QStringList &row : csv.rows())
        writeCells(out, row);
    out.endArray();
    out.key("mapping");
    out.beginObject();
    for (const CSVImport::Field field : CSVImport::allFields) {
        // Fields without a column are left out of the mapping. The test is on the optional, so
        // column 0 still counts as found.
        if (const auto column = csv.column(field)) {
            out.key(CSVImport::fieldName(field).toUtf8());
            out.value(qint64(*column));
        }
    }
    out.endObject();
    out.key("people");
    out.beginArray();
    for (const ImportPerson &person : people) {
        out.beginObject();
        out.key("linkedinUrl");
        out.value(person.linkedinUrl);
        writeOptional(out, "firstName", person.firstName);
        writeOptional(out, "lastName", person.lastName);
        writeOptional(out, "company", person.company);
        writeOptional(out, "title", person.title);
        out.endObject();
    }
    out.endArray();
    out.key("skipped");
    // Rows that did not become a person: 10 rows and 8 people give 2.
    out.value(qint64(csv.rows().size() - people.size()));
    out.endObject();
    return out.take();
}

// Constructing this static object registers the command before main() runs. The exit code is 2 for
// a wrong number of arguments, 1 for a file that cannot be read and 0 once the JSON is written.
const ProbeCommand
    csvCommand("csv", "csv FILE      (a people file read as the file pane reads it, as JSON)",
               [](ProbeContext &context) {
                   if (context.args.size() != 1) {
                       probeErr("csv: give one FILE");
                       return 2;
                   }
                   try {
                       probeOut(describe(CSVImport(context.args.first())));
                   } catch (const CSVImport::ReadError &error) {
                       probeErr("read error: " + error.message().toUtf8());
                       return 1;
                   }
                   return 0;
               });

} // namespace
