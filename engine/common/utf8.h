#pragma once
// UTF-8 as it is, not as its lead bytes promise: a sequence counts only when every byte of it is right.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

// The length of the well-formed UTF-8 sequence at the start of `text` (1 to 4), or 0 when the bytes
// there are not one: a stray continuation byte, a cut sequence, an overlong form, a surrogate or a
// code point beyond U+10FFFF.
std::size_t utf8SequenceLength(std::string_view text);
// The code point of a sequence utf8SequenceLength accepted.
std::uint32_t utf8CodePoint(std::string_view sequence);

} // namespace engine
