#pragma once
#include <string>
#include <string_view>
namespace kaldeo {
std::string deviceLabel(std::string_view userAgent);
}
