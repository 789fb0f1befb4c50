#pragma once

#include <functional>

class OrvaneStore;
class QDialog;
class QWidget;
struct Campaign;

// The new-campaign sheet the campaign list opens. Until this build has the sheet, a short note
// stands in its place; switching over is a change here alone.
namespace NewCampaign {

// Opens the sheet window-modal over `parent`; `created` runs once with the store's copy of a
// campaign the sheet created.
QDialog *open(OrvaneStore &store, QWidget *parent, std::function<void(const Campaign &)> created);

} // namespace NewCampaign
