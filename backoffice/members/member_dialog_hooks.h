#pragma once
// Sets the hooks of the shared member dialogs to the back office's payment-method and member-type
// dialogs. The member screens install them when they are created.
void InstallMemberDialogHooks();
