#pragma once

#include "StatusLabel.h"

// How a campaign's status reads: "Running" on green for an active campaign, "Draft", or
// "Paused" for any other status the backend sends.
namespace CampaignStatus {

[[nodiscard]] StatusLabel::Look look(const QString &status);

} // namespace CampaignStatus
