#pragma once
// The parameter the staff filler reads, shared by both programs. (The cached lists Unit_List and
// Ware_Name are in common/core/public_globals.h.)

extern bool Setup_ygxx; // Sys_Setup.Setup_ygxx: staff lists offer only the operator's branch
