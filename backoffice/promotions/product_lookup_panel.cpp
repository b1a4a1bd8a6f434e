/*
 * Runs a product search list that floats inside its dialog and hands the chosen row back to the
 * box it was opened for. OpenFor and LookUp fill CDS_Select through Query, ShowUnder places the
 * panel, and Take hides it and emits Taken. The shared box_ ties these steps together: Take and
 * the arrow keys work only for the box recorded there. The key handling needs BindKeys, which
 * installs the filter on the boxes.
 */
#include "backoffice/promotions/product_lookup_panel.h"

#include "common/core/sql_text.h"
#include "common/grid/db_grid_eh.h"
#include "common/net/server_gateway.h"
#include "common/ui/form_builder.h"
#include "common/ui/key_map.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

TProductLookupPanel::TProductLookupPanel(QWidget* dialog) : QFrame(dialog)
{
    setObjectName(QStringLiteral("Panel_Select"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    DBGridEh1 = new TDBGridEh(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh_Select"));
    DBGridEh1->SetTag(0);
    DBGridEh1->SetDataSet(&CDS_Select);
    DBGridEh1->AddColumn(QStringLiteral("p_id"), QStringLiteral("商品编号"), 90);
    DBGridEh1->AddColumn(QStringLiteral("p_name"), QStringLiteral("商品名称"), 160);
    DBGridEh1->AddColumn(QStringLiteral("P_Unit"), QStringLiteral("单位"), 50);
    DBGridEh1->AddColumn(QStringLiteral("P_Type"), QStringLiteral("规格"), 70);
    DBGridEh1->AddColumn(QStringLiteral("P_RetailPrice"), QStringLiteral("零售价"), 70);
    Button1 = NewButton(this, QStringLiteral("选中"), "Button_Take");
    Button2 = NewButton(this, QStringLiteral("取消"), "Button_Close");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(DBGridEh1);
    layout->addLayout(ButtonRow({Button1, Button2}));
    resize(500, 260);
    hide();
    connect(Button1, &QPushButton::clicked, this, &TProductLookupPanel::Take);
    connect(Button2, &QPushButton::clicked, this, &QWidget::hide);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TProductLookupPanel::Take);
}

bool TProductLookupPanel::Query(const QString& search)
{
    QString sql = QStringLiteral("select p_id,p_name,P_Unit,P_Type,P_RetailPrice from PartBasic where P_StopUse=0");
    if (!search.isEmpty()) {
        const QString like = QuotedStr(QLatin1Char('%') + search + QLatin1Char('%'));
        // One arg call fills all four %1 places, so the text "ab" is looked for as %ab% in each of
        // the four columns.
        sql += QStringLiteral(" and (p_id like %1 or p_name like %1 or P_NameShort like %1 or p_tm like %1)").arg(like);
    }
    return Select_SQL(sql + QStringLiteral(" order by p_id"), CDS_Select);
}

void TProductLookupPanel::ShowUnder(QLineEdit* box)
{
    box_ = box;
    QWidget* dialog = parentWidget();
    QPoint at = box->mapTo(dialog, QPoint(0, box->height()));
    // Keeps the panel inside the dialog: 500 wide in a dialog of 800, a box at 400 puts it at 300.
    // The outer max wins when the dialog is narrower than the panel.
    at.setX(std::max(0, std::min(at.x(), dialog->width() - width())));
    if (at.y() + height() > dialog->height()) at.setY(std::max(0, dialog->height() - height()));
    move(at);
    show();
    raise();
}

void TProductLookupPanel::OpenFor(QLineEdit* box)
{
    if (!Query(QString())) return;
    ShowUnder(box);
    DBGridEh1->setFocus();
}

void TProductLookupPanel::LookUp(QLineEdit* box)
{
    // Must be read before box_ is overwritten below, or the test would hold for whichever box is
    // asking.
    const bool openForBox = isVisible() && box_ == box;
    if (!Query(box->text().trimmed())) return;
    box_ = box;
    if (CDS_Select.RecordCount() == 1) {
        Take();
        return;
    }
    if (!openForBox) {
        ShowUnder(box);
        box->setFocus();
        return;
    }
    if (CDS_Select.IsEmpty()) box->setFocus();
    else DBGridEh1->setFocus();
}

void TProductLookupPanel::Take()
{
    if (!box_ || !CDS_Select.Active() || CDS_Select.IsEmpty()) return;
    // Hiding leaves the data set alone, so the slots of Taken still find the chosen row as the
    // current one.
    hide();
    emit Taken(box_);
}

void TProductLookupPanel::BindKeys(TKeyMap& keys, std::initializer_list<QLineEdit*> boxes)
{
    keys.onEnter(DBGridEh1, [this] { Take(); });
    for (QLineEdit* box : boxes) box->installEventFilter(this);
}

bool TProductLookupPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == box_ && isVisible()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            if (key == Qt::Key_Down) CDS_Select.Next();
            else CDS_Select.Prior();
            // Swallows the key so that the line edit does not handle it too; the focus stays in
            // the box while the list moves.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
