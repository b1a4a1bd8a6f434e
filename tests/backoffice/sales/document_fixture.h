#pragma once
// A document screen on a real server, driven as a clerk drives it: two products with stock in 主仓库
// (婴儿奶粉 also by the case of six), the handler 张三, two customers and two suppliers besides the
// defaults (贝贝小屋 has paid 50 in advance, 好孩子 owes 30; 优贝 holds our prepayment of 30, 乐乐
// is owed 20), the shipped print templates with their jobs recorded instead of printed.
#include "backoffice/masterdata/masterdata_fixture.h"
#include "backoffice/session_fixture.h"

#include "backoffice/core/parameters.h"
#include "backoffice/documents/document_screen.h"
#include "common/grid/db_grid_eh.h"
#include "common/print/report_job.h"
#include "common/ui/controls.h"
#include "server/store/account_sets.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>
#include <type_traits>

namespace backoffice_testing {

template <class TForm>
class DocumentScreenSession : public BackOfficeSession {
public:
    void SetUp() override
    {
        BackOfficeSession::SetUp();
        startServer();
        U_Name = QStringLiteral("admin");
        Uses_ID = QStringLiteral("01");
        Chain_ID = QStringLiteral("01");
        Ware_Name = QStringList{QStringLiteral("主仓库")};
        htxsw = 2; // money shown with two decimals, as a shop sets it
        sql("insert into LoginRecord (U_Name, AppID, Client_Ver, Login_Time) values ('admin', '" + sGUID.toStdString() + "', 61, '')");
        sql("insert into PartBasic (P_ID, P_Name, P_Unit, P_Specifications, P_RetailPrice, P_tm) values "
            "('P1', '婴儿奶粉', '罐', '00000001', 210, '6901'), ('P2', '婴儿湿巾', '包', '00000001', 9.9, '6902')");
        sql("update PartBasic set P_A_Unit = '箱', Unit_Connec = 6, Unit_Connec_BZ = '1箱=6罐', P_A_RetailPrice = 1200, "
            "P_tm1 = '6901-6', P_TradePrice1 = 180, P_TradePrice2 = 190, P_TradePrice3 = 200, Lately_PurchasePrice = 100, "
            "P_A_Purchase_Price = 590, P_PurchasePrice1 = 95, P_PurchasePrice2 = 98, P_PurchasePrice3 = 99, P_Member_Price = 199 "
            "where P_ID = 'P1'");
        sql("update PartBasic set Lately_PurchasePrice = 4.5, P_Member_Price = 9 where P_ID = 'P2'");
        sql("insert into Stock (P_ID, W_Name, Part_SL, Part_CB) values ('P1', '主仓库', 20, 100), ('P2', '主仓库', 50, 4.5)");
        sql("insert into PersonnelBasic (Personnel_id, Personnel_Name) values ('01', '张三')");
        sql("insert into CustomerBasic (C_ID, C_Name, C_NameShort, C_Type, C_Tel, C_Linkman, C_Address, C_Stop, C_Money, "
            "Customer_Qcje, xszk, mr, mrsj) values "
            "('K01', '好孩子母婴', 'hhz', '00000001', '13900000001', '李四', '西湖路1号', 0, 30, 0, 1, 0, 1),"
            "('K02', '贝贝小屋', 'bbxw', '00000001', '13900000002', '王五', '东湖路2号', 0, -50, 0, 1, 0, 0)");
        sql("insert into ProvideBasic (Provide_id, Provide_Name, Provide_NameShort, Provide_Linkman, Provide_Tel, Provide_Address, "
            "Provide_Money, mr) values ('G01', '优贝母婴用品', 'ybmy', '陈七', '0571-1', '滨江路3号', -30, 0),"
            "('G02', '乐乐玩具', 'llwj', '周八', '0571-2', '下沙路4号', 20, 0)");
        QDir().mkpath(ReportFolder());
        for (const char* base : {"xsd", "rkd", "xsdd", "cgdd"})
            QFile::copy(QStringLiteral(DK_FIXTURES "/../../report/%1.dkr").arg(QString::fromLatin1(base)),
                        ReportFile(QString::fromLatin1(base)));
        printed.clear();
        SetReportSinkForTests([this](const TReportJob& job, const TReportTemplate&) {
            TPrinted p{QFileInfo(job.templateFile).completeBaseName(), job.data.variables, {}, job.showPreview};
            const auto& lines = job.data.sources.at(QStringLiteral("DataSet1"));
            for (lines->First(); !lines->Eof(); lines->Next())
                p.lines << lines->FieldByName(QStringLiteral("P_ID")).AsString() + QStringLiteral("×") +
                               lines->FieldByName(QStringLiteral("sl")).AsString();
            printed.push_back(p);
        });
        form = MakeForm();
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    // The screen under test; a fixture whose screen needs more than its default constructor says so.
    virtual std::unique_ptr<TForm> MakeForm()
    {
        if constexpr (std::is_default_constructible_v<TForm>) return std::make_unique<TForm>();
        else return nullptr;
    }
    void TearDown() override
    {
        form.reset();
        htxsw = 0;
        SetReportSinkForTests({});
        BackOfficeSession::TearDown();
    }
    void sql(const std::string& text)
    {
        server->app().accounts().find("shop")->write([&](server::store::Database& db) { db.exec(text); });
    }
    std::string scalar(const std::string& text) { return server->app().accounts().find("shop")->connect()->scalar(text); }

    void quickEntry(const QString& text)
    {
        form->AdvEdit_tm->setFocus();
        TypeText(form->AdvEdit_tm, text);
        QTest::keyClick(form->AdvEdit_tm, Qt::Key_Return);
    }
    void chooseHeader()
    {
        form->AdvComboBox_ck->setCurrentIndex(0);
        form->AdvComboBox_jbr->setCurrentIndex(form->AdvComboBox_jbr->findText(QStringLiteral("张三")));
        form->AdvComboBox_fkfs->setCurrentIndex(0);
        emit form->AdvComboBox_fkfs->activated(0);
    }
    // The save choice answered with one of its two buttons.
    static void answerSaveChoice(TScriptedUiHandler& handler, const char* choice)
    {
        handler.onDialog(QStringLiteral("F_Hint"), [choice](QDialog* d) {
            Control<QRadioButton>(d, QString::fromLatin1(choice))->click();
            Control<QPushButton>(d, QStringLiteral("Button1"))->click();
        });
    }
    // F5, then the save choice.
    void saveAs(const char* choice)
    {
        answerSaveChoice(ui, choice);
        QTest::keyClick(form.get(), Qt::Key_F5);
    }
    // Types into a cell of the first line as a clerk does: the cell opened (as F2 or a double click
    // opens it), its text replaced, Enter.
    void editCell(const char* field, const QString& text)
    {
        TDBGridEh* grid = form->DBGridEh1;
        const QModelIndex cell = grid->Model()->index(0, grid->ColumnOfField(QString::fromLatin1(field)));
        grid->setFocus();
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        QApplication::processEvents();
        auto* editor = grid->viewport()->template findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        TypeText(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    // The item of the line menu with that caption.
    QAction* menuItem(const QString& caption) const
    {
        for (QAction* a : form->PopupMenu2->actions())
            if (a->text() == caption) return a;
        return nullptr;
    }

    struct TPrinted {
        QString base;
        QHash<QString, QString> variables;
        QStringList lines; // P_ID×sl of the bound lines
        bool preview;
    };
    TScriptedUiHandler ui;
    std::unique_ptr<TForm> form;
    std::vector<TPrinted> printed;
};

} // namespace backoffice_testing
