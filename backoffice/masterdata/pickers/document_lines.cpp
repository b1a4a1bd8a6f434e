/*
 * Builds the field layout that a picker's selection and a document's lines have in common, and
 * copies rows from the one to the other. Because both layouts come from a single list, the copy
 * can go by field name. Update_CDS_All walks the selection and passes on the rows that carry a
 * product id; the target must already have its fields from CreateDocumentLines.
 */
#include "backoffice/masterdata/pickers/document_lines.h"

#include "common/data/client_data_set.h"

void AddLineFieldDefs(TClientDataSet& cds, TLineLayout layout)
{
    using engine::FieldType;
    struct Def {
        const char* name;
        FieldType type;
        int selectionSize, documentSize;
    };
    static const Def defs[] = {
        {"P_ID", FieldType::String, 50, 50},     {"P_Name", FieldType::String, 50, 200},
        {"T_P_Unit", FieldType::String, 50, 50}, {"T_P_Tm", FieldType::String, 20, 50},
        {"dj", FieldType::Float, 0, 0},          {"sl", FieldType::Float, 0, 0},
        {"zje", FieldType::Float, 0, 0},         {"bz", FieldType::String, 150, 150},
        {"dzl", FieldType::Float, 0, 0},         {"P_Type", FieldType::String, 50, 50},
        {"P_Brand", FieldType::String, 50, 100}, {"P_Address", FieldType::String, 100, 200},
        {"Useful_Life", FieldType::String, 20, 20}, {"Kc_SP", FieldType::Integer, 0, 0},
    };
    // P_Name comes out 50 long for a selection and 200 for a document. No document size is below
    // its selection size, so copied text fits.
    for (const Def& d : defs)
        cds.AddFieldDef(QString::fromLatin1(d.name), d.type, layout == TLineLayout::Selection ? d.selectionSize : d.documentSize);
}

void CreateDocumentLines(TClientDataSet& lines)
{
    // Clearing first keeps a repeated call from defining the same names twice.
    lines.ClearFieldDefs();
    AddLineFieldDefs(lines, TLineLayout::Document);
    lines.AddFieldDef(QStringLiteral("T_Dj"), engine::FieldType::Float);
    lines.AddFieldDef(QStringLiteral("T_Sl"), engine::FieldType::Float);
    lines.AddFieldDef(QStringLiteral("P_Costing"), engine::FieldType::String, 50);
    lines.CreateDataSet();
}

void Update_CDS(const TClientDataSet& selection, TClientDataSet& lines)
{
    lines.Append();
    for (const char* field : {"P_ID", "P_Name", "T_P_Unit", "P_Type", "P_Brand", "T_P_Tm", "Useful_Life", "P_Address", "dj", "sl",
                              "zje", "bz", "Kc_SP", "dzl"}) {
        const QString name = QString::fromLatin1(field);
        lines.FieldByName(name).SetRawValue(selection.FieldByName(name).RawValue());
    }
    lines.Post();
}

void Update_CDS_All(TClientDataSet& selection, TClientDataSet& lines)
{
    // Moves the selection's own cursor, since Update_CDS reads the current row.
    for (selection.First(); !selection.Eof(); selection.Next())
        if (!selection.FieldByName(QStringLiteral("P_ID")).AsString().isEmpty()) Update_CDS(selection, lines);
}
