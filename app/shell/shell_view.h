#pragma once
#include <string>

#include "app/access/session.h"
#include "app/settings/display_settings.h"
#include "app/shell/shell_model.h"
#include "app/shell/shell_msg.h"
#include "app/ui/html.h"

namespace kaldeo::shell {

std::string viewShell(const ShellModel& model);

// Whether viewShell draws the unlock screen: a locked principal device, once started.
bool unlockScreenShown(const ShellModel& model);

// Pieces of the main shell, each drawn into the same writer.
void viewHeader(ui::Html& html, const ShellModel& model);
void viewModulesDrawer(ui::Html& html, const ShellModel& model);
void viewPlusDrawer(ui::Html& html, const ShellModel& model);
void viewSideBar(ui::Html& html, const ShellModel& model);
void viewBottomBar(ui::Html& html, const ShellModel& model);
void viewCurrentScreen(ui::Html& html, const ShellModel& model);

}  // namespace kaldeo::shell
