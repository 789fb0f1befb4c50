/*
 * Hands out the file panels in use, an installed set or else the desktop's own dialogs, and turns
 * their empty path on cancel into nullopt.
 */
#include "PeopleFiles.h"

#include <QDir>
#include <QFileDialog>

namespace {
PeopleFiles *installed = nullptr;
}

PeopleFiles &PeopleFiles::shared()
{
    if (installed)
        return *installed;
    // Made on first use and kept until the program ends, so the reference stays valid.
    static DialogPeopleFiles dialogs;
    return dialogs;
}

// The caller keeps ownership, so it must pass nullptr before destroying the panels installed here.
void PeopleFiles::setShared(PeopleFiles *files)
{
    installed = files;
}

std::optional<QString> DialogPeopleFiles::chooseFile(QWidget *parent)
{
    const QString path = QFileDialog::getOpenFileName(
        parent, QStringLiteral("Pick a CSV of people with LinkedIn profile links"), QString(),
        QStringLiteral("People files (*.csv *.tsv *.txt);;Comma-separated text (*.csv);;"
                       "Tab-separated text (*.tsv);;Plain text (*.txt)"));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> DialogPeopleFiles::chooseSaveTarget(QWidget *parent,
                                                           const QString &suggestedName)
{
    // Opens in the home folder with the suggested name filled in.
    const QString path
        = QFileDialog::getSaveFileName(parent, QString(), QDir::home().filePath(suggestedName),
                                       QStringLiteral("Comma-separated text (*.csv)"));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}
