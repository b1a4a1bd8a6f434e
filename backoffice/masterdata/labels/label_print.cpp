/*
 * Takes label products, or the lines of a document, to a preview or the printer.
 * PrintDocumentLabels copies the lines, looks up their products in PartBasic and passes the result
 * to PrintLabelRun. That fills the shared label buffer under the layout Tm_lx, finds the
 * workstation's template and runs the report on the filled slots. Each step that fails ends the
 * run before the report starts.
 */
#include "backoffice/masterdata/labels/label_print.h"

#include "backoffice/core/parameters.h"
#include "common/core/sql_text.h"
#include "common/data/client_data_set.h"
#include "common/net/server_gateway.h"
#include "common/print/report_job.h"
#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <cmath>

namespace {

// The template file of the run, or empty after telling the operator why there is none.
QString LabelTemplateOfRun()
{
    const QString name = ChosenLabelTemplateName().trimmed();
    if (name.isEmpty()) {
        InfoBox(QStringLiteral("还没有选择条码模板，请先在“条码设置”中选择条码模板！"));
        return QString();
    }
    const QString file = LabelTemplatePath(LabelTemplateFolder(), name);
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        InfoBox(QStringLiteral("条码模板“%1”不存在，请在“条码设置”中重新选择条码模板！").arg(name));
        return QString();
    }
    return file;
}

// Both filling and searching the row index go through this key, so " ab1" on a line finds the
// record "AB1".
QString ProductKey(const QString& id) { return id.trimmed().toUpper(); }

} // namespace

QString LabelTemplateFolder() { return QDir(ProgramFolder()).filePath(QStringLiteral("BarCode")); }

QString ChosenLabelTemplateName()
{
    // Read through a new TIniFile at each call, with no copy of the name kept in this code.
    return TIniFile(QStringLiteral("SysSetup.ini")).ReadString(QStringLiteral("TM_Report"), QStringLiteral("AdvComboBox1"));
}

bool PrintLabelRun(const std::vector<TLabelProduct>& products, TLabelOutput output)
{
    QString message;
    // A negative count means the run is too large and `message` is set; zero means no product had
    // both a positive count and a code under this layout. The two need different messages.
    const int count = FillLabelBuffer(products, Tm_lx, &message);
    if (count < 0) {
        InfoBox(message);
        return false;
    }
    if (count == 0) {
        InfoBox(QStringLiteral("没有需要打印的条码！"));
        return false;
    }
    // Looked up after the label count is known, so an empty run reports that and does not also
    // complain about the template.
    const QString file = LabelTemplateOfRun();
    if (file.isEmpty()) return false;
    TReportJob job;
    job.templateFile = file;
    job.data = LabelReportData(count);
    job.showPreview = output == TLabelOutput::Preview;
    return RunReport(job);
}

std::vector<TLabelLine> LabelLinesOf(const TClientDataSet& lines)
{
    // A copy is walked, so the caller's grid keeps its current line.
    TClientDataSet walk;
    walk.CopyFrom(lines);
    std::vector<TLabelLine> out;
    for (walk.First(); !walk.Eof(); walk.Next())
        out.push_back({walk.FieldByName(QStringLiteral("P_ID")).AsString(), walk.FieldByName(QStringLiteral("T_P_Unit")).AsString(),
                       walk.FieldByName(QStringLiteral("T_P_Tm")).AsString(), walk.FieldByName(QStringLiteral("sl")).AsFloat()});
    return out;
}

int LabelCountOfQuantity(double quantity)
{
    // Written as a negated comparison so that NaN, for which each comparison is false, also gives
    // 0.
    if (!(quantity > 0)) return 0;
    // Rounded to the nearest whole label, a half to the even one. A quantity typed as 3.5 may arrive as
    // 3.4999999999 after unit arithmetic: within the tolerance it is still a half.
    constexpr double kTolerance = 1e-6;
    const double whole = std::floor(quantity);
    const double fraction = quantity - whole;
    // Examples: 2.5 has an even whole part and gives 2, 3.5 gives 4, and 0.5 gives 0. 3.4999999999
    // is within the tolerance of a half, so it gives 4 where a plain comparison would give 3. 2.7
    // is no half and goes up to 3.
    const bool half = std::fabs(fraction - 0.5) <= kTolerance;
    const bool oddWhole = std::fmod(whole, 2) != 0;
    const double labels = whole + ((half ? oddWhole : fraction > 0.5) ? 1 : 0);
    // The cap is one above the buffer size, not the size itself, so a huge quantity is still
    // refused by BuildLabels instead of being cut to 1000 labels. It also keeps the conversion to
    // int in range.
    return labels > kLabelBufferSize + 1 ? kLabelBufferSize + 1 : int(labels);
}

