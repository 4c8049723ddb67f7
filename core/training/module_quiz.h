#pragma once
// The five-question evaluation of a business module, built from its definition.
#include <array>
#include <string>
#include <vector>

#include "core/catalogue/module_definition.h"

namespace kaldeo {

struct QuizQuestion {
    std::string id;        // "q1" … "q5"
    std::string question;
    std::array<std::string, 3> options;  // always in this order
    int correcte = 0;      // index of the correct option
};

std::vector<QuizQuestion> buildModuleQuiz(const ModuleDefinition& module);

}  // namespace kaldeo
