#pragma once
#include <string>
#include <string_view>

namespace engine {

std::string base64Encode(std::string_view bytes);
// Returns false on characters outside the alphabet or a bad length.
bool base64Decode(std::string_view text, std::string& out);

} // namespace engine
