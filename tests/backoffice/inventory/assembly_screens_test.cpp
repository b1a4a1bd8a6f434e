// Bundling and splitting driven as a clerk drives them against the real server: the target and its
// parts found, their coefficients entered, the quantities following the count, the saved relation
// proposed again, the same product refused, and what the posting leaves.
#include "backoffice/sales/document_fixture.h"

#include "backoffice/inventory/f_cfsl.h"
#include "backoffice/inventory/f_kc_kb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

using backoffice_testing::Retype;

// Drives the bundling and the splitting form through one fixture, since both offer the same
// controls and line dataset. A test finds the target through AdvEdit1 and the parts through
// AdvEdit3, enters each part's coefficient in the F_cfsl dialog and sets the count; a part's
// quantity is coefficient x count. F5 posts the document, and the test reads the movements and the
// stock back from the database. Base members are reached through this-> because the base class
// depends on the template parameter.
template <class TForm>
class AssemblyScreen : public backoffice_testing::DocumentScreenSession<TForm> {
public:
    void SetUp() override
    {
        backoffice_testing::DocumentScreenSession<TForm>::SetUp();
        // 奶粉礼盒: one box of 婴儿奶粉 and 婴儿湿巾.
        this->sql("insert into PartBasic (P_ID, P_Name, P_Unit, P_RetailPrice, P_tm) values ('G1', '奶粉礼盒', '盒', 300, '6990')");
    }
    void find(QLineEdit* box, const char* text)
    {
        box->setFocus();
        Retype(box, QString::fromUtf8(text));
        QTest::keyClick(box, Qt::Key_Return);
    }
    // A part found by its barcode and taken with that coefficient.
    void addPart(const char* barcode, const char* coefficient)
    {
        // Registered before the search, because the dialog opens while find() is still sending
        // Return. The check of done() below makes sure the handler has run before addPart returns
        // normally.
        this->ui.onDialog(QStringLiteral("F_cfsl"), [coefficient](QDialog* d) {
            Retype(static_cast<TF_cfsl*>(d)->AdvEdit1, QString::fromLatin1(coefficient));
            static_cast<TF_cfsl*>(d)->Button1->click();
        });
        find(this->form->AdvEdit3, barcode);
        ASSERT_TRUE(this->ui.done()) << this->ui.pendingSteps().join(" | ").toStdString();
    }
    void setCount(const char* count)
    {
        Retype(this->form->AdvEdit2, QString::fromLatin1(count));
        QTest::keyClick(this->form->AdvEdit2, Qt::Key_Return);
    }
    // Gives each line as product:coefficient:quantity, for example P1:6:18 for six in a box and
    // three boxes. The loop leaves the dataset's cursor at the end.
    QStringList parts()
    {
        QStringList out;
        auto& mx = this->form->CDS_Mx;
        for (mx.First(); !mx.Eof(); mx.Next())
            out << mx.FieldByName("P_ID").AsString() + QStringLiteral(":") + QString::number(mx.FieldByName("sl").AsFloat()) +
                       QStringLiteral(":") + QString::number(mx.FieldByName("zsl").AsFloat());
        return out;
    }
    // The subquery sorts by Auto_ID so that the rows are joined in the order they were posted.
    // Each reads kind:product:quantity.
    std::string rows() { return this->scalar("select group_concat(Zt || ':' || P_ID || ':' || Sl, ' | ') from (select * from StockChange order by Auto_ID)"); }
};

using BundleScreen = AssemblyScreen<TF_KC_Kb>;
using SplitScreen = AssemblyScreen<TF_KC_Cf>;

TEST_F(BundleScreen, ThreeBoxesOfSixTinsEachTakeEighteenAndTheRelationComesBack)
{
    find(form->AdvEdit1, "6990");
    EXPECT_EQ(form->Spid, QStringLiteral("G1"));
    EXPECT_EQ(form->Label_spmc->text(), QStringLiteral("奶粉礼盒"));
    // The target as a part of itself is refused.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("要捆绑的商品与捆绑成的商品不能相同！"));
    find(form->AdvEdit3, "6990");
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    addPart("6901", "6");
    setCount("3");
    EXPECT_EQ(parts(), (QStringList{"P1:6:18"}));
    form->resize(1000, 600);
    // The result of save is ignored, so the test does not depend on the picture being written.
    form->grab().save(QStringLiteral("/tmp/inv-shots/bundle.png"));
    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // The parts leave first as kind 14, then the bundle arrives as kind 13. The 18 tins at 100
    // cost 1800, which over 3 boxes gives the 600 checked next.
    EXPECT_EQ(rows(), "14:P1:-18.0 | 13:G1:3.0");
    EXPECT_EQ(scalar("select Part_SL || ':' || Part_CB from Stock where P_ID = 'G1'"), "3.0:600.0") << "six tins at 100 a box";
    EXPECT_TRUE(form->Spid.isEmpty()) << "the next bundle chooses its target again";
    EXPECT_EQ(form->AdvEdit2->text(), QStringLiteral("1"));

    // Chosen again, the target brings its saved parts, whose quantities follow the count.
    find(form->AdvEdit1, "6990");
    // The count went back to 1 after the posting, so the saved coefficient of 6 gives 6 until the
    // count is changed.
    EXPECT_EQ(parts(), (QStringList{"P1:6:6"}));
    setCount("2");
    EXPECT_EQ(parts(), (QStringList{"P1:6:12"}));
}

TEST_F(SplitScreen, OneAndAHalfBoxesOfFourPacksGiveSixAndTheChecksComeFirst)
{
    sql("insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('G1', '主仓库', 2, 40)");
    form->CheckBox2->setChecked(false);
    // The target is checked before the parts: with neither chosen only this message appears, and
    // the one about the parts follows once a target is found.
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请选择要拆分的商品！"));
    QTest::keyClick(form.get(), Qt::Key_F5);
    find(form->AdvEdit1, "6990");
    ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("请选择拆分成的商品！"));
    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // A coefficient of 0 keeps the dialog open.
    ui.onDialog(QStringLiteral("F_cfsl"), [this](QDialog* d) {
        auto* dialog = static_cast<TF_cfsl*>(d);
        Retype(dialog->AdvEdit1, QStringLiteral("0"));
        // Expected from inside the handler, since the message comes up while the coefficient
        // dialog is still open.
        ui.expectMessage(QStringLiteral("系统信息"), QStringLiteral("拆分系数不能为0！"));
        dialog->Button1->click();
        EXPECT_TRUE(dialog->isVisible());
        Retype(dialog->AdvEdit1, QStringLiteral("4"));
        dialog->Button1->click();
    });
    find(form->AdvEdit3, "6902");
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    setCount("1.5");
    EXPECT_EQ(parts(), (QStringList{"P2:4:6"}));
    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_TRUE(ui.done()) << ui.pendingSteps().join(" | ").toStdString();
    // The mirror of bundling: the box leaves first as kind 11, then the packs arrive as kind 12,
    // 1.5 x 4 = 6.
    EXPECT_EQ(rows(), "11:G1:-1.5 | 12:P2:6.0");
    EXPECT_EQ(scalar("select count(*) from CfKb"), "0") << "no relation without the box ticked";
}

} // namespace

namespace {

TEST_F(SplitScreen, IsCaptionedAsItsEntryNamesTheWork)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("商品拆分"));
    // A temporary form that is never shown is enough, since the caption is already there after
    // construction.
    EXPECT_EQ(TF_KC_Kb().windowTitle(), QStringLiteral("捆绑商品"));
}

} // namespace
