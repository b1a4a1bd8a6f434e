#pragma once
// The sales order or the purchase order on a real server, on the shop of the document screens'
// fixture, driven as a clerk drives it.
#include "backoffice/sales/document_fixture.h"

#include "backoffice/documents/order_screen.h"
#include "backoffice/purchasing/f_p_dd.h"
#include "backoffice/sales/f_s_dd.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QTabWidget>

namespace backoffice_testing {

class OrderScreenSession : public DocumentScreenSession<TOrderScreen> {
public:
    std::unique_ptr<TOrderScreen> MakeForm() override
    {
        if (salesSide) return std::make_unique<TF_S_DD>();
        return std::make_unique<TF_p_DD>();
    }
    // The order's header as a clerk fills it: the warehouse, 张三 and the first payment method.
    void chooseOrderHeader()
    {
        form->AdvComboBox_ck->setCurrentIndex(0);
        form->AdvComboBox_jbr->setCurrentIndex(form->AdvComboBox_jbr->findText(QStringLiteral("张三")));
        form->AdvComboBox_fkfs->setCurrentIndex(0);
    }
    // The query tab, every order since 2000 (as "所有" gives it), open ones unless told.
    void queryAll()
    {
        form->PageControl1->setCurrentWidget(form->TabSheet2);
        form->DateTimePicker3->setDate(QDate(2000, 1, 1));
        form->BitBtn2->click();
    }
    // The 销售状态 / 入库状态 cell of the current order as the list shows it.
    QString stateShown()
    {
        TDBGridEh* grid = form->DBGridEh2;
        const int column = grid->ColumnOfField(QStringLiteral("SaveZT_mc"));
        if (column < 0 || form->CDS_Ddcx.IsEmpty()) return QStringLiteral("<no state column>");
        return grid->Model()->index(form->CDS_Ddcx.RecNo() - 1, column).data(Qt::DisplayRole).toString();
    }
    std::string orderRows(const std::string& id)
    {
        return scalar("select count(*) || '/' || max(SaveZT) || '/' || group_concat(P_ID || 'x' || sl, ',') from TempSheet where id = '" +
                      id + "'");
    }
    // An open order of the side dated last month: 2 of P1 at 200, and a line of P2 of quantity 0; of
    // 贝贝小屋 or of 乐乐 (who holds no prepayment of ours to deduct).
    void storeOrder(const char* id)
    {
        const std::string kind = salesSide ? "44" : "22", partner = salesSide ? "K02" : "G02";
        for (const char* line : {"'P1', 2, 200, '罐', '6901'", "'P2', 0, 9, '包', '6902'"})
            sql(std::string("insert into TempSheet (id, zt, SaveZT, P_ID, sl, dj, T_P_Unit, T_P_Tm, dzl, W_Name, Provide_id, Date_Time, "
                            "Personnel_Name, Settlement, dj_bz, yfje, JhRQ) values ('") +
                id + "', " + kind + ", 0, " + line + ", 1, '主仓库', '" + partner +
                "', '2026-11-10 09:00', '张三', '现金', '订单备注', 100, '2026-11-20')");
    }

    // With DK_SHOTS set to a folder, the screen as it stands is saved there as a picture, at the tab
    // room of a 1366x768 screen.
    void shot(const char* name)
    {
        const QString shots = qEnvironmentVariable("DK_SHOTS");
        if (shots.isEmpty()) return;
        form->resize(1366 - 8, 768 - 200);
        QApplication::processEvents();
        form->grab().save(QDir(shots).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
    }

    bool salesSide = true;
};

} // namespace backoffice_testing
