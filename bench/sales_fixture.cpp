// Prints the generated sales of bench/sales_records.h as one JSON array, so that the browser
// benchmark works on the same records as list_bench. Beyond 50,000, the first 50,000 are repeated
// under new ids (a shop's five years from one year's sales).
// Usage: sales_fixture [count, default 50000] > sales.json
#include <cstdio>
#include <cstdlib>

#include "bench/sales_records.h"

int main(int argc, char** argv) {
    const std::size_t count = argc > 1 && std::atoi(argv[1]) > 0 ? static_cast<std::size_t>(std::atoi(argv[1])) : 50000;
    const std::string json = kaldeo::bench::salesRecordsJson(count);
    std::fwrite(json.data(), 1, json.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}
