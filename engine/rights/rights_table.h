#pragma once
// The rights table: every rights string of an operator (one column of Users), its module caption and
// the caption of each position, in the order of the rights editor's trees. Character n (from 1) of a
// string is right n of its module, given only by a "1". Some screens check a position past the
// editor's tree (kept positions): no editor sets them, so every stored string carries them at their
// value for every operator. Strings are stored with every position of the module, the kept ones
// included (storedLength). The back office's rights checks, its rights editor and the server read
// this table.
#include <span>
#include <string>
#include <string_view>

namespace engine::rights {

// A position past the editor's tree that a screen checks, with the value every operator holds.
struct KeptPosition {
    int position;
    char value; // '1' granted, '0' denied
};

struct RightsModule {
    const char* column;                      // the column of Users, e.g. "U_Setup"
    const char* caption;                     // the module node's caption, e.g. "一、系统设置" (UTF-8)
    std::span<const char* const> positions;  // position n's caption at index n - 1 (UTF-8)
    std::span<const KeptPosition> kept = {}; // past the tree, in ascending order

    // The positions of the editor's tree.
    int length() const { return static_cast<int>(positions.size()); }
    // The characters of a stored string: the tree's positions and the kept ones after them.
    int storedLength() const;
    // What a position holds where nothing set it: a kept position its value, any other "0".
    char defaultAt(int position) const;
};

// The seven back-office modules, in the order of the operator's Qx entries 1 to 7 and of the editor's tree.
std::span<const RightsModule> backOfficeModules();
// The till's one module (U_POS).
const RightsModule& tillModule();
// The four modules of the mobile client (Mobile_Xsgl, Mobile_Jhgl, Mobile_Kcgl, Mobile_Jbxx).
std::span<const RightsModule> mobileModules();
// The module of a Users column, without regard to case; null when the column holds no rights string.
const RightsModule* findModule(std::string_view column);

// The string at the module's stored length: a position of the tree is "1" exactly when character p of
// `rights` is "1", else "0"; a kept position keeps its "0" or "1" from `rights` and takes its value
// where `rights` has none; characters beyond the stored length are dropped.
std::string fullLength(std::string_view rights, const RightsModule& module);
// The string a new operator starts with: every position of the tree denied, the kept ones at their value.
std::string nothingGranted(const RightsModule& module);

} // namespace engine::rights
