/*
 * Hands out four fixed word lists that the benchmarks index by remainder, so a few entries fill
 * thousands of records and the input comes out the same on every run. Each list is built on the
 * first call to its function and returned by reference.
 */
#pragma once

#include <QStringList>

// Names, titles and companies of made-up people, with accents, ampersands and commas, for the
// benchmarks' large inputs.
namespace SampleNames {

inline const QStringList &first()
{
    static const QStringList names{"Ada",     "Björn", "Chiara", "Dmitri", "Émilie", "Farah",
                                   "Gustavo", "Hana",  "Ioana",  "Jonas",  "Kenji",  "Lucía"};
    return names;
}

inline const QStringList &last()
{
    static const QStringList names{"Quinn",   "Lindqvist", "Moretti",  "Volkov",
                                   "Durand",  "Haddad",    "Oliveira", "Sato",
                                   "Popescu", "Weber",     "Tanaka",   "García"};
    return names;
}

inline const QStringList &titles()
{
    static const QStringList names{"Head of Growth",          "VP Sales",
                                   "Revenue Operations Lead", "Founder & CEO",
                                   "Marketing Director",      "Account Executive, EMEA"};
    return names;
}

// The people file writes these into its rows unquoted, as it does the first and last names, so an
// entry with a comma would shift that file's columns. Only titles go through its quoting.
inline const QStringList &companies()
{
    static const QStringList names{"Northwind Analytics",    "Brightline", "Kestrel Labs",
                                   "Oakridge Software GmbH", "Lumen & Co", "Fjord Systems"};
    return names;
}

} // namespace SampleNames
