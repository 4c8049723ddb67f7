#include <gtest/gtest.h>

#include "core/text_case.h"

namespace kaldeo {
namespace {

TEST(TextCase, UpperCaseOfFrenchAndLatinText) {
    const std::pair<std::string, std::string> cases[] = {
        {"État — Vente comptoir", "ÉTAT — VENTE COMPTOIR"},
        {"Fiche élève à l'œuvre ç ù î ë ÿ", "FICHE ÉLÈVE À L'ŒUVRE Ç Ù Î Ë Ÿ"},
        {"straße ĳ ł ž ı ſ", "STRASSE Ĳ Ł Ž I S"},
        {"déjà MAJ 12 × 3 ÷ 2", "DÉJÀ MAJ 12 × 3 ÷ 2"},
        {"\xFF" "abc", "\xFF" "ABC"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(upperCase(text), expected) << text;
}

}  // namespace
}  // namespace kaldeo
