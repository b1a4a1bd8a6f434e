#pragma once
// Printing a run of barcode labels: the products with their counts go into the label buffer and print
// through the label template chosen in "条码设置" ([TM_Report] AdvComboBox1, a file of BarCode/), under
// the label layout Tm_lx. Any screen that prints labels calls PrintLabelRun; a document screen first
// turns its lines into label products with LabelProductsForLines.
#include "backoffice/masterdata/labels/label_buffer.h"

#include <QString>

#include <vector>

class TClientDataSet;

enum class TLabelOutput { Preview, Printer };

// Fills the buffer and previews (the operator prints from there) or prints at once. Refuses with a
// message, printing nothing: a run that gives no label ("没有需要打印的条码！"), more than 1,000 labels,
// no template chosen, a template that is not in BarCode/. True when the labels went to the preview or
// the printer.
bool PrintLabelRun(const std::vector<TLabelProduct>& products, TLabelOutput output = TLabelOutput::Preview);

// The folder of the label templates beside the program.
QString LabelTemplateFolder();
// The template chosen on this workstation ([TM_Report] AdvComboBox1, as stored).
QString ChosenLabelTemplateName();

// One document line that gets labels: its product, the unit it was entered in with that unit's
// barcode, and its quantity.
struct TLabelLine {
    QString P_ID;
    QString T_P_Unit;
    QString T_P_Tm;
    double sl = 0;
};

// The lines of a document line table (fields P_ID, T_P_Unit, T_P_Tm, sl), in their order.
std::vector<TLabelLine> LabelLinesOf(const TClientDataSet& lines);

// The label products of document lines: names and prices from the product records; a line entered in
// the product's auxiliary unit shows the auxiliary unit's retail and member prices; the class stays
// empty. The count of a line is LabelCountOfQuantity of its quantity. Lines of products that no longer
// exist get no labels. False (the gateway has shown its message) when the products could not be read.
bool LabelProductsForLines(const std::vector<TLabelLine>& lines, std::vector<TLabelProduct>& products);

// The labels of a document's lines (LabelLinesOf, LabelProductsForLines, PrintLabelRun in one): what
// a goods receipt prints for its received quantities.
bool PrintDocumentLabels(const TClientDataSet& lines, TLabelOutput output = TLabelOutput::Preview);

// How many labels a line quantity gives: rounded to the nearest whole number, a half to the even one;
// none for 0.5 or less.
int LabelCountOfQuantity(double quantity);
