#pragma once
// Composite formatting with numbered holes, as the game's texts are written:
// Format("{0}/{1}", 3, 10) == "3/10". A hole may carry a format: {0:F2} (fixed decimals),
// {0:D3} (zero-padded integer), {0:N0} (grouped thousands), {0:0.0} (decimal pattern).
// "{{" and "}}" are literal braces. A hole without an argument is kept as written.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

using FormatArg = std::variant<std::int64_t, std::uint64_t, float, double, bool, std::string>;

// Text of a value the way the game prints it: floats in their shortest round-trip form,
// bools as "True"/"False".
std::string ToText(const FormatArg& value, std::string_view spec = {});

std::string FormatArgs(std::string_view fmt, const std::vector<FormatArg>& args);

template <class T>
FormatArg MakeFormatArg(const T& v) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, bool>) {
        return FormatArg{v};
    } else if constexpr (std::is_same_v<D, float>) {
        return FormatArg{v};
    } else if constexpr (std::is_same_v<D, double>) {
        return FormatArg{v};
    } else if constexpr (std::is_enum_v<D>) {
        return FormatArg{static_cast<std::int64_t>(v)};
    } else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) {
        return FormatArg{static_cast<std::int64_t>(v)};
    } else if constexpr (std::is_integral_v<D>) {
        return FormatArg{static_cast<std::uint64_t>(v)};
    } else {
        return FormatArg{std::string(std::string_view(v))};
    }
}

template <class... A>
std::string Format(std::string_view fmt, const A&... args) {
    return FormatArgs(fmt, std::vector<FormatArg>{MakeFormatArg(args)...});
}

}  // namespace engine
