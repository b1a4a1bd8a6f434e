#pragma once
// A stock screen on the real server, driven as a clerk drives it: the shop of the document screens
// (婴儿奶粉 P1 and 婴儿湿巾 P2), two warehouses 主仓库 and 分仓库 for the operator, and helpers that
// seed the Stock and StockChange rows a test needs.
#include "backoffice/sales/document_fixture.h"

#include "support/stock_ledger_cases.h"

#include <QComboBox>
#include <QDir>

namespace backoffice_testing {

template <class TForm>
class StockScreenSession : public DocumentScreenSession<TForm> {
public:
    void SetUp() override
    {
        Ware_Name = QStringList{QStringLiteral("主仓库"), QStringLiteral("分仓库")};
        DocumentScreenSession<TForm>::SetUp();
        this->sql("insert into WareBasic (W_Name, Chain_ID) values ('分仓库', '01')");
        this->sql("delete from Stock");
        QDir().mkpath(QStringLiteral("/tmp/stock-shots"));
    }
    // Ware_Name is set before the screen is made: its warehouse boxes take it when created.
    std::unique_ptr<TForm> MakeForm() override
    {
        Ware_Name = QStringList{QStringLiteral("主仓库"), QStringLiteral("分仓库")};
        return DocumentScreenSession<TForm>::MakeForm();
    }
    void remake()
    {
        this->form.reset();
        this->form = MakeForm();
        this->form->show();
    }
    void stock(const std::string& product, const std::string& warehouse, double quantity, double cost)
    {
        this->sql("insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('" + product + "', '" + warehouse + "', " +
                  std::to_string(quantity) + ", " + std::to_string(cost) + ")");
    }
    void movement(const std::string& id, int kind, const std::string& product, double sl, const std::string& date,
                  const std::string& warehouse = "主仓库", const std::string& expiry = "", double left = 0, double dj = 10,
                  double balance = 0)
    {
        this->sql("insert into StockChange (id, Zt, Ztsm, P_ID, W_Name, Sl, Unit_SL, T_SL, Dj, dzl, Cb, KC_sl, Date_Time, Useful_Life) "
                  "values ('" + id + "', " + std::to_string(kind) + ", '单据" + std::to_string(kind) + "', '" + product + "', '" +
                  warehouse + "', " + std::to_string(sl) + ", " + std::to_string(sl) + ", " + std::to_string(left) + ", " +
                  std::to_string(dj) + ", 1, 8, " + std::to_string(balance) + ", '" + date + "', '" + expiry + "')");
    }
    // The header a goods receipt's print loader reads, so that viewing its lines prints it.
    void receiptHeader(const std::string& id)
    {
        this->sql("insert into PJ_RK (id, Dj_zt, Date_Time, W_Name) values ('" + id + "', 1, '2026-01-05 10:00', '主仓库')");
    }
    // The case's Stock and ledger rows for P1 (retail price 12).
    void seedCase(const testing_support::StockLedgerCase& c)
    {
        this->sql("update PartBasic set P_RetailPrice = 12 where P_ID = 'P1'");
        for (const auto& s : c.stock) stock("P1", s.warehouse, s.quantity, s.cost);
        int n = 0;
        for (const auto& l : c.ledger)
            movement("D" + std::to_string(++n), l.kind, "P1", l.sl, l.date, l.warehouse, l.expiry, l.left);
    }
    static QStringList column(TClientDataSet& data, const char* field)
    {
        QStringList out;
        for (data.First(); !data.Eof(); data.Next()) out << data.FieldByName(QString::fromLatin1(field)).AsString();
        data.First();
        return out;
    }
    // The value of a field in the row whose `keyField` is `key`; empty when there is no such row.
    static QString valueAt(TClientDataSet& data, const char* keyField, const QString& key, const char* field)
    {
        for (data.First(); !data.Eof(); data.Next())
            if (data.FieldByName(QString::fromLatin1(keyField)).AsString() == key) {
                const QString v = data.FieldByName(QString::fromLatin1(field)).AsString();
                data.First();
                return v;
            }
        data.First();
        return QString();
    }
    static void choose(QComboBox* combo, const QString& item) { combo->setCurrentIndex(combo->findText(item)); }
};

} // namespace backoffice_testing
