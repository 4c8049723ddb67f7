#pragma once
// The title dialog: the certificate or diploma previewed as its page, and its PDF download.
#include "app/training/training_screen.h"

namespace kaldeo::training {

void viewTitleDialog(ui::Html& html, const TitleDialog& dialog, bool compactScreen);

}  // namespace kaldeo::training
