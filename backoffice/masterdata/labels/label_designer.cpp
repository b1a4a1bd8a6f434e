/*
 * Creates label template files and opens the report designer on them. A typed name first goes
 * through LabelTemplateFileName; CreateLabelTemplate accepts just names already in that form and
 * saves the starting layout from NewLabelTemplate. DesignLabelTemplate then works on an existing
 * file. Both resolve the name through LabelTemplatePath, which keeps them inside the template
 * folder.
 */
#include "backoffice/masterdata/labels/label_designer.h"

#include "backoffice/masterdata/labels/label_print.h"
#include "common/print/report_designer.h"
#include "common/print/report_template.h"
#include "common/ui/dialogs.h"
#include "common/ui/messages.h"
#include "common/print/report_text.h"

#include <QDir>
#include <QFileInfo>

namespace {

TReportObject LabelText(double x, double y, double w, double h, const QString& text, double size, bool bold = false)
{
    return ReportTextObject(x, y, w, h, text, size, bold);
}

} // namespace

QString LabelTemplateFileName(const QString& typed)
{
    QString name = typed.trimmed();
    if (!name.endsWith(QLatin1String(TReportTemplate::kExtension), Qt::CaseInsensitive))
        name += QLatin1String(TReportTemplate::kExtension);
    // An empty input has become the bare extension by now, which LabelTemplatePath would accept as
    // a file name; the test for a leading dot is what refuses it.
    return LabelTemplatePath(LabelTemplateFolder(), name).isEmpty() || name.startsWith(QLatin1Char('.')) ? QString() : name;
}

TReportTemplate NewLabelTemplate(const QString& title)
{
    TReportTemplate t;
    t.title = title;
    TReportBand label;
    label.kind = TBandKind::Detail;
    label.source = QStringLiteral("DataSet1");
    // The objects below are placed relative to one label and stay inside its 60 by 29.5 frame: the
    // name ends at 1 + 58 = 59, the price at 42 + 17 = 59. Three such labels with two gaps of 3
    // take 3 * 60 + 2 * 3 = 186 across, so widening the frame or the gap has to be weighed against
    // the page width.
    label.height = 30;
    label.columns = 3;
    label.columnGap = 3;
    label.objects.push_back(LabelText(1, 0.5, 58, 5, QStringLiteral("[DataSet1.商品名称]"), 9, true));
    label.objects.push_back(LabelText(1, 5.5, 30, 4, QStringLiteral("规格：[DataSet1.规格]"), 8));
    label.objects.push_back(LabelText(31, 5.5, 28, 4, QStringLiteral("单位：[DataSet1.单位]"), 8));
    TReportObject barcode;
    barcode.kind = TObjectKind::Barcode;
    barcode.x = 1;
    barcode.y = 10;
    barcode.w = 40;
    barcode.h = 18;
    // The bracketed names must match the source name and the fields that LabelReportData supplies,
    // here DataSet1 and an entry of LabelVariables().
    barcode.text = QStringLiteral("[DataSet1.条码]");
    label.objects.push_back(barcode);
    TReportObject price = LabelText(42, 16, 17, 6, QStringLiteral("¥[DataSet1.单价]"), 11, true);
    price.align = THAlign::Right;
    label.objects.push_back(price);
    TReportObject frame;
    frame.kind = TObjectKind::Rect;
    frame.w = 60;
    frame.h = 29.5;
    label.objects.push_back(frame);
    t.bands.push_back(label);
    return t;
}

bool CreateLabelTemplate(const QString& fileName, QString* message)
{
    const QString file = LabelTemplatePath(LabelTemplateFolder(), fileName);
    // The name has to be in its final form already: "price" is refused because
    // LabelTemplateFileName would turn it into a name with the extension. `message` is written
    // without a null test, so callers must pass a string.
    if (file.isEmpty() || LabelTemplateFileName(fileName) != fileName) {
        *message = QStringLiteral("条码模板名称只能是文件名，不能含有路径！");
        return false;
    }
    // Tested before saving, so that creating a template does not replace one that is in use.
    if (QFileInfo::exists(file)) {
        *message = QStringLiteral("条码模板“%1”已经存在，请换一个名称！").arg(fileName);
        return false;
    }
    QDir().mkpath(LabelTemplateFolder());
    QString error;
    // The title is the file name without its last extension; earlier dots stay, so "a.b" plus the
    // extension gives "a.b".
    if (!NewLabelTemplate(QFileInfo(fileName).completeBaseName()).Save(file, &error)) {
        *message = error;
        return false;
    }
    return true;
}

void DesignLabelTemplate(const QString& fileName, QWidget* parent)
{
    const QString file = LabelTemplatePath(LabelTemplateFolder(), fileName);
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        InfoBox(QStringLiteral("请先选择要设计的条码模板，或新建条码模板！"));
        return;
    }
    TReportDesigner designer(file, QFileInfo(file).completeBaseName(), parent);
    // Offers the same source and field names that a print run supplies, so a field picked in the
    // designer finds its data when labels print.
    designer.SetFieldList({}, {QStringLiteral("DataSet1")}, LabelVariables());
    ShowModal(designer);
}
