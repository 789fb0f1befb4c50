#pragma once

#include "IconButton.h"

class QMenu;

// The "ellipsis" button that opens a menu of the caller's items. It looks exactly like an
// IconButton and has no tooltip.
class MoreMenu : public IconButton
{
    Q_OBJECT
public:
    explicit MoreMenu(QWidget *parent = nullptr);

    // The menu the caller fills with actions, separators and sections.
    [[nodiscard]] QMenu *menu() const { return m_menu; }

    void openMenu();

Q_SIGNALS:
    void menuOpened();

private:
    QMenu *m_menu;
};
