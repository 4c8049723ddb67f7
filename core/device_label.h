#pragma once
// The label a collaborator's device is known by in the owner's list of sessions, guessed from the
// browser's user-agent text.
#include <string>
#include <string_view>

namespace kaldeo {

// The first family the text names, case ignored: Android, then iPhone / iPad / iOS, then Windows,
// then Mac; "Navigateur collaborateur" when it names none.
std::string deviceLabel(std::string_view userAgent);

}  // namespace kaldeo
