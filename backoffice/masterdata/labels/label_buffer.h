#pragma once
// Barcode labels: the label row, the buffer of one print run (at most 1,000 labels, slots 1..n) and
// the report data a label template prints from. Used by the label screen and the goods receipt.
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

struct TReportData;

struct TM_Record {
    QString spid, spmc, tm, xsdj, hydj, dw, gg, xh, sccs, lx;
    bool operator==(const TM_Record&) const = default;
};

constexpr int kLabelBufferSize = 1000;
// Slot 0 is never used; a run fills slots 1..n without gaps.
extern std::array<TM_Record, kLabelBufferSize + 1> TM_String;

// Code set LabelLayout (global Tm_lx): what a label's barcode shows.
enum class LabelLayout : int { BarcodeOnly = 0, ProductCodeOnly = 1, BarcodeOrProductCode = 2 };

// One product of a label run with how many labels it gets.
struct TLabelProduct {
    QString P_ID, P_Name, P_Tm, P_Unit, P_Type, P_Brand, P_Address, NoteName;
    double P_RetailPrice = 0, P_Member_Price = 0;
    int count = 0;
};

// The code a product's labels show under the layout; empty: the product gets no labels.
QString LabelCode(const TLabelProduct& product, int layout);

// The labels of a run in order, one per label; refuses a run of more than kLabelBufferSize labels
// (returns false and sets `message`, the buffer content is then undefined and must not be printed).
bool BuildLabels(const std::vector<TLabelProduct>& products, int layout, std::vector<TM_Record>& labels, QString* message);

// Clears TM_String and fills slots 1..n; returns n, or -1 with `message` when the run is too large.
int FillLabelBuffer(const std::vector<TLabelProduct>& products, int layout, QString* message);

// The ten variable names of a label, in field order ("商品编号", "商品名称", "条码" ...).
const QStringList& LabelVariables();
// The report data of slots 1..count: data source "DataSet1", one row a label, fields named by LabelVariables().
TReportData LabelReportData(int count);

// The label template file in BarCode/ named by a setting: only a plain file name inside that folder is
// taken; anything else (a path, "..", an empty name) gives an empty result.
QString LabelTemplatePath(const QString& folder, const QString& name);
