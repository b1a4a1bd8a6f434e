// The money dialogs confirmed again after an answer that never came, against a real server: the
// dialog keeps its document key, so the second 保存 books nothing more, while the next dialog is a
// new document that books again.
#include "backoffice/masterdata/masterdata_fixture.h"
#include "backoffice/finance/money_accounts_seed.h"

#include "backoffice/finance/accounts/f_money_yh_crk.h"
#include "backoffice/finance/accounts/f_money_yh_zz.h"
#include "backoffice/finance/expenses/f_money_outadd.h"
#include "support/case_names.h"

#include <QComboBox>
#include <QLineEdit>

#include <functional>
#include <memory>

using namespace backoffice_testing;

namespace {

// The ASSERT leaves only this helper, so a text missing from the list is recorded as a failure
// with that text while the caller goes on with the combo's old selection.
void chooseMoneyKeyText(QComboBox* combo, const char* text)
{
    const int at = combo->findText(QString::fromUtf8(text));
    ASSERT_GE(at, 0) << text;
    combo->setCurrentIndex(at);
}

struct MoneyDialogKeyCase {
    std::string what;
    std::function<std::unique_ptr<QDialog>()> filled; // a new dialog, filled in as a clerk fills it
    // Gets the dialog as a plain QDialog and casts it back, so it must name the same class that
    // filled built in the same case.
    std::function<void(QDialog*)> save;
    std::string booked; // SQL: what the dialog's saves left
    // Expected "row count|balance" texts: once after two saves of the first dialog, twice after
    // one save of the next. The counts cover the whole table, so they rely on it being empty when
    // the test starts.
    std::string once, twice;
};

class MoneyDialogKeys : public MasterDataSession, public ::testing::WithParamInterface<MoneyDialogKeyCase> {
protected:
    void SetUp() override
    {
        MasterDataSession::SetUp();
        // The seed sets 现金 with insert-or-ignore followed by an update, so its balance is 1000
        // whether or not the account set already had that row. 房租 is the entry the expense case
        // picks in its first combo, so it must exist before the dialog is built.
        sql(std::string(kCashAndBankSql) + kHandlerSql +
            "insert into Fy_Sr (mc, zt) values ('房租', '费用');");
        // A false answer here is a fatal failure in SetUp, and googletest then skips the test
        // body.
        ASSERT_TRUE(CallServer([](TServerMethods1Client& s, QString& m) { return s.czydl(Client_Database, m, U_Name, sGUID, 61); }));
    }
};

TEST_P(MoneyDialogKeys, ASecondConfirmOfOneDialogBooksOnceAndTheNextDialogBooksAgain)
{
    const MoneyDialogKeyCase& c = GetParam();
    auto dialog = c.filled();
    c.save(dialog.get());
    // Checked before the second save, because the result stays Accepted afterwards and would no
    // longer show that the first save succeeded by itself.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The answer was lost and the clerk confirms once more: the same document.
    c.save(dialog.get());
    EXPECT_EQ(value(c.booked), c.once);

    // The first dialog is still alive here, so the second document comes from a separate object
    // with the same input, not from resetting the old one.
    auto next = c.filled();
    c.save(next.get());
    EXPECT_EQ(value(c.booked), c.twice);
}

// Balances are formatted to two decimals in SQL, so each case compares one exact text. For the
// expense, 1000 - 120 gives 880.00 after the repeated save and 760.00 after the next dialog; a
// repeat that booked again would already show 2|760.00.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, MoneyDialogKeys,
    ::testing::Values(
        MoneyDialogKeyCase{"expense",
                           [] {
                               auto d = std::make_unique<TF_Money_OutAdd>();
                               chooseMoneyKeyText(d->AdvComboBox1, "房租");
                               Retype(d->AdvEdit1, QStringLiteral("120"));
                               chooseMoneyKeyText(d->AdvComboBox2, "张丽");
                               chooseMoneyKeyText(d->AdvComboBox3, "现金");
                               return std::unique_ptr<QDialog>(std::move(d));
                           },
                           [](QDialog* d) { static_cast<TF_Money_OutAdd*>(d)->Save(); },
                           "select count(*) || '|' || (select printf('%.2f', dqje) from Settlement where Settlement = '现金') from Fy_Sr_jl",
                           "1|880.00", "2|760.00"},
        MoneyDialogKeyCase{"withdrawal",
                           [] {
                               // With 1 the dialog takes money out of 现金: 1000 - 50 leaves 950.00,
                               // and the next dialog leaves 900.00.
                               auto d = std::make_unique<TF_Money_Yh_Crk>(1);
                               chooseMoneyKeyText(d->AdvComboBox1, "现金");
                               Retype(d->AdvEdit1, QStringLiteral("50"));
                               chooseMoneyKeyText(d->AdvComboBox2, "张丽");
                               return std::unique_ptr<QDialog>(std::move(d));
                           },
                           [](QDialog* d) { static_cast<TF_Money_Yh_Crk*>(d)->Save(); },
                           "select count(*) || '|' || (select printf('%.2f', dqje) from Settlement where Settlement = '现金') from Xj_Yh_jl",
                           "1|950.00", "2|900.00"},
        MoneyDialogKeyCase{"transfer",
                           [] {
                               auto d = std::make_unique<TF_Money_Yh_Zz>();
                               chooseMoneyKeyText(d->AdvComboBox1, "现金");
                               // AdvComboBox3 is the receiving account here, while in the expense
                               // dialog the combo of that name holds the paying one. One transfer
                               // writes two rows to Xj_Yh_jl, so the counts are 2 and 4 while 银行
                               // goes from 0 to 30.00 and 60.00.
                               chooseMoneyKeyText(d->AdvComboBox3, "银行");
                               Retype(d->AdvEdit1, QStringLiteral("30"));
                               chooseMoneyKeyText(d->AdvComboBox2, "张丽");
                               return std::unique_ptr<QDialog>(std::move(d));
                           },
                           [](QDialog* d) { static_cast<TF_Money_Yh_Zz*>(d)->Save(); },
                           "select count(*) || '|' || (select printf('%.2f', dqje) from Settlement where Settlement = '银行') from Xj_Yh_jl",
                           "2|30.00", "4|60.00"}),
    testing_support::NamedBy<&MoneyDialogKeyCase::what>());

} // namespace
