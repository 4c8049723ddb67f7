// The module list of the application (update and view, as the page calls them) over 50,000 sales,
// natively: each interaction of bench/module_list_steps.h timed, median of several replays.
// bench/module_list.mjs replays the same interactions in Chromium, where the application is wasm.
// Usage: module_list_bench [runs, default 5] [records, default 50000]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench/bench_support.h"
#include "bench/module_list_steps.h"
#include "bench/sales_records.h"

using namespace kaldeo;
using namespace kaldeo::bench;

namespace {

const char* const account =
    R"({"id":"c-1","identifiant":"Admin","nom_complet":"Awa Mbemba","role":"proprietaire","actif":true})";

std::string answered(const std::string& type, const std::string& result) {
    return R"({"type":")" + type + R"(","contexte":{},"reponse":{"ok":true,"resultat":)" + result + "}}";
}

// An unlocked application on the desktop host, showing the sales module with these records.
void openSales(App& app, const std::string& records) {
    app.init(R"({"hoteNatif":true,"origine":"http://127.0.0.1:4000","fenetre":{"largeur":1280,"hauteur":800,"hauteurVisible":800}})");
    app.dispatch(R"({"type":"lanStatusRead","environnement":"bureau","ok":false,"erreur":"x"})");
    app.dispatch(answered("profileLoaded", "null"));
    app.dispatch(answered("accountsRead", std::string("[") + account + "]"));
    app.dispatch(answered("unlockAnswered", account));
    app.dispatch(R"({"type":"openModule","id":"module2"})");
    app.dispatch(R"({"type":"tableLoaded","contexte":{"module":"module2"},"reponse":{"ok":true}})", records);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 5;
    const std::size_t count = argc > 2 && std::atoi(argv[2]) > 0 ? static_cast<std::size_t>(std::atoi(argv[2])) : 50000;
    const std::string records = salesRecordsJson(count);

    std::vector<std::vector<double>> times(listSteps.size());
    for (int run = 0; run < runs; ++run) {
        App app;
        openSales(app, records);
        if (app.model().moduleScreen.visible.size() != count) fail("the sales did not all load");
        for (std::size_t i = 0; i < listSteps.size(); ++i) {
            const Clock::time_point start = Clock::now();
            app.dispatch(listSteps[i].message);
            times[i].push_back(secondsSince(start) * 1000);
        }
    }
    std::printf("module list, native update and view over %zu sales, median of %d replays\n", count, runs);
    for (std::size_t i = 0; i < listSteps.size(); ++i) std::printf("   %-32s %8.2f ms\n", listSteps[i].label, median(times[i]));
    return 0;
}
