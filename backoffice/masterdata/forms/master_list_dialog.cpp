/*
 * Shows the rows of a query in a grid with a row of buttons above it. A derived list adds its
 * buttons first and then calls FinishLayout once; Load fills CDS_List, the data set behind the
 * grid, and CurrentText reads the current row from it.
 */
#include "backoffice/masterdata/forms/master_list_dialog.h"

#include "common/grid/db_grid_eh.h"
#include "common/grid/grid_layout.h"
#include "common/grid/set_db_grid.h"
#include "common/net/server_gateway.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TMasterListDialog::TMasterListDialog(const QString& formName, const QString& caption, const QString& statusText,
                                     QWidget* parent)
    : QDialog(parent)
{
    // Needed before FinishLayout, because the grid layout is restored under this name.
    setObjectName(formName);
    setWindowTitle(caption);
    DBGridEh1 = new TDBGridEh(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->SetTag(0);
    DBGridEh1->SetDataSet(&CDS_List);
    StatusLine = new QLabel(statusText, this);
    StatusLine->setObjectName(QStringLiteral("StatusBar1"));
    buttons_ = new QHBoxLayout;
    keys_ = new TKeyMap(this);
}

TMasterListDialog::~TMasterListDialog() = default;

QPushButton* TMasterListDialog::AddButton(const QString& caption, const char* name, int key, std::function<void()> action)
{
    QPushButton* button = NewButton(this, caption, name);
    buttons_->addWidget(button);
    connect(button, &QPushButton::clicked, this, std::move(action));
    if (key) keys_->on(key, button);
    return button;
}

void TMasterListDialog::SetDoubleClickButton(QPushButton* button)
{
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, button, [button](const QModelIndex& index) {
        if (index.isValid()) button->click();
    });
}

void TMasterListDialog::FinishLayout(QWidget* extraTopControl)
{
    // Placed before the stretch, so the extra control stays beside the buttons. A button added
    // after this call would land to the right of the stretch.
    if (extraTopControl) buttons_->addWidget(extraTopControl);
    buttons_->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons_);
    layout->addWidget(DBGridEh1, 1);
    layout->addWidget(StatusLine);
    resize(560, 420);
    SetDBGrid(this);
    // Restored after the general styling, so that the styling cannot override the saved layout.
    RestoreGridLayouts(this);
}

bool TMasterListDialog::Load(const QString& sql) { return Select_SQL(sql, CDS_List); }

QString TMasterListDialog::CurrentText(const char* field) const
{
    // A closed or empty data set gives an empty string instead of a field access.
    return HasCurrentRow() ? CDS_List.FieldByName(QString::fromLatin1(field)).AsString() : QString();
}

void TMasterListDialog::done(int result)
{
    // accept(), reject() and the close box of a visible dialog all end in done(), so the layout is
    // saved whichever way the list closes.
    SaveGridLayouts(this);
    QDialog::done(result);
}
