/*
 * Shows the use log in a grid and can delete it. The two date pickers and the operator box are the
 * filters: QueryText turns them into a select, Query loads the result into CDS_Log, and the grid
 * displays that data set. DeleteLog takes no notice of the filters and removes the whole log. The
 * constructor runs no query, so the grid is filled by pressing Button1.
 */
#include "backoffice/tools/f_log.h"

#include "backoffice/core/rights.h"
#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/grid/set_db_grid.h"
#include "common/net/server_gateway.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"
#include "common/ui/messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TF_Log* F_Log = nullptr;

namespace {
constexpr int kDeleteLogRight = 17;
} // namespace

TF_Log::TF_Log(QWidget* parent) : QDialog(parent)
{
    F_Log = this;
    setObjectName("F_Log");
    setWindowTitle(QStringLiteral("查看日志"));
    // Both pickers start at today, so a query with untouched filters covers the current day.
    const auto picker = [this](const char* name) {
        auto* d = new QDateEdit(QDate::currentDate(), this);
        d->setObjectName(QString::fromLatin1(name));
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        return d;
    };
    DateTimePicker1 = picker("DateTimePicker1");
    DateTimePicker2 = picker("DateTimePicker2");
    AdvComboBox1 = new QComboBox(this);
    AdvComboBox1->setObjectName("AdvComboBox1");
    // Must stay the first item: QueryText takes index 0 as "no operator condition" and reads a
    // higher index as an operator's name.
    AdvComboBox1->addItem(QStringLiteral("所有操作员"));
    // Appends to the box, so it has to run after the box exists and has its first item.
    LoadOperators();
    Button1 = NewButton(this, QStringLiteral("查询"), "Button1");
    Button2 = NewButton(this, QStringLiteral("删除日志"), "Button2");
    Button3 = NewButton(this, QStringLiteral("退出"), "Button3");
    DBGridEh1 = new TDBGridEh(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->SetDataSet(&CDS_Log);
    // The footer spans two columns: the caption stands under the time and the number itself under
    // the operator.
    DBGridEh1->AddColumn("Date_Time", QStringLiteral("操作时间"), 140).SetFooter(TFooterKind::Text, QStringLiteral("记录数："));
    DBGridEh1->AddColumn("U_Name", QStringLiteral("操作员"), 90).SetFooter(TFooterKind::Count);
    DBGridEh1->AddColumn("Content", QStringLiteral("操作内容"), 420);

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("查询时间："), this));
    filters->addWidget(DateTimePicker1);
    filters->addWidget(new QLabel(QStringLiteral("至"), this));
    filters->addWidget(DateTimePicker2);
    filters->addWidget(new QLabel(QStringLiteral("操作员："), this));
    filters->addWidget(AdvComboBox1);
    filters->addWidget(Button1);
    filters->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(DBGridEh1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("  F2-删除日志 Esc-退出"), this));
    bottom->addStretch();
    bottom->addWidget(Button2);
    bottom->addWidget(Button3);
    layout->addLayout(bottom);
    resize(760, 480);
    SetDBGrid(this);

    connect(Button1, &QPushButton::clicked, this, &TF_Log::Query);
    connect(Button2, &QPushButton::clicked, this, &TF_Log::DeleteLog);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    auto* keys = new TKeyMap(this);
    keys->on(Qt::Key_F2, Button2);
}

// The operators are read when the dialog is made; without a connection (never so once the program has
// started) the list offers all operators only, instead of reporting the failure.
void TF_Log::LoadOperators()
{
    TClientDataSet users;
    // Server is tested first, so without a connection the query isn't tried at all.
    if (Server && Select_SQL(QStringLiteral("select U_name from users"), users))
        for (users.First(); !users.Eof(); users.Next()) AdvComboBox1->addItem(users.FieldByName(QStringLiteral("U_name")).AsString());
    AdvComboBox1->setCurrentIndex(0);
}

TF_Log::~TF_Log()
{
    // Clears the pointer only while it still refers to this dialog, as a newer one may have
    // replaced it.
    if (F_Log == this) F_Log = nullptr;
}

QString TF_Log::QueryText() const
{
    // Date_Time is cut to its first ten characters so that both limit days count in full. With an
    // end date of 2024-03-05, an entry "2024-03-05 14:20:00" becomes "2024-03-05" and passes;
    // uncut it would sort after the bare date and be dropped. Comparing as text works because
    // yyyy-MM-dd sorts in date order. A start date after the end date gives no rows.
    QString sql = QStringLiteral("select * from UseLog where substr(Date_Time,1,10)>=") +
                  QuotedStr(DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"))) +
                  QStringLiteral(" and substr(Date_Time,1,10)<=") + QuotedStr(DateTimePicker2->date().toString(QStringLiteral("yyyy-MM-dd")));
    // Tested by position, not by text, so the caption of the first item can change without
    // affecting the query.
    if (AdvComboBox1->currentIndex() > 0) sql += QStringLiteral(" and U_Name =") + QuotedStr(AdvComboBox1->currentText());
    return sql;
}

void TF_Log::Query() { Select_SQL(QueryText(), CDS_Log); }

void TF_Log::DeleteLog()
{
    // The right is checked before the question, so an operator without it is never asked to
    // confirm.
    if (!CheckRight(qxSetup, kDeleteLogRight)) return;
    if (!AskYesNo(QStringLiteral("是否要删除所有日志吗?"))) return;
    // The statement has no condition: entries outside the chosen dates and of other operators go
    // too. The grid is emptied only once the server has carried it out, so a failure leaves the
    // loaded rows on screen.
    if (Exec_SQL(QStringLiteral("delete from UseLog"))) CDS_Log.EmptyDataSet();
}
