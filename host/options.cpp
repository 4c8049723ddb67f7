/*
 * Turns the program's arguments into an Options value, read left to right, where --data-dir,
 * --lan-name and --port take the next argument as their value. The first unknown option or bad
 * value ends the parse with a message for the user. An option given twice keeps its last value.
 */
#include "host/options.h"

#include <cctype>
#include <charconv>
#include <string_view>

namespace kaldeo::host {

namespace {

// A name the browser sends back unchanged in the Host header.
bool isHostName(std::string_view text) {
    // Allows up to 253 characters and no leading dot or hyphen: a.b-c passes, while .local, -x or
    // an empty name are refused.
    if (text.empty() || text.size() > 253 || text.front() == '.' || text.front() == '-') return false;
    // The cast to unsigned char keeps std::isalnum defined for bytes above 127.
    for (const char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')) return false;
    return true;
}

}  // namespace

const char* const usageText =
    "Utilisation : kaldeo [--serve] [--port N] [--data-dir DOSSIER] [--lan-name NOM]\n"
    "  --serve            sert l'application sur http://127.0.0.1 au lieu d'ouvrir la fenêtre\n"
    "                     (mode choisi d'office quand aucun affichage n'est disponible)\n"
    "  --port N           port du mode --serve (par défaut : un port libre)\n"
    "  --data-dir DOSSIER dossier des données de l'application\n"
    "  --lan-name NOM     nom sous lequel les appareils ouvrent le serveur Wi-Fi local, en plus\n"
    "                     des adresses de cet ordinateur (nom donné par le réseau de la boutique)\n";

Result<Options> parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Each option that takes a value checks this before reading arguments[i + 1]; the ++i in
        // its branch then skips that value.
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "--serve") {
            options.serve = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--data-dir") {
            if (!hasValue || arguments[i + 1].empty()) return makeError("Option --data-dir : un dossier est attendu.");
            options.dataDir = arguments[++i];
        } else if (argument == "--lan-name") {
            if (!hasValue || !isHostName(arguments[i + 1]))
                return makeError("Option --lan-name : un nom d'hôte est attendu (lettres, chiffres, « . » et « - »).");
            options.lanName = arguments[++i];
        } else if (argument == "--port") {
            if (!hasValue) return makeError("Option --port : un numéro de port est attendu.");
            const std::string& text = arguments[++i];
            unsigned value = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            // from_chars must consume the whole text: "80x" stops early and "-1" does not parse as
            // unsigned, so both are refused; "70000" parses but exceeds 65535; 0 is accepted.
            if (error != std::errc() || end != text.data() + text.size() || value > 65535)
                return makeError("Option --port : « " + text + " » n'est pas un port valide (0 à 65535).");
            options.port = static_cast<std::uint16_t>(value);
        } else {
            return makeError("Option inconnue : " + argument);
        }
    }
    return options;
}

}  // namespace kaldeo::host
