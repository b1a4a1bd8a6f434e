#pragma once
// The unit chooser of a document line: the product's main unit and, when it has one, its auxiliary
// unit with the conversion text.
//
// The combo gets three columns, shown side by side in its drop-down list:
//   column 0 the kind ("主单位" / "辅助单位"), column 1 the unit, column 2 the conversion text.
// The box itself shows the unit (column 1), so currentText() is the chosen unit; currentIndex() is
// 0 for the main unit and 1 for the auxiliary unit.
class QComboBox;
class TClientDataSet;

enum TUnitChooserColumn { UnitKindColumn = 0, UnitNameColumn = 1, UnitConversionColumn = 2 };

// Fills the chooser from the current row of CDS (fields P_Unit, P_A_Unit, Unit_Connec_BZ) and selects
// the main unit.
void Set_P_A_Unit(TClientDataSet& CDS, QComboBox* ColumnComboBox1);
