#pragma once

#include <QString>

// Shows a file in the file manager with the file selected. Tests install a recording fake.
class FileRevealer
{
public:
    virtual ~FileRevealer() = default;

    virtual void reveal(const QString &path) = 0;

    // The revealer in use: the desktop's, unless a test installed another.
    static FileRevealer &shared();
    // Installs a revealer (not owned); nullptr goes back to the desktop's.
    static void setShared(FileRevealer *revealer);
};

// Asks the file manager over the session bus (org.freedesktop.FileManager1.ShowItems); when
// none answers, opens the file's folder instead.
class DesktopFileRevealer : public FileRevealer
{
public:
    void reveal(const QString &path) override;
};
