/*
 * Turns products with counts into single label rows and hands them to the report engine.
 * FillLabelBuffer lets BuildLabels expand the products, each label taking its code from LabelCode,
 * and copies the result into the shared TM_String. LabelReportData then reads the same slots back
 * into a data set, so it has to run after a successful fill and with the count that fill returned.
 */
#include "backoffice/masterdata/labels/label_buffer.h"

#include "common/data/client_data_set.h"
#include "common/print/report_renderer.h"

#include <QDir>
#include <QFileInfo>

std::array<TM_Record, kLabelBufferSize + 1> TM_String;

QString LabelCode(const TLabelProduct& product, int layout)
{
    switch (static_cast<LabelLayout>(layout)) {
    case LabelLayout::BarcodeOnly: return product.P_Tm;
    case LabelLayout::ProductCodeOnly: return product.P_ID;
    case LabelLayout::BarcodeOrProductCode: return product.P_Tm.isEmpty() ? product.P_ID : product.P_Tm;
    }
    // Reached for a layout number outside the enumeration, which therefore prints the barcode like
    // BarcodeOnly.
    return product.P_Tm;
}

bool BuildLabels(const std::vector<TLabelProduct>& products, int layout, std::vector<TM_Record>& labels, QString* message)
{
    labels.clear();
    long long total = 0;
    // The total is taken before a row is built, under the same conditions as the loop below, so an
    // oversized run costs no memory. It is a long long because the sum of several int counts could
    // overflow an int.
    for (const TLabelProduct& p : products)
        if (p.count > 0 && !LabelCode(p, layout).isEmpty()) total += p.count;
    if (total > kLabelBufferSize) {
        if (message)
            *message = QStringLiteral("一次最多打印%1个条码，当前共%2个，请减少打印数量！").arg(kLabelBufferSize).arg(total);
        return false;
    }
    for (const TLabelProduct& p : products) {
        const QString code = LabelCode(p, layout);
        if (p.count <= 0 || code.isEmpty()) continue;
        // The initialisation is positional and must follow the member order of TM_Record: P_Type
        // lands in gg, P_Brand in xh, P_Address in sccs and NoteName in lx. Prices become text
        // with two decimals, 12.5 giving "12.50".
        const TM_Record label{p.P_ID,  p.P_Name,  code,      QString::number(p.P_RetailPrice, 'f', 2),
                              QString::number(p.P_Member_Price, 'f', 2), p.P_Unit, p.P_Type, p.P_Brand, p.P_Address, p.NoteName};
        labels.insert(labels.end(), std::size_t(p.count), label);
    }
    return true;
}

int FillLabelBuffer(const std::vector<TLabelProduct>& products, int layout, QString* message)
{
    std::vector<TM_Record> labels;
    // Cleared before the size check, so a refused run also leaves no labels of the previous run
    // behind.
    TM_String.fill(TM_Record{});
    if (!BuildLabels(products, layout, labels, message)) return -1;
    // Vector index 0 goes to slot 1; a full run of 1000 ends in slot 1000, the last of the 1001
    // elements.
    for (std::size_t i = 0; i < labels.size(); ++i) TM_String[i + 1] = labels[i];
    return static_cast<int>(labels.size());
}

const QStringList& LabelVariables()
{
    static const QStringList names = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("条码"),
                                      QStringLiteral("单价"),     QStringLiteral("会员价"),   QStringLiteral("单位"),
                                      QStringLiteral("规格"),     QStringLiteral("型号"),     QStringLiteral("产地"),
                                      QStringLiteral("类型")};
    return names;
}

TReportData LabelReportData(int count)
{
    auto labels = std::make_shared<TClientDataSet>();
    for (const QString& name : LabelVariables()) labels->AddFieldDef(name, engine::FieldType::String, 200);
    labels->CreateDataSet();
    for (int slot = 1; slot <= count && slot <= kLabelBufferSize; ++slot) {
        const TM_Record& r = TM_String[std::size_t(slot)];
        // Must stay in the order of LabelVariables(), as the loop below pairs the two by index; a
        // swapped entry would print under the wrong field name without an error.
        const QString values[] = {r.spid, r.spmc, r.tm, r.xsdj, r.hydj, r.dw, r.gg, r.xh, r.sccs, r.lx};
        labels->Append();
        for (int i = 0; i < LabelVariables().size(); ++i) labels->FieldByName(LabelVariables()[i]).SetAsString(values[i]);
        labels->Post();
    }
    TReportData data;
    data.sources[QStringLiteral("DataSet1")] = labels;
    return data;
}

QString LabelTemplatePath(const QString& folder, const QString& name)
{
    const QString plain = name.trimmed();
    // The backslash is tested separately because QFileInfo treats it as a separator on Windows but
    // as an ordinary character elsewhere.
    if (plain.isEmpty() || plain != QFileInfo(plain).fileName() || plain == QLatin1String(".") || plain == QLatin1String("..") ||
        plain.contains(QLatin1Char('\\')) || plain.contains(QLatin1Char('/')))
        return QString();
    return QDir(folder).filePath(plain);
}
