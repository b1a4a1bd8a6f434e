#pragma once
// TF_M_InputMerber_New "导入会员信息": members from the rows of a workbook, through the field-mapping
// import wizard; the rows go to the server a few hundred at a time (ImportMembers), each saved and
// checked as Update_hyxx saves a new member and logged with its own line, then the totals.
#include "backoffice/masterdata/imports/excel_import_wizard.h"

class TF_M_InputMerber_New : public TExcelImportWizard {
    Q_OBJECT
public:
    explicit TF_M_InputMerber_New(QWidget* parent = nullptr);
    ~TF_M_InputMerber_New() override;

protected:
    engine::Packet RowPacket(const QStringList& cells) override;
    int StoreRow(TServerMethods1Client& server, QString& message, const engine::Packet& packet) override;
    int RowsPerCall() const override;
    std::vector<TImportOutcome> StoreRows(const std::vector<engine::Packet>& packets) override;
};

extern TF_M_InputMerber_New* F_M_InputMerber_New;
