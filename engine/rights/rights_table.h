#pragma once
// The rights table: every rights string of an operator (one column of Users), its module caption and
// the caption of each position, in the order of the rights editor's trees. Character n (from 1) of a
// string is right n of its module; strings are stored with exactly as many characters as the module
// has positions. The back office's rights checks, its rights editor and the server read this table.
#include <span>
#include <string>
#include <string_view>

namespace engine::rights {

struct RightsModule {
    const char* column;                      // the column of Users, e.g. "U_Setup"
    const char* caption;                     // the module node's caption, e.g. "一、系统设置" (UTF-8)
    std::span<const char* const> positions;  // position n's caption at index n - 1 (UTF-8)

    int length() const { return static_cast<int>(positions.size()); }
};

// The seven back-office modules, in the order of the operator's Qx entries 1 to 7 and of the editor's tree.
std::span<const RightsModule> backOfficeModules();
// The till's one module (U_POS).
const RightsModule& tillModule();
// The four modules of the mobile client (Mobile_Xsgl, Mobile_Jhgl, Mobile_Kcgl, Mobile_Jbxx).
std::span<const RightsModule> mobileModules();
// The module of a Users column, without regard to case; null when the column holds no rights string.
const RightsModule* findModule(std::string_view column);

// The string at the module's full length: position p is "1" exactly when character p of `rights`
// is "1"; missing positions are "0"; characters beyond the module are dropped.
std::string fullLength(std::string_view rights, const RightsModule& module);

} // namespace engine::rights
