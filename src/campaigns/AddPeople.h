#pragma once

#include <functional>

class OrvaneStore;
class QDialog;
class QWidget;
struct Campaign;

// The add-people sheet the campaign screen opens from "Add people". Until this build has the
// sheet, the button stays disabled; switching over is a change here alone.
namespace AddPeople {

[[nodiscard]] bool available();
// Opens the sheet window-modal over `parent`; `done` runs once after people were added. None
// when the sheet is not available.
QDialog *open(OrvaneStore &store, const Campaign &campaign, QWidget *parent,
              std::function<void()> done);

} // namespace AddPeople
