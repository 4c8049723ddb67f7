#pragma once
// std::visit with a set of lambdas, one per alternative.
namespace kaldeo {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace kaldeo
