/*
 * Converts each kind of effect into the JSON object the runtime performs. Every object carries its
 * kind under "effet", with the effect's fields under French keys. Result names and contexts are
 * passed through as "retour" and "contexte", so the outcome message can be routed back.
 */
#include "app/ui/effect.h"

#include "core/overloaded.h"

namespace kaldeo::ui {

// The effect is taken by value, so the PdfRender branch can move its layout out. `std::visit`
// requires a lambda for every alternative of `Effect`; a new alternative without one fails to
// compile.
Json effectToJson(Effect effect) {
    return std::visit(
        Overloaded{
            [](const BridgeCall& call) {
                return Json{{"effet", "pont"}, {"operation", call.operation}, {"args", call.args},
                            {"retour", call.onResult}, {"contexte", call.context}};
            },
            [](PdfRender& render) {
                const BridgeCall& then = render.then;
                Json effect{{"effet", "pdf"}};
                // Moving leaves the local copy's layout empty, which is harmless because that copy
                // is discarded after this call.
                effect["miseEnPage"] = std::move(render.layout);
                effect["ensuite"] = Json{{"operation", then.operation}, {"args", then.args}, {"retour", then.onResult}, {"contexte", then.context}};
                return effect;
            },
            [](const NativeCommand& command) {
                Json effect{{"effet", "commande"}, {"commande", command.commande}, {"args", command.args},
                            {"retour", command.onResult}, {"contexte", command.context}};
                // "horsTour" is written only when set; its absence means the command waits its
                // turn.
                if (command.outOfTurn) effect["horsTour"] = true;
                return effect;
            },
            [](const HttpRequest& request) {
                Json effect{{"effet", "requete"}, {"methode", request.method}, {"chemin", request.path}, {"jeton", request.bearerToken},
                            {"siDifferent", request.ifNoneMatch}, {"retour", request.onResult}, {"contexte", request.context}};
                // The body goes out as serialized JSON text under "corps" and is left out entirely
                // when there is none.
                if (request.body) effect["corps"] = dumpJson(*request.body);
                return effect;
            },
            [](const InAppRequest& request) {
                return Json{{"effet", "interne"}, {"args", request.args}, {"retour", request.onResult}, {"contexte", request.context}};
            },
            [](const CredentialDigest& digest) {
                return Json{{"effet", "empreinte"}, {"secret", digest.secret}, {"sel", digest.saltHex},
                            {"iterations", digest.iterations}, {"retour", digest.onResult}, {"contexte", digest.context}};
            },
            [](const StorageWrite& write) {
                // Any area other than Local is written as "session".
                Json effect{{"effet", "stockage"}, {"zone", write.area == StorageWrite::Area::Local ? "local" : "session"}, {"cle", write.key}};
                // A missing value is sent as JSON null, which asks the runtime to remove the key.
                effect["valeur"] = write.value ? Json(*write.value) : Json(nullptr);
                return effect;
            },
            [](const Timer& timer) {
                // An interval of 0 asks the runtime to stop the named timer.
                return Json{{"effet", "minuteur"}, {"nom", timer.name}, {"intervalle", timer.intervalMs}, {"retour", timer.onTick}};
            },
            [](const RootStyle& style) { return Json{{"effet", "styleRacine"}, {"propriete", style.property}, {"valeur", style.value}}; },
            [](const RootAttribute& attribute) {
                return Json{{"effet", "attributRacine"}, {"nom", attribute.name}, {"valeur", attribute.value}};
            },
            [](const RootClass& rootClass) {
                return Json{{"effet", "classeRacine"}, {"classe", rootClass.name}, {"active", rootClass.enabled}};
            },
            [](const ScrollToTop&) { return Json{{"effet", "hautDePage"}}; },
            [](const SelectRange& range) {
                // `start` and `end` are character offsets into the input's text.
                return Json{{"effet", "selection"}, {"id", range.elementId}, {"debut", range.start}, {"fin", range.end}};
            },
            [](const Focus& focus) { return Json{{"effet", "focaliser"}, {"id", focus.elementId}}; },
            [](const ScrollTo& scroll) { return Json{{"effet", "defilement"}, {"haut", scroll.top}}; },
            [](const ScrollIntoView& scroll) { return Json{{"effet", "afficherElement"}, {"id", scroll.elementId}}; },
            [](const RaiseBack&) { return Json{{"effet", "signalerRetour"}}; },
            [](const BackHandled&) { return Json{{"effet", "retourTraite"}}; },
            [](const Signal& signal) { return Json{{"effet", "signal"}, {"nom", signal.name}}; },
            [](const CopyText& copy) { return Json{{"effet", "copier"}, {"texte", copy.text}}; },
            [](const ReleaseHeldFile&) { return Json{{"effet", "oublierFichier"}}; },
            [](const Rehearsal& rehearsal) { return Json{{"effet", "repetition"}, {"message", rehearsal.message}}; },
        },
        effect);
}

}  // namespace kaldeo::ui
