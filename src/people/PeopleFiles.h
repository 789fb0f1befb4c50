#pragma once

#include <QString>

#include <optional>

class QWidget;

// The open and save panels of the file pane. Tests install a fake that answers at once.
class PeopleFiles
{
public:
    virtual ~PeopleFiles() = default;

    // One people file to read, or nothing when the user cancels.
    [[nodiscard]] virtual std::optional<QString> chooseFile(QWidget *parent) = 0;
    // Where to save the example file, or nothing when the user cancels.
    [[nodiscard]] virtual std::optional<QString> chooseSaveTarget(QWidget *parent,
                                                                  const QString &suggestedName)
        = 0;

    // The panels in use: the desktop's, unless a test installed others.
    static PeopleFiles &shared();
    // Installs panels (not owned); nullptr goes back to the desktop's.
    static void setShared(PeopleFiles *files);
};

// Modal QFileDialogs.
class DialogPeopleFiles : public PeopleFiles
{
public:
    std::optional<QString> chooseFile(QWidget *parent) override;
    std::optional<QString> chooseSaveTarget(QWidget *parent, const QString &suggestedName) override;
};
