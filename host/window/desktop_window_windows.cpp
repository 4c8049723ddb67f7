#include "host/window/desktop_window.h"

namespace kaldeo::host {

// The Windows window (the browser's application mode on the serve-mode address) is not built yet:
// the program says so and how to reach the interface meanwhile.
Result<void> runDesktopWindow(CommandQueue&, const std::filesystem::path&) {
    return makeError("la fenêtre de l'application n'est pas encore disponible sous Windows : lancez « kaldeo.exe --serve » et ouvrez "
                     "l'adresse affichée dans le navigateur.",
                     "no window on Windows yet");
}

}  // namespace kaldeo::host
