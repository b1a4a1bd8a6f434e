#pragma once
// Get_Selectck: the choices of a filter combo after its first ("all") entry, each as a quoted literal,
// joined by commas, for an in-list condition: 'A','B'. "'无'" (matching no row) when the combo has no
// choice besides its first entry.
//
//     "... and ck_name in (" + Get_Selectck(AdvComboBox1) + ")"
#include <QString>

class QComboBox;

QString Get_Selectck(const QComboBox* AdvComboBox);
