#pragma once
// The print preview of a stored document from a finance list, chosen by the first two letters of its
// number: "RK" goods receipt, "CT" purchase return, "CK" sale, "XT" sales return, "DB" transfer, "BS"
// loss, "BY" overflow. Answers false (and shows nothing) for any other kind.
#include <QString>

bool PreviewDocumentOfKind(const QString& prefix, const QString& number);
