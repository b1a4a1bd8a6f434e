#pragma once
// Products in classes with and without rules and two member types, on a real server, for the tests of
// the promotion screen and its editors.
#include "backoffice/masterdata/masterdata_fixture.h"

#include "backoffice/core/class_trees.h"
#include "backoffice/masterdata/products/class_chooser_panel.h"
#include "backoffice/promotions/f_cxfa.h"
#include "common/data/client_data_set.h"
#include "common/grid/db_grid_eh.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QTabWidget>

namespace backoffice_testing {

// Types into a cell of a line grid as a person does: F2 (or a double click) opens the cell, the text
// is replaced and Enter ends the edit.
inline void EditCell(TDBGridEh* grid, int row, const char* field, const QString& text)
{
    const QModelIndex cell = grid->Model()->index(row, grid->ColumnOfField(QString::fromLatin1(field)));
    grid->setFocus();
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    QApplication::processEvents();
    auto* box = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    TypeText(box, text);
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
}

class PromotionSession : public MasterDataSession {
protected:
    void SetUp() override
    {
        MasterDataSession::SetUp();
        sql(R"sql(
            insert into Part_Class (id, Father_Num, Child_Num, NoteName) values (2, '00000001', '00000002', '奶粉'),
                (3, '00000002', '00000003', '婴儿奶粉'), (4, '00000001', '00000004', '用品');
            insert into PartBasic (P_ID, P_Name, P_NameShort, P_Specifications, P_Type, P_Brand, P_Unit, P_Tm, P_RetailPrice,
                P_Member_Price, P_StopUse) values
                ('10001', '奶粉A', 'nfa', '00000003', '900g', 'A1', '罐', '690001', 120, 110, 0),
                ('10002', '奶粉B', 'nfb', '00000002', '800g', 'B1', '罐', '690002', 150, 140, 0),
                ('10003', '奶瓶C', 'npc', '00000004', '', '', '个', '690003', 50, 45, 0),
                ('10004', '停用湿巾', 'sj', '00000004', '', '', '包', '690004', 10, 9, 1);
            insert into Member_Type (M_T_Name, Dzl) values ('金卡', 0.8), ('银卡', 0.9);
        )sql");
    }

    // The promotion screen with the product classes in its class panel.
    std::unique_ptr<TF_cxfa> openScreen()
    {
        auto screen = std::make_unique<TF_cxfa>();
        EXPECT_TRUE(LoadTree_Splx(screen->Panel_Tree->RzTreeView1));
        screen->resize(1200, 700);
        screen->show();
        return screen;
    }

    // The P_ID column of a list, in its order.
    static QString ids(TClientDataSet& cds, const char* field = "P_ID")
    {
        QStringList list;
        for (cds.First(); !cds.Eof(); cds.Next()) list << cds.FieldByName(QString::fromLatin1(field)).AsString();
        return list.join(QLatin1Char(','));
    }

    // Clicks the rows of these products in the price list, the first plainly, the others with Ctrl.
    static void selectProducts(TF_cxfa& screen, const QStringList& productIds)
    {
        QList<int> rows;
        for (const QString& id : productIds) {
            ASSERT_TRUE(screen.CDS_Spxx.Locate(QStringLiteral("P_ID"), id)) << id.toStdString();
            rows << screen.CDS_Spxx.CurrentRow();
        }
        for (int row : rows) {
            const QPoint at = screen.DBGridEh1->visualRect(screen.DBGridEh1->Model()->index(row, 1)).center();
            const Qt::KeyboardModifiers keys = row == rows.front() ? Qt::NoModifier : Qt::ControlModifier;
            QTest::mouseClick(screen.DBGridEh1->viewport(), Qt::LeftButton, keys, at);
        }
    }
};

} // namespace backoffice_testing