bool LabelProductsForLines(const std::vector<TLabelLine>& lines, std::vector<TLabelProduct>& products)
{
    products.clear();
    // Without lines the query below would end in "in ()", which is not valid SQL; no lines is a
    // success with no products.
    if (lines.empty()) return true;
    QStringList ids;
    for (const TLabelLine& line : lines) ids << QuotedStr(line.P_ID.trimmed());
    ids.removeDuplicates();
    TClientDataSet records;
    if (!Select_SQL(QStringLiteral("select P_ID, P_Name, P_Unit, P_A_Unit, P_Type, P_Brand, P_Address, P_RetailPrice, "
                                   "P_Member_Price, P_A_RetailPrice, P_A_Member_Price from PartBasic where P_ID in (") +
                        ids.join(QLatin1Char(',')) + QLatin1Char(')'),
                    records))
        return false;
    // Maps a product key to its row in `records`, so several lines of one product share a single
    // record. If two records had the same key, the later row would win.
    QHash<QString, int> rowOf;
    for (int row = 0; row < records.RecordCount(); ++row) {
        records.MoveTo(row);
        rowOf.insert(ProductKey(records.FieldByName(QStringLiteral("P_ID")).AsString()), row);
    }
    // Both helpers read the current row of `records`, so MoveTo has to come before they are used
    // for a line.
    const auto text = [&](const char* field) { return records.FieldByName(QString::fromLatin1(field)).AsString(); };
    const auto price = [&](const char* field) { return records.FieldByName(QString::fromLatin1(field)).AsFloat(); };
    for (const TLabelLine& line : lines) {
        const auto found = rowOf.constFind(ProductKey(line.P_ID));
        if (found == rowOf.constEnd()) continue;
        records.MoveTo(*found);
        const QString auxiliary = text("P_A_Unit").trimmed();
        // The auxiliary prices apply when the line's unit is the auxiliary one and that differs
        // from the main unit. With main unit "瓶" and auxiliary "箱", a line in "箱" takes
        // P_A_RetailPrice; if both units were "瓶", the main prices are used.
        const bool inAuxiliaryUnit = !auxiliary.isEmpty() && line.T_P_Unit.trimmed() == auxiliary &&
                                     auxiliary != text("P_Unit").trimmed();
        TLabelProduct p;
        p.P_ID = text("P_ID");
        p.P_Name = text("P_Name");
        // The barcode is the line's own, not one from the product record; when it is empty, the
        // layout decides in LabelCode whether the product code stands in.
        p.P_Tm = line.T_P_Tm.trimmed();
        p.P_Unit = line.T_P_Unit;
        p.P_Type = text("P_Type");
        p.P_Brand = text("P_Brand");
        p.P_Address = text("P_Address");
        p.P_RetailPrice = price(inAuxiliaryUnit ? "P_A_RetailPrice" : "P_RetailPrice");
        p.P_Member_Price = price(inAuxiliaryUnit ? "P_A_Member_Price" : "P_Member_Price");
        p.count = LabelCountOfQuantity(line.sl);
        // A line whose count came out as 0 is still added; BuildLabels skips it later.
        products.push_back(p);
    }
    return true;
}

bool PrintDocumentLabels(const TClientDataSet& lines, TLabelOutput output)
{
    std::vector<TLabelProduct> products;
    // The && stops the run when the products could not be read, so PrintLabelRun does not add its
    // message about having no labels.
    return LabelProductsForLines(LabelLinesOf(lines), products) && PrintLabelRun(products, output);
}
