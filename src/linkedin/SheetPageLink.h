#pragma once

#include <QUrl>
#include <QWidget>

#include <optional>

class QLineEdit;

// The sign-in page the browser would not open, for the user to open by hand.
class SheetPageLink : public QWidget
{
public:
    explicit SheetPageLink(QWidget *parent);

    void setPage(const std::optional<QUrl> &page);

private:
    QLineEdit *m_address;
};
