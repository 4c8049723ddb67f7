#pragma once
// The title dialog: the certificate or diploma previewed as its page, and its PDF download.
#include "app/training/training_screen.h"
#include "core/training/issuer_identity.h"

namespace kaldeo::training {

void viewTitleDialog(ui::Html& html, const TitleDialog& dialog, bool compactScreen);

// "POUR KALDEO", the signatory's title, signature and stamp, a rule of class `ruleClass`, and the
// signatory's name: the same block on titles and on the About screen's publisher card.
void viewIssuerSignatory(ui::Html& html, const IssuerIdentity& issuer, std::string_view ruleClass);

}  // namespace kaldeo::training
