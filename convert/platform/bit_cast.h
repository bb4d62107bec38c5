#pragma once
// std::bit_cast for every standard library the conversions are built with: some that compile
// C++20 do not have it yet (the WebAssembly build's), while both compilers have the builtin it
// is made of. The same constexpr reinterpretation of an object's bytes.

namespace platform {

template <typename To, typename From>
constexpr To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From));
  return __builtin_bit_cast(To, from);
}

}  // namespace platform
