#include "app/ui/effect.h"

namespace kaldeo::ui {

namespace {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

Json effectToJson(const Effect& effect) {
    return std::visit(
        Overloaded{
            [](const BridgeCall& call) {
                return Json{{"effet", "pont"}, {"operation", call.operation}, {"args", call.args},
                            {"retour", call.onResult}, {"contexte", call.context}};
            },
            [](const RootClass& rootClass) {
                return Json{{"effet", "classeRacine"}, {"classe", rootClass.name}, {"active", rootClass.enabled}};
            },
            [](const ScrollToTop&) { return Json{{"effet", "hautDePage"}}; },
            [](const RaiseBack&) { return Json{{"effet", "signalerRetour"}}; },
            [](const BackHandled&) { return Json{{"effet", "retourTraite"}}; },
            [](const Signal& signal) { return Json{{"effet", "signal"}, {"nom", signal.name}}; },
        },
        effect);
}

}  // namespace kaldeo::ui
