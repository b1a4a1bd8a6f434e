/*
 * Builds a grid of buttons from the document template table, each of which opens the designer on
 * its template. The table's order decides which ButtonN member a template gets, while kPlaces
 * decides by base name where the button stands. Loading this code also hands the report layer a
 * function that supplies the company details.
 */
#include "backoffice/tools/f_report.h"

#include "backoffice/core/parameters.h"
#include "common/print/document_print.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"

#include <QGridLayout>

TF_Report* F_Report = nullptr;

namespace {

// The report layer prints the company globals the back office loaded.
const bool companyInstalled = [] {
    // Set during static initialization, before the globals are loaded. That works because the
    // function reads them at each call, not now.
    ReportCompanySource() = [] { return TReportCompany{C_Name, C_Address, C_PostalCode, C_Tel, C_Fax, C_Net}; };
    return true;
}();

// Where each template's button stands: three columns of four.
struct TPlace {
    const char* baseName;
    int row, column;
};
// Looked up by base name, so the order here is free: "xsd" goes to row 1, column 0 wherever it
// stands in the template table.
constexpr TPlace kPlaces[] = {
    {"rkd", 0, 0},   {"xsd", 1, 0},  {"dbd", 2, 0}, {"xshhd", 3, 0}, {"thd", 0, 1}, {"xsthd", 1, 1},
    {"bsd", 2, 1},   {"cgdd", 3, 1}, {"byd", 0, 2}, {"fkd", 1, 2},   {"skd", 2, 2}, {"xsdd", 3, 2},
};

} // namespace

TF_Report::TF_Report(QWidget* parent) : QDialog(parent)
{
    Q_UNUSED(companyInstalled);
    F_Report = this;
    setObjectName(QStringLiteral("F_Report"));
    setWindowTitle(QStringLiteral("报表设计"));
    new TKeyMap(this);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(12);
    // Addresses of the members, so the loop can assign them by index. There are twelve, so the
    // template table must not hold more entries.
    QPushButton** buttons[] = {&Button1, &Button2, &Button3, &Button4, &Button5, &Button6,
                               &Button7, &Button8, &Button9, &Button10, &Button11, &Button12};
    int i = 0;
    for (const TDocumentTemplate& t : DocumentTemplates()) {
        const QByteArray name = "Button" + QByteArray::number(i + 1);
        QPushButton* button = NewButton(this, QString::fromUtf8(t.title), name.constData());
        button->setMinimumSize(120, 40);
        *buttons[i++] = button;
        const QString base = QString::fromLatin1(t.baseName);
        // A template without an entry in kPlaces still gets its button, but the button isn't put
        // in the grid.
        for (const TPlace& p : kPlaces)
            if (base == QLatin1String(p.baseName)) grid->addWidget(button, p.row, p.column);
        // base is captured by value, as the click comes long after this loop has ended.
        connect(button, &QPushButton::clicked, this, [this, base] { DesignDocumentTemplate(base, this); });
    }
    // Taken after the loop, since the size hint depends on the buttons in the grid.
    setFixedSize(sizeHint());
}

TF_Report::~TF_Report()
{
    if (F_Report == this) F_Report = nullptr;
}
