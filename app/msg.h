#pragma once
// Every message the application takes: one variant of the areas' variants. A message's wire name
// belongs to one area only (see MessageDecoder::wireNames and its test).
#include <variant>

#include "app/access/journal_screen.h"
#include "app/access/owner_creation.h"
#include "app/access/session.h"
#include "app/access/unlock_screen.h"
#include "app/closure/closure_panel.h"
#include "app/counter/counter_screen.h"
#include "app/documents/a4_viewer_msg.h"
#include "app/exchange/sync_exchange.h"
#include "app/help/help_screen.h"
#include "app/home/home_dashboard.h"
#include "app/modules/document_msg.h"
#include "app/modules/module_msg.h"
#include "app/settings/display_settings.h"
#include "app/settings/settings_screen.h"
#include "app/shell/shell_msg.h"
#include "app/team/join_screen.h"
#include "app/team/secondary_client.h"
#include "app/team/team_screen.h"
#include "app/training/training_screen.h"
#include "app/ui/message_codec.h"

namespace kaldeo {

using Msg = std::variant<shell::ShellMsg, access::SessionMsg, access::OwnerMsg, access::UnlockScreenMsg, settings::DisplayMsg,
                         settings::SettingsMsg, settings::BackupMsg, exchange::ExchangeMsg, home::HomeMsg, journal::JournalMsg, team::TeamMsg, team::ClientMsg, team::JoinMsg, modules::ListMsg, modules::FormMsg,
                         modules::DocumentMsg, documents::ViewerMsg, training::TrainingMsg, help::HelpMsg, counter::CounterMsg,
                         counter::SchoolListsMsg, closure::ClosureMsg>;

using MsgDecoder = ui::MessageDecoder<Msg>;

}  // namespace kaldeo
