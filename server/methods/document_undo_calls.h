#pragma once
// The reverse checkout and the delete of a posted document as remote methods: the one-row packet
// (id, Dj_zt, W_Name, u_name, YF_je, bz) names the document and the operator who acts; the operator
// must have logged in from the calling program and hold the method's right. Everything happens in
// one transaction or not at all.
#include "engine/posting/document_undo.h"
#include "server/methods/document_checks.h"

namespace server::rpc {
class Dispatcher;
}

namespace server::methods {

struct UndoMethod {
    const char* name;
    const engine::posting::UndoSide& side;
    engine::posting::UndoAction action;
    RightPosition right;
};

void addUndoMethod(rpc::Dispatcher& d, const UndoMethod& method);

} // namespace server::methods
