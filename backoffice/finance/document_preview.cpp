/*
 * Finds the print routine for a document's kind prefix and runs it with the number; an unknown
 * prefix runs nothing and returns false.
 */
#include "backoffice/finance/document_preview.h"

#include "common/print/document_print.h"

bool PreviewDocumentOfKind(const QString& prefix, const QString& number)
{
    using TLoader = void (*)(const QString&, bool);
    static const std::pair<const char*, TLoader> loaders[] = {
        {"RK", Print_Cgjh_Cx}, {"CT", Print_Cgth_Cx}, {"CK", Print_Xsck_Cx}, {"XT", Print_Xsth_Cx},
        {"DB", Print_Kcdb_Cx}, {"BS", Print_Kcbs_Cx}, {"BY", Print_Kcby_Cx},
    };
    for (const auto& [kind, load] : loaders) {
        // The whole prefix must match, in either case: "rk" finds RK, "RK1" finds nothing.
        if (prefix.compare(QLatin1String(kind), Qt::CaseInsensitive) != 0) continue;
        load(number, true);
        return true;
    }
    return false;
}
