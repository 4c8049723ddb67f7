#pragma once
// The changes the team host refused when this device sent its queue again, each with the host's
// reason and the two ways out: send it again, or give it up.
#include "app/team/secondary_client.h"
#include "app/ui/html.h"

namespace kaldeo::team {

// Nothing when no change was refused.
void viewRefusedChanges(ui::Html& html, const SecondaryClient& client);

}  // namespace kaldeo::team
