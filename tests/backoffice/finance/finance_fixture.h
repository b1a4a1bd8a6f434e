/*
 * Puts single rows into the ledger tables of the account set "shop" and keeps the report jobs a
 * screen sends. SetUp has to run before a seeding call, because sql() goes through the server it
 * starts. Movements, ledger rows and service fees share one counter for their ids, while jobs
 * fills up through the report sink. Amounts are stored as given, signs included, so a test chooses
 * consistent figures itself.
 */
#pragma once
// A finance screen on the real server, driven as the shop's manager drives it: admin logged in at the
// head shop with the warehouses 主仓库 and 分仓库, rows seeded straight into the ledgers, and the report
// jobs recorded instead of printed.
#include "backoffice/session_fixture.h"

#include "common/print/report_job.h"
#include "common/ui/controls.h"
#include "server/store/account_sets.h"

#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

namespace backoffice_testing {

class FinanceSession : public BackOfficeSession {
public:
    void SetUp() override
    {
        BackOfficeSession::SetUp();
        startServer();
        U_Name = QStringLiteral("admin");
        Uses_ID = QStringLiteral("01");
        Chain_ID = QStringLiteral("01");
        Ware_Name = QStringList{QStringLiteral("主仓库"), QStringLiteral("分仓库")};
        sql("insert into LoginRecord (U_Name, AppID, Client_Ver, Login_Time) values ('admin', '" + sGUID.toStdString() + "', 61, '')");
        // The second warehouse belongs to branch 02 while the session is at 01; the guard keeps an
        // existing row from being doubled.
        sql("insert into WareBasic (W_Name, Chain_ID) select '分仓库', '02' where not exists (select 1 from WareBasic where W_Name = '分仓库')");
        jobs.clear();
        // The sink captures this and copies job and template into jobs, so it must not outlive the
        // fixture.
        SetReportSinkForTests([this](const TReportJob& job, const TReportTemplate& report) { jobs.push_back({job, report}); });
    }
    void TearDown() override
    {
        // Cleared before the base is torn down, so no later job can reach a destroyed fixture.
        SetReportSinkForTests({});
        BackOfficeSession::TearDown();
    }
    void sql(const std::string& text)
    {
        // The text runs as it stands: a quote inside a value must be doubled by the caller.
        server->app().accounts().find("shop")->write([&](server::store::Database& db) { db.exec(text); });
    }
    std::string scalar(const std::string& text) { return server->app().accounts().find("shop")->connect()->scalar(text); }

    // A stock movement: kind, warehouse, quantity as stored, price, discount, time, operator, branch.
    void movement(int kind, double sl, double dj, const std::string& time, const std::string& op = "admin", double dzl = 1,
                  const std::string& ware = "主仓库", const std::string& chain = "01")
    {
        // One quantity fills both Sl and Unit_SL, and the cost is 0. After movement() made M1, the
        // next ledger() row is L2.
        sql("insert into StockChange (id, Zt, Ztsm, P_ID, W_Name, Sl, Unit_SL, Dj, dzl, Cb, Date_Time, U_Name, Chain_ID) values ('M" +
            std::to_string(++rows) + "', " + std::to_string(kind) + ", '', 'P1', '" + ware + "', " + std::to_string(sl) + ", " +
            std::to_string(sl) + ", " + std::to_string(dj) + ", " + std::to_string(dzl) + ", 0, '" + time + "', '" + op + "', '" + chain + "')");
    }
    // Filled by position, so the order of the fields matters: {1, 180, 150, 0, 0, 120, 100.5,
    // 49.5} is kind 1, due 180, received 150, cost 120, with 100.5 in xj and 49.5 in czk.
    struct TLedgerRow {
        int kind = 1;
        double ys = 0, ss = 0, yh = 0, yfk = 0, cb = 0;
        double xj = 0, czk = 0, xyk = 0, djq = 0, jf = 0, zfb = 0, wx = 0, qt1 = 0, qt2 = 0;
    };
    void ledger(const TLedgerRow& r, const std::string& time, const std::string& op = "admin", const std::string& ware = "主仓库",
                const std::string& chain = "01")
    {
        auto n = [](double v) { return std::to_string(v); };
        sql("insert into PJ_CK (id, Dj_zt, Date_Time, C_id, C_Name, W_Name, YS_je, SS_je, YH_je, yfk_je, xs_cb, FK_Xj, FK_Czk, FK_Xyk, "
            "FK_Djq, fk_jf, FK_Zfb, FK_Wx, FK_Qt1, FK_Qt2, U_Name, Chain_ID) values ('L" + std::to_string(++rows) + "', " +
            std::to_string(r.kind) + ", '" + time + "', '', '', '" + ware + "', " + n(r.ys) + ", " + n(r.ss) + ", " + n(r.yh) + ", " + n(r.yfk) +
            ", " + n(r.cb) + ", " + n(r.xj) + ", " + n(r.czk) + ", " + n(r.xyk) + ", " + n(r.djq) + ", " + n(r.jf) + ", " + n(r.zfb) + ", " +
            n(r.wx) + ", " + n(r.qt1) + ", " + n(r.qt2) + ", '" + op + "', '" + chain + "')");
    }
    void topUp(double amount, const std::string& time, const std::string& op = "admin", const std::string& chain = "01")
    {
        // Takes no number from the counter, as the row is written without an id.
        sql("insert into M_Money (M_ID, M_DataTime, M_M_Money, U_Name, Chain_ID) values ('H1', '" + time + "', " + std::to_string(amount) +
            ", '" + op + "', '" + chain + "')");
    }
    void serviceFee(double amount, bool fromStoredValue, const std::string& time, const std::string& chain = "01")
    {
        // Due and received get the same amount, so a fee never leaves a debt.
        sql("insert into M_Jckjf (id, Date_Time, M_ID, Ysje, Ssje, CzkFk, Chain_ID) values ('J" + std::to_string(++rows) + "', '" + time +
            "', 'H1', " + std::to_string(amount) + ", " + std::to_string(amount) + ", " + (fromStoredValue ? "1" : "0") + ", '" + chain + "')");
    }

    struct TJob {
        TReportJob job;
        TReportTemplate report;
    };
    std::vector<TJob> jobs;
    TScriptedUiHandler ui;
    int rows = 0;
};

} // namespace backoffice_testing
