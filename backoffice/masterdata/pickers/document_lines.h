#pragma once
// The line table of the document screens (the seventeen fields of a document line) and Update_CDS,
// which appends one product of a picker's selection to it.
class TClientDataSet;

// The fourteen fields a picker's selection and a document's line share, in their order (P_ID ...
// Kc_SP), with the sizes of the selection or of the document.
enum class TLineLayout { Selection, Document };
void AddLineFieldDefs(TClientDataSet& cds, TLineLayout layout);

// P_ID, P_Name, T_P_Unit, T_P_Tm, dj, sl, zje, bz, dzl, P_Type, P_Brand, P_Address, Useful_Life,
// Kc_SP, T_Dj, T_Sl, P_Costing; created empty.
void CreateDocumentLines(TClientDataSet& lines);

// A new line from the current row of a picker's CDS_Select: P_ID, P_Name, T_P_Unit, P_Type, P_Brand,
// T_P_Tm, Useful_Life, P_Address, dj, sl, zje, bz, Kc_SP and dzl. The document fills the rest.
void Update_CDS(const TClientDataSet& selection, TClientDataSet& lines);
// Every selection row with a product id, from the first.
void Update_CDS_All(TClientDataSet& selection, TClientDataSet& lines);
