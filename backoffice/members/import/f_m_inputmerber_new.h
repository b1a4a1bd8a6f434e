#pragma once
// TF_M_InputMerber_New "导入会员信息": members from the rows of a workbook, through the field-mapping
// import wizard; one Update_hyxx (new) per row with its log line, then the totals.
#include "backoffice/masterdata/imports/excel_import_wizard.h"

class TF_M_InputMerber_New : public TExcelImportWizard {
    Q_OBJECT
public:
    explicit TF_M_InputMerber_New(QWidget* parent = nullptr);
    ~TF_M_InputMerber_New() override;

protected:
    engine::Packet RowPacket(const QStringList& cells) override;
    int StoreRow(TServerMethods1Client& server, QString& message, const engine::Packet& packet) override;
};

extern TF_M_InputMerber_New* F_M_InputMerber_New;
